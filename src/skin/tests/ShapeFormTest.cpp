/*
 * Checks a shaped form as the root of a skin: loading a folder passes it to the form's shaped
 * children and to the shifters it owns, and only then takes the form's own mask, which sets size,
 * face and window region. The tests pin down that order and what remains when a bitmap is missing
 * halfway, since parts already loaded are not rolled back. Subclasses that write to a shared
 * journal make the order visible, and small bitmaps written to skin folders supply the input. The
 * later tests cover region failures, painting with and without a translucent window, and dragging
 * the window by its visible surface.
 */
#include "SkinTestSupport.h"

#include <platform/core/Application.h>
#include <skin/RirudovShapeButton.h>
#include <skin/RirudovShapeControl.h>
#include <skin/RirudovSkin.h>
#include <skin/ShapeFormUnit.h>
#include <skin/rirudovShapeShifter.h>

#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace skintest;

namespace {

// Points at the lines of the living Journal and is null otherwise. The noting control and shifter
// use it unchecked, so they may load only while a Journal exists.
QStringList* journal = nullptr;

// Parts that note in the journal when they load.
class NotingControl : public TRirudovShapeControl {
public:
    using TRirudovShapeControl::TRirudovShapeControl;
    void LoadSkin(const QString& folder) override
    {
        // Noted before the base class loads, so the lines give the order in which loads begin,
        // even if one of them throws.
        journal->append(objectName() + " " + folder);
        TRirudovShapeControl::LoadSkin(folder);
    }
};

// A shifter is not among the form's shaped child controls, so it needs a noting class of its own
// to show when the form reaches it.
class NotingShifter : public TRirudovShapeShifter {
public:
    using TRirudovShapeShifter::TRirudovShapeShifter;
    void LoadSkin(const QString& folder) override
    {
        journal->append(objectName() + " " + folder);
        TRirudovShapeShifter::LoadSkin(folder);
    }
};

// Notes when the form takes its shape and counts its paints, then leaves both to the base class,
// so behaviour is unchanged.
class NotingForm : public TRirudovShapeForm {
public:
    int paints = 0;
    void shapeIt(platform::TBitmap* sender) override
    {
        // The paint test uses this class without a Journal, so the pointer may be null here.
        if (journal)
            journal->append(objectName() + " shapeIt");
        TRirudovShapeForm::shapeIt(sender);
    }

protected:
    void Paint(QPainter& canvas) override
    {
        ++paints;
        TRirudovShapeForm::Paint(canvas);
    }
};

// Registers its own lines for as long as it lives. Declare it before the form, so that it is
// destroyed after the form and a late note still finds its list.
struct Journal {
    QStringList lines;
    Journal() { journal = &lines; }
    ~Journal() { journal = nullptr; }
};

// A form skin: the form's mask and, for each named button, mask and pressed face.
void WriteFormSkin(const SkinFolder& skin, const QImage& formMask, const QStringList& buttons = {})
{
    // Bitmaps are found by object name, as in mask_MainForm.bmp, so a form loading this skin must
    // be named MainForm before LoadSkin is called.
    skin.bmp("mask_MainForm.bmp", formMask);
    for (const QString& name : buttons) {
        skin.bmp("mask_" + name + ".bmp", MaskImage(20, 10, Qt::blue));
        skin.bmp("pressedBmp_" + name + ".bmp", MaskImage(20, 10, Qt::red));
    }
}

} // namespace

TEST(ShapeForm, IsFramelessDraggableAndUnshapedAfterConstruction)
{
    TRirudovShapeForm form;
    form.resize(120, 80);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.isWindow());
    EXPECT_TRUE(form.Draggable());
    // An empty mask is Qt's way of saying that no region is set: until a skin is loaded the form
    // is a plain rectangle and takes any size given to it.
    EXPECT_TRUE(form.mask().isEmpty());
    EXPECT_EQ(form.ShapeSkin()->InvisibleColor, platform::clFuchsia);
    EXPECT_EQ(form.size(), QSize(120, 80));
}

