/*
 * Checks a button shaped by a bitmap: which face it shows, when it clicks and sounds, how its
 * caption is laid out, and how it loads and saves its skin folder. Scene puts a LoggingButton on a
 * window that is never shown and drives it with synthetic mouse events, while the button's log
 * records the notifications in the order they arrive. The faces have one plain colour each, so a
 * single pixel of a grab tells which was painted. The skin tests rely on the order of the steps in
 * LoadSkin and SaveSkin, since a failure keeps what the earlier steps did.
 */
#include "SkinTestSupport.h"

#include <platform/core/Application.h>
#include <platform/store/IniFile.h>
#include <skin/RirudovShapeButton.h>
#include <skin/RirudovSkin.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace skintest;
using Align = TRirudovShapeButton::TAlignment;

namespace {

const QColor Normal(0, 0, 200), Pressed(200, 0, 0), Over(0, 200, 0), Disabled(128, 128, 128);

// A button whose click sound and notifications go into a log.
class LoggingButton : public TRirudovShapeButton {
public:
    QStringList log;
    explicit LoggingButton(QWidget* owner) : TRirudovShapeButton(owner)
    {
        // The object name is the key to the skin: it appears in the bitmap and sound file names
        // and is the section name in coord.ini.
        setObjectName("Btn");
        // Also checks that the button passes itself as the sender.
        OnClick = [this](QObject* sender) { log.append(sender == this ? "click" : "click from another"); };
        OnDblClick = [this](QObject*) { log.append("dblclick"); };
        OnMouseEnter = [this](QObject*) { log.append("enter"); };
        OnMouseLeave = [this](QObject*) { log.append("leave"); };
    }

protected:
    // Replaces the playing of the sound, so the log shows both that it would start and where it
    // comes relative to the click.
    void PlayClickSound(const QString& fileName) override { log.append("sound " + fileName); }
};

struct Scene {
    QWidget window;
    // The window owns the button and deletes it. `window` has to stay declared above it, as
    // members are built in that order and the button needs its parent.
    LoggingButton* button = new LoggingButton(&window);
    Qt::MouseButtons held; // QTest remembers them from one event to the next
    Scene() { window.resize(200, 100); }
    // Some tests end with a mouse button still down, and QTest would carry it into the next scene.
    // The release goes to the window at (150, 80), away from the button, so it adds no click.
    ~Scene()
    {
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
            if (held & b)
                QTest::mouseRelease(&window, b, {}, QPoint(150, 80));
    }

    // Faces of one colour each, all 20 x 10.
    void faces(bool withOver = true, bool withPressed = true)
    {
        // One bitmap is refilled for all four faces, which works only because the setters copy
        // what they are given.
        std::unique_ptr<platform::TBitmap> b(NewBitmap(MaskImage(20, 10, Normal)));
        button->SetMask(b.get());
        b->SetImage(MaskImage(20, 10, Pressed));
        // Without this call the pressed face stays empty, as the hover face does when `withOver`
        // is false.
        if (withPressed)
            button->SetPressedBmp(b.get());
        b->SetImage(MaskImage(20, 10, Over));
        if (withOver)
            button->SetOverBmp(b.get());
        b->SetImage(MaskImage(20, 10, Disabled));
        button->SetDisabledBmp(b.get());
    }

    void enter()
    {
        // Sent directly, as a window that is not shown gets no enter or leave events from the real
        // pointer.
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(button, &e);
    }
    void leave()
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(button, &e);
    }
    void press(Qt::MouseButton b = Qt::LeftButton, QPoint at = {5, 5})
    {
        held |= b;
        QTest::mousePress(button, b, {}, at);
    }
    void doubleClick(QPoint at = {5, 5})
    {
        // A double click leaves the left button down until release() is called, so it is noted as
        // held like a press.
        held |= Qt::LeftButton;
        QTest::mouseDClick(button, Qt::LeftButton, {}, at);
    }
    void release(Qt::MouseButton b = Qt::LeftButton, QPoint at = {5, 5})
    {
        held &= ~b;
        QTest::mouseRelease(button, b, {}, at);
    }
    // The point is relative to the button and may lie outside it, as in a drag away.
    void moveTo(QPoint at) { QTest::mouseMove(button, at); }