TEST(ShapeForm, LoadSkinGivesTheFormTheMasksSizeAndVisiblePixelsHolesIncluded)
{
    SkinFolder skin;
    const QImage outline = OutlineImage(300, 200, QColor(40, 90, 160));
    // The file is spelt otherwise than the name the form loads.
    skin.bmp("Mask_MAINFORM.BMP", outline);
    TRirudovShapeForm form;
    form.setObjectName("MainForm");
    // Differs from the bitmap in both directions, so the 300 by 200 expected below can only come
    // from the mask.
    form.resize(500, 500);
    form.move(33, 44);

    form.LoadSkin(skin.path());
    EXPECT_EQ(form.size(), QSize(300, 200));
    EXPECT_EQ(form.pos(), QPoint(33, 44)); // no geometry of its own is read
    EXPECT_TRUE(SamePixels(form.mask(), VisiblePixels(outline)));
    // With whole-number division the point is (75 + 25, 66 + 25) = (100, 91).
    EXPECT_FALSE(form.mask().contains(QPoint(300 / 4 + 300 / 12, 200 / 3 + 200 / 8))); // inside a hole
    // The region kept by the skin must match the one on the window, because it is the kept one
    // that is applied again when a native window is created.
    EXPECT_TRUE(SamePixels(platform::RegionToQRegion(form.ShapeSkin()->getRegion().get()), VisiblePixels(outline)));
}

TEST(ShapeForm, ASectionNamedAfterTheFormIsNotRead)
{
    SkinFolder skin;
    WriteFormSkin(skin, MaskImage(100, 60, Qt::blue));
    // Every value differs from what is expected, so reading any of them would show. The position
    // stays the one from move() and the size comes from the 100 by 60 mask.
    skin.text("coord.ini", "[MainForm]\nleft=1\ntop=2\nwidth=3\nheight=4\n");
    TRirudovShapeForm form;
    form.setObjectName("MainForm");
    form.move(50, 60);
    form.LoadSkin(skin.path());
    EXPECT_EQ(form.geometry(), QRect(50, 60, 100, 60));
}

TEST(ShapeForm, LoadSkinVisitsDirectShapedChildrenThenOwnedShiftersThenItsOwnMask)
{
    SkinFolder program;
    ASSERT_TRUE(QDir(program.path()).mkpath("Skins/Test"));
    const SkinFolder& skin = program;
    // Only the form and its two shifters get a bitmap; the plain controls load from a folder that
    // holds nothing for them.
    skin.bmp("Skins/Test/mask_MainForm.bmp", MaskImage(100, 60, Qt::blue));
    skin.bmp("Skins/Test/mask_Shifter1.bmp", MaskImage(10, 10, Qt::blue));
    skin.bmp("Skins/Test/mask_Shifter2.bmp", MaskImage(10, 10, Qt::blue));
    platform::Application::SetExeNameForTest(program.path() + "/glyphora");
    const QString folder = program.path() + "/Skins/Test";

    Journal noted;
    auto form = std::make_unique<NotingForm>();
    form->setObjectName("MainForm");
    // Created before both controls, yet expected after them: the form goes through its children by
    // kind, and creation order counts only within a kind.
    auto* shifter1 = new NotingShifter(form.get());
    shifter1->setObjectName("Shifter1");
    (new NotingControl(form.get()))->setObjectName("Control1");
    auto* panel = new QWidget(form.get());
    (new NotingControl(panel))->setObjectName("Nested"); // inside a container: not visited
    (new NotingShifter(panel))->setObjectName("NotOwned");
    // An ordinary widget among the children has to be passed over without ending the walk.
    new QPushButton(form.get());
    (new NotingControl(form.get()))->setObjectName("Control2");
    auto* shifter2 = new NotingShifter(form.get());
    shifter2->setObjectName("Shifter2");
    shifter2->SetTarget(panel); // owned by the form, though its target is a container
    // Building the parts may already have left notes, and only those of the load are compared.
    noted.lines.clear();

    form->LoadSkin("Skins/Test");
    platform::Application::SetExeNameForTest(QString());
    // The form was given a relative folder but its children note the full path, so it is resolved
    // once, before it is handed down. The form's own shape comes last.
    EXPECT_EQ(noted.lines, QStringList({"Control1 " + folder, "Control2 " + folder, "Shifter1 " + folder,
                                        "Shifter2 " + folder, "MainForm shapeIt"}));
    // A shifter's mask sizes its target, so the 10 by 10 bitmap of Shifter2 ends up on the panel.
    EXPECT_EQ(panel->size(), QSize(10, 10));
}