    // A grab paints the widget into a picture even while its window is hidden.
    QImage shown() const { return button->grab().toImage(); }
};

} // namespace

TEST(ShapeButton, StartsAs40By40CentredSilentAndNotHovered)
{
    Scene s;
    EXPECT_EQ(s.button->size(), QSize(40, 40));
    EXPECT_EQ(s.button->Alignment(), Align::taCenter);
    EXPECT_FALSE(s.button->MouseOver());
    EXPECT_FALSE(s.button->DisableSound());
    EXPECT_EQ(s.button->Color(), platform::clBtnFace);
    EXPECT_EQ(s.button->InvisibleColor(), platform::clFuchsia);
    EXPECT_FALSE(s.button->WordWrap());
    EXPECT_EQ(s.button->Margin(), 0);
    EXPECT_TRUE(s.button->PressedBmp()->Empty() && s.button->OverBmp()->Empty() && s.button->DisabledBmp()->Empty());
}

TEST(ShapeButton, MaskSizesTheButtonAndFacesAreCopies)
{
    Scene s;
    const QImage outline = MaskImage(30, 16, Normal, {{0, 0, 4, 4}});
    std::unique_ptr<platform::TBitmap> given(NewBitmap(outline));
    s.button->SetMask(given.get());
    EXPECT_EQ(s.button->size(), QSize(30, 16));
    // The widget's own mask follows the bitmap, so the cut corner from (0, 0) to (3, 3) is not
    // part of the button.
    EXPECT_TRUE(SamePixels(s.button->mask(), VisiblePixels(outline)));

    s.button->SetPressedBmp(given.get());
    // Changing the given bitmap afterwards must not reach the button: its pressed face stays 30 x
    // 16.
    given->SetImage(MaskImage(5, 5, Pressed));
    EXPECT_EQ(s.button->PressedBmp()->Image().size(), QSize(30, 16));
    EXPECT_EQ(s.button->size(), QSize(30, 16));
}

TEST(ShapeButton, ChoosesItsFaceByPressOverAndEnabledInThatOrder)
{
    // The values index the `expected` and `colour` arrays below, so all three must keep the same
    // order.
    enum Shown { N, P, O, D };
    const struct {
        const char* what;
        bool enabled, entered, hasOver, leftHeld;
        Shown face;
    } cases[] = {
        {"normal", true, false, true, false, N},
        {"hovered", true, true, true, false, O},
        {"hovered without a hover face", true, true, false, false, N},
        {"pressed", true, true, true, true, P},
        {"disabled", false, false, true, false, D},
        {"disabled and hovered", false, true, true, false, O},
        {"disabled, hovered, no hover face", false, true, false, false, D},
    };
    for (const auto& c : cases) {
        Scene s;
        s.faces(c.hasOver);
        if (c.entered)
            s.enter();
        if (c.leftHeld)
            s.press();
        // Disabled last, so that the enter and the press still reach an enabled button.
        s.button->setEnabled(c.enabled);
        const platform::TBitmap* expected[] = {s.button->Mask(), s.button->PressedBmp(), s.button->OverBmp(),
                                               s.button->DisabledBmp()};
        const QColor colour[] = {Normal, Pressed, Over, Disabled};
        EXPECT_EQ(s.button->Face(), expected[c.face]) << c.what;
        EXPECT_EQ(s.shown().pixelColor(10, 5), colour[c.face]) << c.what;
    }
}

TEST(ShapeButton, KeepsThePressedFaceWhileTheLeftButtonIsHeldOffTheButton)
{
    Scene s;
    s.faces();
    s.press();
    s.moveTo({100, 50});
    // The pointer is off the button and MouseOver is cleared, but the press that began on the
    // button still decides the face until the left button comes up.
    s.leave();
    EXPECT_EQ(s.button->Face(), s.button->PressedBmp());
    EXPECT_EQ(s.shown().pixelColor(10, 5), Pressed);
    s.release(Qt::LeftButton, {100, 50});
    EXPECT_EQ(s.button->Face(), s.button->Mask());
    EXPECT_EQ(s.button->log, QStringList{"leave"}); // no click away from the button
}