TEST(ShapeForm, AMissingChildBitmapStopsTheLoadAndKeepsWhatWasApplied)
{
    SkinFolder first, second;
    WriteFormSkin(first, MaskImage(100, 60, Qt::blue), {"ButtonA", "ButtonB"});
    // Differs from the first face in size and outline, so applying it by mistake would fail both
    // checks on the form below.
    const QImage secondFace = MaskImage(150, 90, Qt::green, {{0, 0, 10, 10}});
    WriteFormSkin(second, secondFace, {"ButtonA"});
    second.bmp("mask_ButtonA.bmp", MaskImage(25, 12, Qt::blue));
    second.bmp("mask_ButtonB.bmp", MaskImage(25, 12, Qt::blue)); // but no pressedBmp_ButtonB.bmp

    TRirudovShapeForm form;
    form.setObjectName("MainForm");
    auto* a = new TRirudovShapeButton(&form);
    a->setObjectName("ButtonA");
    auto* b = new TRirudovShapeButton(&form);
    b->setObjectName("ButtonB");
    form.LoadSkin(first.path());
    const QRegion firstShape = form.mask();

    const QString message = MessageOf<platform::EFOpenError>([&] { form.LoadSkin(second.path()); });
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(a->size(), QSize(25, 12));    // loaded before the failure
    // The folder does hold a 25 by 12 mask for this button. It keeps its old size because the
    // pressed face is read before the mask, and the failure there ends the whole load.
    EXPECT_EQ(b->size(), QSize(20, 10));    // its mask was never reached
    EXPECT_EQ(form.size(), QSize(100, 60)); // the form's own mask neither
    EXPECT_TRUE(SamePixels(form.mask(), firstShape));
}

// The form's mask is read after the children, so a folder without one leaves a mixture: the button
// already wears the second skin at 30 by 15 while the form still shows the first. Callers that
// catch the error must expect this state.
TEST(ShapeForm, AMissingFormMaskKeepsTheFormsFaceAndShapeAfterTheChildrenLoaded)
{
    SkinFolder first, second;
    const QImage face = MaskImage(100, 60, Qt::blue, {{0, 0, 20, 20}});
    WriteFormSkin(first, face, {"ButtonA"});
    second.bmp("mask_ButtonA.bmp", MaskImage(30, 15, Qt::blue));
    second.bmp("pressedBmp_ButtonA.bmp", MaskImage(30, 15, Qt::red));

    TRirudovShapeForm form;
    form.setObjectName("MainForm");
    auto* a = new TRirudovShapeButton(&form);
    a->setObjectName("ButtonA");
    form.LoadSkin(first.path());

    EXPECT_THROW(form.LoadSkin(second.path()), platform::EFOpenError);
    EXPECT_EQ(a->size(), QSize(30, 15));
    EXPECT_EQ(form.size(), QSize(100, 60));
    // The point lies outside the 20 by 20 corner that was cut away, so it still carries the old
    // blue face.
    EXPECT_EQ(form.ShapeSkin()->Image().pixelColor(50, 50), QColor(Qt::blue));
    EXPECT_TRUE(SamePixels(form.mask(), VisiblePixels(face)));
}