TEST(ShapeButton, PressedShowsThePressedFaceEvenWhenItIsEmpty)
{
    Scene s;
    s.faces(true, false);
    s.press();
    // Unlike an empty hover face, an empty pressed face is still chosen; the normal face only
    // shows through when it is painted.
    EXPECT_EQ(s.button->Face(), s.button->PressedBmp());
    // Where the chosen face does not reach, the normal face shows.
    EXPECT_EQ(s.shown().pixelColor(10, 5), Normal);
}

TEST(ShapeButton, WhereNoFaceReachesTheNormalFaceAndThenTheColourShow)
{
    Scene s;
    s.faces();
    std::unique_ptr<platform::TBitmap> small(NewBitmap(MaskImage(8, 10, Pressed)));
    s.button->SetPressedBmp(small.get());
    // Three zones result: the pressed face covers columns 0 to 7, the normal face shows in 8 to
    // 19, and the plain colour fills 20 to 29. The checks read one pixel in each.
    s.button->resize(30, 10); // wider than the mask too
    s.button->SetColor(platform::RGB(255, 255, 0));
    s.press();
    const QImage shown = s.shown();
    EXPECT_EQ(shown.pixelColor(4, 5), Pressed);
    EXPECT_EQ(shown.pixelColor(15, 5), Normal);
    EXPECT_EQ(shown.pixelColor(25, 5), QColor(255, 255, 0));
}

TEST(ShapeButton, MouseOverIsSetByEnterAndAnyPressAndClearedOnlyByLeave)
{
    using Step = void (*)(Scene&);
    // These lambdas capture nothing, so they convert to the plain function pointer type used in
    // the table.
    const Step enter = [](Scene& s) { s.enter(); };
    const Step leave = [](Scene& s) { s.leave(); };
    const Step right = [](Scene& s) { s.press(Qt::RightButton); };
    const Step left = [](Scene& s) { s.press(); };
    const Step up = [](Scene& s) { s.release(); };
    const Step rightUp = [](Scene& s) { s.release(Qt::RightButton); };
    // A press of either button sets the flag even after a leave, and releasing leaves it set. A
    // leave clears it even while the left button is held.
    const struct {
        const char* what;
        std::vector<Step> steps;
        bool over;
    } cases[] = {
        {"enter", {enter}, true},
        {"enter, leave", {enter, leave}, false},
        {"right press", {right}, true},
        {"right press and release", {right, rightUp}, true},
        {"leave, then a press", {leave, left}, true},
        {"press, release", {enter, left, up}, true},
        {"press, leave", {left, leave}, false},
    };
    for (const auto& c : cases) {
        Scene s;
        s.faces();
        for (Step step : c.steps)
            step(s);
        EXPECT_EQ(s.button->MouseOver(), c.over) << c.what;
    }
    // A right press shows the hover face though no click follows.
    Scene s;
    s.faces();
    s.press(Qt::RightButton);
    s.release(Qt::RightButton);
    EXPECT_EQ(s.button->Face(), s.button->OverBmp());
    // The empty log also shows that a press sets the flag without raising the enter notification.
    EXPECT_TRUE(s.button->log.isEmpty());
}

TEST(ShapeButton, ClicksOnALeftReleaseOverTheButtonAfterALeftPressOnIt)
{
    // `out` lies to the right of the 20-pixel-wide faces, `in` well inside them.
    const QPoint in{5, 5}, out{60, 5};
    using Step = std::function<void(Scene&)>;
    // What counts is where the press and the release happen, not the path between them, so a drag
    // away and back still clicks. In the double click the log holds one click from the first press
    // and release; the release that follows the double click adds none.
    const struct {
        const char* what;
        std::vector<Step> steps;
        QStringList log;
    } cases[] = {
        {"click", {[&](Scene& s) { s.press(); }, [&](Scene& s) { s.release(); }}, {"click"}},
        {"released away",
         {[&](Scene& s) { s.press(); }, [&](Scene& s) { s.moveTo(out); }, [&](Scene& s) { s.release(Qt::LeftButton, out); }},
         {}},
        {"away and back",
         {[&](Scene& s) { s.press(); }, [&](Scene& s) { s.moveTo(out); }, [&](Scene& s) { s.moveTo(in); },
          [&](Scene& s) { s.release(); }},
         {"click"}},
        {"right button", {[&](Scene& s) { s.press(Qt::RightButton); }, [&](Scene& s) { s.release(Qt::RightButton); }}, {}},
        {"release only", {[&](Scene& s) { s.release(); }}, {}},
        {"double click",
         {[&](Scene& s) { s.press(); }, [&](Scene& s) { s.release(); },
          [&](Scene& s) { s.doubleClick(in); }, [&](Scene& s) { s.release(); }},
         {"click", "dblclick"}},
    };
    for (const auto& c : cases) {
        Scene s;
        s.faces();
        for (const Step& step : c.steps)
            step(s);
        EXPECT_EQ(s.button->log, c.log) << c.what;
    }
}