TEST(ShapeForm, AnEmptySkinRemovesTheRegionAndKeepsTheSize)
{
    SkinFolder skin;
    WriteFormSkin(skin, MaskImage(100, 60, Qt::blue, {{0, 0, 5, 5}}));
    TRirudovShapeForm form;
    form.setObjectName("MainForm");
    form.LoadSkin(skin.path());
    ASSERT_FALSE(form.mask().isEmpty());

    // A zero width leaves no pixels to build a region from. The form must then drop its region and
    // must not shrink to nothing, which would leave a window that cannot be seen or reached.
    form.ShapeSkin()->SetWidth(0);
    EXPECT_TRUE(form.mask().isEmpty());
    EXPECT_EQ(form.size(), QSize(100, 60));
}

TEST(ShapeForm, AFailedRegionCallRaisesTheFormsMessage)
{
    RegionHookReset reset;
    SkinFolder skin;
    WriteFormSkin(skin, MaskImage(100, 60, Qt::blue));
    TRirudovShapeForm form;
    form.setObjectName("MainForm");
    // The form has no children here, so the armed failure can only hit the form's own region call.
    platform::FailRegionOpForTest(platform::RegionOp::SetWindowRgn, 0);
    EXPECT_EQ(MessageOf<RirudovShapeException>([&] { form.LoadSkin(skin.path()); }),
              "TRirudovShapeForm.shapeIt: SetWindowRgn failed.");
}

TEST(ShapeForm, TheNativeWindowGetsTheKeptRegionWhenItIsCreated)
{
    RegionHookReset reset;
    testsupport::ErrorBoxRecorder box;
    SkinFolder skin;
    const QImage face = MaskImage(100, 60, Qt::blue, {{10, 10, 30, 5}});
    WriteFormSkin(skin, face);
    {
        TRirudovShapeForm form;
        form.setObjectName("MainForm");
        form.LoadSkin(skin.path());
        // Clears the region on the widget only; the skin keeps its own, and the form has to
        // restore it from there.
        form.clearMask();
        form.winId();
        EXPECT_TRUE(SamePixels(form.mask(), VisiblePixels(face)));
    }
    {
        TRirudovShapeForm form;
        form.setObjectName("MainForm");
        form.LoadSkin(skin.path());
        // Armed after the load has succeeded, so the failure falls on the window's creation. It is
        // reported in a box that names CreateWnd, unlike a failure during LoadSkin, which is
        // thrown.
        platform::FailRegionOpForTest(platform::RegionOp::SetWindowRgn, 0);
        form.winId();
        EXPECT_EQ(box.texts(), QStringList{"TRirudovShapeForm.CreateWnd: SetWindowRgn failed."});
    }
}

TEST(ShapeForm, PaintsItsFaceAtOnceWhenTheSkinChanges)
{
    SkinFolder skin;
    const QImage face = MaskImage(100, 60, QColor(10, 200, 30), {{0, 0, 8, 8}});
    WriteFormSkin(skin, face);
    NotingForm form;
    form.setObjectName("MainForm");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Taken after the window is exposed, since showing it has already painted it.
    const int before = form.paints;

    form.LoadSkin(skin.path());
    EXPECT_GT(form.paints, before); // without waiting for the event loop
    const QImage shown = form.grab().toImage();
    EXPECT_EQ(shown.pixelColor(50, 30), QColor(10, 200, 30));
    // The last pixel of the 100 by 60 face, which shows that the painting reaches the new size and
    // not just the middle.
    EXPECT_EQ(shown.pixelColor(99, 59), QColor(10, 200, 30));
}

TEST(ShapeForm, OnATranslucentWindowOnlyTheShapeIsPainted)
{
    // As on a display without window shapes: the cut-away pixels must come
    // out transparent, whatever the window held before.
    SkinFolder skin;
    const QImage face = MaskImage(100, 60, QColor(10, 200, 30), {{0, 0, 20, 20}, {40, 20, 10, 10}});
    WriteFormSkin(skin, face);
    TRirudovShapeForm form;
    form.setObjectName("MainForm");
    form.setAttribute(Qt::WA_TranslucentBackground);
    form.LoadSkin(skin.path());

    QImage canvas(100, 60, QImage::Format_ARGB32_Premultiplied);
    // An opaque red start exposes pixels that are merely skipped: they would keep full alpha,
    // while the cut-away ones must be cleared to zero.
    canvas.fill(Qt::red);
    // Rendering normally clips to the widget's mask, which would keep the form from touching the
    // cut-away pixels at all. IgnoreMask lets its painting reach them, and leaving out the
    // background flag keeps Qt from filling them first.
    form.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    for (const QPoint p : {QPoint(5, 5), QPoint(45, 25)})
        EXPECT_EQ(canvas.pixelColor(p).alpha(), 0) << p.x() << "," << p.y();
    // These points lie just beside the holes: (45, 35) is below the inner one, which covers rows
    // 20 to 29, and (30, 5) is right of the corner one.
    for (const QPoint p : {QPoint(30, 5), QPoint(99, 59), QPoint(45, 35)})
        EXPECT_EQ(canvas.pixelColor(p), QColor(10, 200, 30)) << p.x() << "," << p.y();
}

namespace {

// Presses at `at` in the form with `button`, drags the pointer by (40, 25)
// on the screen and releases, as the window system delivers it; returns how
// far the form moved.
QPoint Drag(TRirudovShapeForm& form, Qt::MouseButton button, QPoint at)
{
    // The handle is null until the native window exists, so the form must have been shown before
    // this is called.
    QWindow* window = form.windowHandle();
    const QPoint start = form.pos();
    const QPoint pointer = form.mapToGlobal(at);
    // Events carry window positions: where the pointer is, seen from where the window is now.
    const auto local = [&](QPoint global) { return form.mapFromGlobal(global); };
    QTest::mousePress(window, button, {}, at);
    // Five steps of (8, 5) make (40, 25). Each position is mapped anew because the form may have
    // moved: pressed at (20, 20) in a form at (300, 200), step one maps to (28, 25), and once the
    // form has followed to (308, 205), step two maps to (28, 25) again.
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(window, local(pointer + QPoint(8 * step, 5 * step)));
    QTest::mouseRelease(window, button, {}, local(pointer + QPoint(40, 25)));
    // Lets pending move events arrive before the position is read.
    QCoreApplication::processEvents();
    return form.pos() - start;
}

} // namespace

TEST(ShapeForm, ALeftPressOnTheFormsOwnSurfaceMovesTheWindow)
{
    SkinFolder skin;
    WriteFormSkin(skin, MaskImage(200, 120, Qt::blue), {"Button"});
    // Replaces the 20 by 10 mask written just above. With the button at (100, 50), the press at
    // (130, 60) is at (30, 10) inside it, on the kept half. The press at (105, 60) is at (5, 10),
    // on the missing half, so it falls through to the form and drags it.
    skin.bmp("mask_Button.bmp", MaskImage(40, 30, Qt::blue, {{0, 0, 20, 30}})); // left half cut away
    skin.text("coord.ini", "[Button]\nleft=100\ntop=50\n");

    const struct {
        const char* what;
        Qt::MouseButton button;
        QPoint at;
        bool draggable;
        bool moves;
    } cases[] = {
        {"left on the face", Qt::LeftButton, {20, 20}, true, true},
        {"right on the face", Qt::RightButton, {20, 20}, true, false},
        {"left on the button", Qt::LeftButton, {130, 60}, true, false},
        {"left on the button's cut-away part", Qt::LeftButton, {105, 60}, true, true},
        {"left on the face, not draggable", Qt::LeftButton, {20, 20}, false, false},
    };
    for (const auto& c : cases) {
        TRirudovShapeForm form;
        form.setObjectName("MainForm");
        (new TRirudovShapeButton(&form))->setObjectName("Button");
        form.LoadSkin(skin.path());
        // Set after the load, which every case goes through in the same way, so the last row
        // differs from the first in this flag alone.
        form.SetDraggable(c.draggable);
        form.move(300, 200);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(Drag(form, c.button, c.at), c.moves ? QPoint(40, 25) : QPoint(0, 0)) << c.what;
    }
}