TEST(ShapeButton, TheClickSoundStartsBeforeOnClickOnlyWhenItsFileExistsAndSoundsAreOn)
{
    SkinFolder folder;
    // Written with another spelling than the one asked for below, so the lookup has to ignore case
    // even where the file system does not. The log then shows the name as it was set, not as it is
    // on the disk.
    folder.text("click.WAV", "RIFF");
    const QString present = folder.file("Click.wav"); // found whatever its case
    const struct {
        const char* what;
        QString sound;
        bool disabled;
        QStringList log;
    } cases[] = {
        {"present", present, false, {"sound " + present, "click"}},
        {"missing", folder.file("none.wav"), false, {"click"}},
        {"no sound set", QString(), false, {"click"}},
        {"sounds off", present, true, {"click"}},
    };
    for (const auto& c : cases) {
        Scene s;
        // The sound's path is accepted without an error whether or not the file exists; its
        // absence only means silence at the click.
        s.button->SetClickSound(c.sound);
        s.button->SetDisableSound(c.disabled);
        s.press();
        s.release();
        EXPECT_EQ(s.button->log, c.log) << c.what;
    }
}

TEST(ShapeButton, AnExceptionFromOnClickGoesToTheErrorBox)
{
    testsupport::ErrorBoxRecorder box;
    Scene s;
    s.button->OnClick = [](QObject*) { throw platform::Exception("Exit refused"); };
    s.press();
    s.release();
    // The error box adds the full stop; the exception's text has none.
    EXPECT_EQ(box.texts(), QStringList{"Exit refused."});
    EXPECT_EQ(s.button->Face(), s.button->Mask()); // the press is over all the same
}

TEST(ShapeButton, EnterAndLeaveRaiseTheirNotificationsAfterTheFlagChanged)
{
    Scene s;
    bool seen = false;
    s.button->OnMouseEnter = [&](QObject*) { seen = s.button->MouseOver(); };
    s.enter();
    EXPECT_TRUE(seen);
    // `seen` is still true from the enter, so only a handler that runs after the flag was cleared
    // can turn it false.
    s.button->OnMouseLeave = [&](QObject*) { seen = s.button->MouseOver(); };
    s.leave();
    EXPECT_FALSE(seen);
}

namespace {

// Rows and columns where the caption's ink lies on a plain face.
QRect Ink(const QImage& image, const QColor& face)
{
    // Starts as a null rectangle and grows by each pixel that differs, so it ends as the bounding
    // box of the ink, soft edges included, or stays empty if nothing was drawn.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != face)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

struct CaptionScene : Scene {
    explicit CaptionScene(const QString& caption, QSize size = {120, 60})
    {
        std::unique_ptr<platform::TBitmap> b(NewBitmap(MaskImage(size.width(), size.height(), Qt::white)));
        // The white mask gives the button its size as well as a plain background for finding the
        // ink.
        button->SetMask(b.get());
        button->SetCaption(caption);
    }
    int lineHeight() const { return QFontMetrics(button->font()).height(); }
};

} // namespace

TEST(ShapeButton, ACaptionWithoutWrappingShowsOnlyTheBandOfItsFirstLine)
{
    CaptionScene s("Wide\nSecond line");
    // The band is one line high and centred: with a line height of 16 it would start at (60 - 16)
    // / 2 = 22 and end with row 37. Ink of the second line would fall below it.
    const int band = (60 - s.lineHeight()) / 2;
    const QRect ink = Ink(s.shown(), Qt::white);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.top(), band);
    EXPECT_LT(ink.bottom(), band + s.lineHeight());

    // The margin plays no part without wrapping.
    const QImage before = s.shown();
    // The picture has to stay identical, as only wrapped captions use the margin.
    s.button->SetMargin(10);
    EXPECT_EQ(s.shown(), before);
}

TEST(ShapeButton, ACaptionFollowsItsAlignment)
{
    const struct {
        Align alignment;
        // The button is 120 wide, so the centred caption may reach 25 pixels to either side of
        // column 60. The ranges at the left and right edges do not overlap, so a caption on the
        // wrong side fails.
        int left, right; // bounds the ink must keep to
    } cases[] = {
        {Align::taLeftJustify, 0, 50},
        {Align::taRightJustify, 70, 120},
        {Align::taCenter, 35, 85},
    };
    for (const auto& c : cases) {
        CaptionScene s("Ok");
        s.button->SetAlignment(c.alignment);
        const QRect ink = Ink(s.shown(), Qt::white);
        EXPECT_GE(ink.left(), c.left) << int(c.alignment);
        EXPECT_LT(ink.right(), c.right) << int(c.alignment);
    }
}

TEST(ShapeButton, AWrappedCaptionIsCentredVerticallyBetweenTheMargins)
{
    CaptionScene s("one two three four five six", {80, 100});
    s.button->SetWordWrap(true);
    s.button->SetMargin(12);
    s.button->SetAlignment(Align::taLeftJustify);
    // 56 is the width left between the margins, 80 - 2 * 12. The height passed is 0, as the text
    // may grow downwards; only the resulting width and height are used.
    const QRect measured = QFontMetrics(s.button->font())
                               .boundingRect(QRect(12, 0, 56, 0), Qt::AlignHCenter | Qt::TextWordWrap,
                                             "one two three four five six");
    // For a block 60 high the top would be (100 - 60) / 2 = 20.
    const int top = (100 - measured.height()) / 2;
    const QRect ink = Ink(s.shown(), Qt::white);
    // Without this, a font small enough to fit the text on fewer lines would let the checks below
    // pass without testing any wrapping.
    ASSERT_GT(measured.height(), 2 * s.lineHeight()); // it does wrap
    EXPECT_GE(ink.left(), 12);
    EXPECT_LT(ink.right(), 80 - 12);
    EXPECT_GE(ink.top(), top);
    EXPECT_LT(ink.bottom(), top + measured.height());
    EXPECT_GT(ink.height(), 2 * s.lineHeight());
    // Drawn and clipped in exactly the measured block, moved to its centred top.
    EXPECT_EQ(s.button->CaptionRect(), QRect(12, top, measured.width(), measured.height()));
}

TEST(ShapeButton, LoadSkinTakesFacesSoundSizeAndPlaceInItsOrder)
{
    SkinFolder skin;
    const QImage outline = MaskImage(30, 20, Normal, {{0, 0, 3, 3}});
    // The names differ in case from the ones SaveSkin writes, so LoadSkin must find its files
    // whatever their case.
    skin.bmp("PressedBmp_Btn.BMP", MaskImage(30, 20, Pressed));
    skin.bmp("overbmp_btn.bmp", MaskImage(30, 20, Over));
    skin.bmp("disabledBmp_Btn.bmp", MaskImage(30, 20, Disabled));
    skin.bmp("mask_Btn.bmp", outline);
    skin.text("coord.ini", "[Btn]\nleft=12\ntop=7\n");
    Scene s;
    s.button->LoadSkin(skin.path());

    EXPECT_EQ(s.button->ClickSound(), skin.path() + "/Btn.wav"); // though there is none
    EXPECT_TRUE(SameImage(s.button->PressedBmp()->Image(), MaskImage(30, 20, Pressed)));
    EXPECT_TRUE(SameImage(s.button->OverBmp()->Image(), MaskImage(30, 20, Over)));
    EXPECT_TRUE(SameImage(s.button->DisabledBmp()->Image(), MaskImage(30, 20, Disabled)));
    // The place comes from coord.ini and the size from the mask, because this section gives no
    // width or height.
    EXPECT_EQ(s.button->geometry(), QRect(12, 7, 30, 20));
    EXPECT_TRUE(SamePixels(s.button->mask(), VisiblePixels(outline)));

    // A section that gives a size overrides the mask's.
    skin.text("coord.ini", "[Btn]\nwidth=50\nheight=25\n");
    s.button->LoadSkin(skin.path());
    EXPECT_EQ(s.button->size(), QSize(50, 25));
}

TEST(ShapeButton, AMissingHoverFaceIsEmptiedAndAMissingDisabledFaceIsKept)
{
    SkinFolder full, bare;
    full.bmp("pressedBmp_Btn.bmp", MaskImage(20, 10, Pressed));
    full.bmp("overBmp_Btn.bmp", MaskImage(20, 10, Over));
    full.bmp("disabledBmp_Btn.bmp", MaskImage(20, 10, Disabled));
    full.bmp("mask_Btn.bmp", MaskImage(20, 10, Normal));
    bare.bmp("pressedBmp_Btn.bmp", MaskImage(20, 10, Pressed));
    bare.bmp("mask_Btn.bmp", MaskImage(20, 10, Normal));

    Scene first;
    // The hover and disabled bitmaps may be absent without an error; a button that never had a
    // disabled face simply stays without one.
    first.button->LoadSkin(bare.path());
    EXPECT_TRUE(first.button->DisabledBmp()->Empty());

    Scene s;
    s.button->LoadSkin(full.path());
    // Loading the second skin over the first shows the difference: the hover face is emptied,
    // while the disabled face of the earlier skin stays.
    s.button->LoadSkin(bare.path());
    EXPECT_EQ(s.button->OverBmp()->Width(), 0);
    EXPECT_EQ(s.button->OverBmp()->Height(), 0);
    EXPECT_TRUE(SameImage(s.button->DisabledBmp()->Image(), MaskImage(20, 10, Disabled)));
    s.enter();
    EXPECT_EQ(s.button->Face(), s.button->Mask()); // no hover face of the earlier skin remains
}

TEST(ShapeButton, AMissingRequiredBitmapStopsLoadSkinWithWhatCameBeforeKept)
{
    SkinFolder old, noPressed, noMask;
    old.bmp("pressedBmp_Btn.bmp", MaskImage(20, 10, Pressed));
    old.bmp("mask_Btn.bmp", MaskImage(20, 10, Normal));
    // A different size from the old mask, so the size check below would notice if the mask had
    // been loaded despite the failure.
    noPressed.bmp("mask_Btn.bmp", MaskImage(40, 40, Normal));
    noMask.bmp("pressedBmp_Btn.bmp", MaskImage(30, 30, Over));
    noMask.bmp("overBmp_Btn.bmp", MaskImage(30, 30, Over));
    noMask.text("coord.ini", "[Btn]\nleft=50\n");

    Scene s;
    s.button->LoadSkin(old.path());
    EXPECT_THROW(s.button->LoadSkin(noPressed.path()), platform::EFOpenError);
    // The sound path is set before the first bitmap is read, so it already points to the new
    // folder when the load fails.
    EXPECT_EQ(s.button->ClickSound(), noPressed.path() + "/Btn.wav");
    EXPECT_EQ(s.button->size(), QSize(20, 10));

    EXPECT_THROW(s.button->LoadSkin(noMask.path()), platform::EFOpenError);
    // The pressed and hover faces were read before the mask failed and are kept, so the button now
    // mixes two skins.
    EXPECT_EQ(s.button->PressedBmp()->Width(), 30);
    EXPECT_EQ(s.button->OverBmp()->Width(), 30);
    EXPECT_EQ(s.button->Mask()->Width(), 20);
    // The place is read after the mask, so left=50 from coord.ini never takes effect.
    EXPECT_EQ(s.button->geometry(), QRect(0, 0, 20, 10));
}

TEST(ShapeButton, SaveSkinWritesWhatLoadSkinReadsBack)
{
    SkinFolder sounds, skin;
    sounds.text("ding.wav", "RIFF....WAVEfmt ");
    Scene s;
    s.faces();
    s.button->setGeometry(33, 44, 20, 10);
    s.button->SetClickSound(sounds.file("ding.wav"));
    s.button->SaveSkin(skin.path());

    // The sound is copied byte for byte under the object's name, whatever its file was called.
    EXPECT_EQ(skin.read("Btn.wav"), QByteArray("RIFF....WAVEfmt "));
    for (const auto& [file, colour] : {std::pair{"pressedBmp_Btn.bmp", Pressed},
                                       {"overBmp_Btn.bmp", Over},
                                       {"disabledBmp_Btn.bmp", Disabled},
                                       {"mask_Btn.bmp", Normal}})
        EXPECT_TRUE(SameImage(skin.image(file), MaskImage(20, 10, colour))) << file;
    EXPECT_EQ(platform::TIniFile(skin.file("coord.ini")).ReadInteger("Btn", "top", 0), 44);

    Scene again;
    again.button->LoadSkin(skin.path());
    // A fresh button gets size and place back from the folder alone, which shows that both were
    // saved.
    EXPECT_EQ(again.button->geometry(), QRect(33, 44, 20, 10));
    EXPECT_EQ(again.button->ClickSound(), skin.path() + "/Btn.wav");
    EXPECT_TRUE(SameImage(again.button->OverBmp()->Image(), MaskImage(20, 10, Over)));
    EXPECT_TRUE(SamePixels(again.button->mask(), QRegion(0, 0, 20, 10)));
}

TEST(ShapeButton, SaveSkinWritesEmptyFacesAndIgnoresASoundItCannotCopy)
{
    SkinFolder skin;
    skin.text("Btn.wav", "old sound");
    Scene s;
    // Source and target are the same file here; opening the target for writing before reading
    // would empty it. The content must survive.
    s.button->SetClickSound(skin.file("Btn.wav")); // that very file
    s.button->SaveSkin(skin.path());
    EXPECT_EQ(skin.read("Btn.wav"), QByteArray("old sound"));
    s.button->SetClickSound(QString());
    s.button->SaveSkin(skin.path());

    // The empty faces come back empty: a bare 40 x 40 button.
    Scene again;
    std::unique_ptr<platform::TBitmap> b(NewBitmap(MaskImage(5, 5, Over)));
    // Faces are set first so that the checks below can tell emptied ones from ones that were never
    // filled.
    again.button->SetOverBmp(b.get());
    again.button->SetDisabledBmp(b.get());
    again.button->LoadSkin(skin.path());
    EXPECT_TRUE(again.button->OverBmp()->Empty());
    EXPECT_TRUE(again.button->DisabledBmp()->Empty());
    EXPECT_TRUE(again.button->Mask()->Empty());
    EXPECT_TRUE(again.button->mask().isEmpty());
    // An empty mask neither shrinks the button to nothing nor restricts its shape.
    EXPECT_EQ(again.button->size(), QSize(40, 40));
}

TEST(ShapeButton, AFailedBitmapWriteStopsTheRemainingSteps)
{
    SkinFolder skin;
    // A folder with the bitmap's name makes creating the file fail whatever rights the test runs
    // with.
    ASSERT_TRUE(QDir(skin.path()).mkdir("overBmp_Btn.bmp")); // a folder in the way
    Scene s;
    s.faces();
    EXPECT_THROW(s.button->SaveSkin(skin.path()), platform::EFCreateError);
    // The files present show the order of saving: coord.ini and the pressed face come before the
    // hover face, the disabled face and the mask after it. Nothing already written is removed.
    EXPECT_TRUE(skin.exists("coord.ini"));
    EXPECT_TRUE(skin.exists("pressedBmp_Btn.bmp"));
    EXPECT_FALSE(skin.exists("disabledBmp_Btn.bmp"));
    EXPECT_FALSE(skin.exists("mask_Btn.bmp"));
}

TEST(ShapeButton, IsAnAccessiblePushButtonWhosePressActionClicks)
{
    Scene s;
    s.button->SetCaption("&Exit");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(s.button);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    // The & only marks the shortcut letter and is left out of the spoken name. An accessible name
    // set explicitly takes precedence over the caption, as the check below shows.
    EXPECT_EQ(a->text(QAccessible::Name), "Exit");
    s.button->setAccessibleName("Close Glyphora");
    EXPECT_EQ(a->text(QAccessible::Name), "Close Glyphora");

    QAccessibleActionInterface* actions = a->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The action takes the same path to OnClick as the mouse, and the click is already logged when
    // the call returns. No sound is logged, as none is set.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(s.button->log, QStringList{"click"});

    s.button->setEnabled(false);
    EXPECT_TRUE(a->state().disabled);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Still one entry: the press action on a disabled button does nothing.
    EXPECT_EQ(s.button->log, QStringList{"click"});
}
