/*
 * Checks how a translucent form mixes its face with the screen behind it, both where the system
 * blends windows itself and where the form has to do the blending. GlassForm exposes the form's
 * tables, counters and bitmaps, and LayeredSystem chooses the mode before a form is built.
 * Reference computes the expected picture pixel by pixel, independently of the form's tables, and
 * the tests compare it with composeImage or with a grab of the widget. The later tests follow the
 * whole path: activation captures the backdrop, a move only updates the remembered position, and
 * painting blends the two.
 */
#include "SkinTestSupport.h"

#include <platform/desktop/LayeredWindow.h>
#include <skin/RirudovShapeButton.h>
#include <skin/RirudovShapeGlassForm.h>
#include <skin/RirudovSkin.h>

#include <QApplication>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace skintest;

namespace {

// Opens the form's inner workings to the tests.
class GlassForm : public TRirudovShapeGlassForm {
public:
    using TRirudovShapeGlassForm::composeImage;
    bool layered() const { return Layered; }
    QPoint screenPos() const { return {ScreenLeft, ScreenTop}; }
    int tableBuilds() const { return BlendTableBuilds; }
    int captures() const { return BackdropCaptures; }
    const TSpeedBitmap* backdrop() const { return Backdrop.get(); }
    const TSpeedBitmap* work() const { return WorkBitmap.get(); }
    // Only for a form that blends for itself: where the system blends, Backdrop is null and this
    // would dereference it.
    void setBackdrop(const QImage& image) { Backdrop->SetImage(image); }
    const BlendTable& table(int which) const { return which == 0 ? RedTable : which == 1 ? GreenTable : BlueTable; }
    // Qt holds back the move event of a hidden widget until it is shown, so the event is also
    // delivered by hand. Tests can then place a form that never appears on the screen.
    void positionChanging(QPoint at)
    {
        move(at);
        QMoveEvent moved(at, QPoint());
        event(&moved);
    }
};

// Whether the system blends windows, for one test.
struct LayeredSystem {
    // Declare it before the form. The form is then built under the chosen mode and, as locals die
    // in reverse order, destroyed while that mode still holds.
    explicit LayeredSystem(bool available) { platform::SetLayeredAttributesForTest(available ? 1 : 0); }
    ~LayeredSystem() { platform::SetLayeredAttributesForTest(-1); }
};

QImage RandomImage(QRandomGenerator& random, int w, int h)
{
    // The top byte is forced to FF because random bits would otherwise land in the unused byte. A
    // fixed seed gives the same pictures on each run.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

int Blend(int background, int face)
{
    // Integer division drops the remainder: background 100 and face 200 give 700 / 4 = 175, while
    // background 255 and face 0 give 255 / 4 = 63.
    return (background + 3 * face) / 4; // a quarter of the background, floored
}

// The face blended with what lies behind each of its pixels when it lies at
// (x, y) on the backdrop; pixels with nothing behind them keep the face's.
QImage Reference(const QImage& face, const QImage& backdrop, int x, int y)
{
    QImage result = face.convertToFormat(QImage::Format_RGB32);
    for (int j = 0; j < face.height(); ++j) {
        for (int i = 0; i < face.width(); ++i) {
            const QPoint at(x + i, y + j);
            // With x = -15, columns 0 to 14 of the face fall left of the backdrop and keep the
            // colour copied into result at the start.
            if (!backdrop.rect().contains(at))
                continue;
            const QRgb b = backdrop.pixel(at);
            const QRgb f = face.pixel(i, j);
            result.setPixel(i, j, qRgb(Blend(qRed(b), qRed(f)), Blend(qGreen(b), qGreen(f)), Blend(qBlue(b), qBlue(f))));
        }
    }
    return result;
}

// The caller owns the returned bitmap; the tests put it straight into a unique_ptr.
TSpeedBitmap* Speed(const QImage& image)
{
    auto* bitmap = new TSpeedBitmap;
    bitmap->SetImage(image);
    return bitmap;
}

QImage Striped(int w, int h)
{
    // Stripes eight pixels wide make a wrong horizontal offset visible, and the blue of the dark
    // stripes climbs from 120 to 219 down the rows to reveal a vertical one. Shifts by 16 columns
    // or 100 rows would look the same.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x / 8) % 2 ? qRgb(240, 200, 16) : qRgb(8, 40, 120 + y % 100));
    return image;
}

} // namespace

TEST(GlassForm, EmulatedBlendTablesWeighTheBackgroundAQuarter)
{
    LayeredSystem none(false);
    GlassForm form;
    ASSERT_FALSE(form.layered());
    struct Case {
        int background, face, result;
    };
    // A table is indexed by background * 256 + face, so background 100 and face 200 are found at
    // entry 25800. Swapping the two would turn 175 into 125.
    for (const Case& c : {Case{255, 0, 63}, Case{0, 255, 191}, Case{255, 255, 255}, Case{100, 200, 175}, Case{0, 0, 0}})
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(form.table(t)[c.background * 256 + c.face], c.result)
                << "table " << t << ", background " << c.background << ", face " << c.face;
    for (int b = 0; b < 256; ++b)
        for (int f = 0; f < 256; ++f)
            ASSERT_EQ(form.table(0)[b * 256 + f], Blend(b, f)) << b << " " << f;
    EXPECT_EQ(form.tableBuilds(), 1);
    EXPECT_NE(form.backdrop(), nullptr);
    // The backdrop bitmap exists from the start but holds no picture until the first activation
    // captures one.
    EXPECT_TRUE(form.backdrop()->Empty());
}

TEST(GlassForm, WhereTheSystemBlendsTheWindowHasAlpha191AndPaintsItsFaceUnchanged)
{
    LayeredSystem blends(true);
    GlassForm form;
    ASSERT_TRUE(form.layered());
    // 191 is what a face of 255 keeps over a black background, 765 / 4 rounded down, so the
    // window's opacity carries the same three-quarter weight as the tables.
    EXPECT_DOUBLE_EQ(form.windowOpacity(), 191 / 255.0);
    EXPECT_EQ(form.backdrop(), nullptr);
    // Here the tables return the face value whatever the background is. Blending in them as well
    // would apply the background twice, once by the form and once by the system.
    for (int t = 0; t < 3; ++t)
        for (int b = 0; b < 256; ++b)
            for (int f = 0; f < 256; ++f)
                ASSERT_EQ(form.table(t)[b * 256 + f], f);

    QRandomGenerator random(7);
    const QImage face = RandomImage(random, 37, 23);
    std::unique_ptr<TSpeedBitmap> source(Speed(face));
    EXPECT_TRUE(SameImage(form.composeImage(-10, 5, source.get())->Image(), face));

    // Painted, the window shows its face; moving and activating it capture nothing.
    form.ShapeSkin()->SetImage(MaskImage(60, 40, QColor(10, 200, 30), {{0, 0, 5, 5}}));
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.move(120, 90);
    QApplication::processEvents();
    // The corner from (0, 0) to (4, 4) is cut from the mask, so the comparison starts at (5, 5),
    // where the face is visible.
    EXPECT_TRUE(SameImage(form.grab().toImage().copy(5, 5, 55, 35), form.ShapeSkin()->Image().copy(5, 5, 55, 35)));
    EXPECT_EQ(form.captures(), 0);
    // The form has moved to (120, 90), yet the remembered position stays at its initial value,
    // since without a backdrop there is nothing to line up with.
    EXPECT_EQ(form.screenPos(), QPoint(0, 0));
    EXPECT_EQ(form.backdrop(), nullptr);
}

TEST(GlassForm, ComposeImageBlendsOnlyWhatLiesOnTheBackdrop)
{
    LayeredSystem none(false);
    QRandomGenerator random(2024);
    const QImage backdrop = RandomImage(random, 160, 120);
    GlassForm form;
    form.setBackdrop(backdrop);
    struct Offset {
        int x, y, w, h;
    };
    // The offsets cover a face fully inside, one that matches the backdrop exactly, overlaps at
    // edges and corners, faces that miss it altogether, one larger than the backdrop on all sides,
    // and a single pixel.
    const Offset offsets[] = {
        {10, 20, 50, 30},   {0, 0, 160, 120},  {-15, 7, 40, 25},  {30, -12, 40, 25}, {-20, -30, 45, 50},
        {140, 100, 50, 40}, {-5, 110, 30, 30}, {150, -5, 30, 20}, {-200, 10, 30, 20}, {10, 500, 30, 20},
        {170, 10, 30, 20},  {-10, -10, 200, 150}, {0, 0, 1, 1},
    };
    for (const Offset& o : offsets) {
        const QImage face = RandomImage(random, o.w, o.h);
        std::unique_ptr<TSpeedBitmap> source(Speed(face));
        const TSpeedBitmap* result = form.composeImage(o.x, o.y, source.get());
        // The result is the form's own WorkBitmap, not a new one. The caller must not delete it,
        // and the next composition overwrites it.
        EXPECT_EQ(result, form.work());
        EXPECT_TRUE(SameImage(result->Image(), Reference(face, backdrop, o.x, o.y)))
            << "face " << o.w << " x " << o.h << " at (" << o.x << ", " << o.y << ")";
    }
    for (int round = 0; round < 40; ++round) {
        const int w = 1 + int(random.bounded(90)), h = 1 + int(random.bounded(70));
        // x runs from -120 to 179 and y from -90 to 149, so with a backdrop of 160 x 120 the faces
        // hit it, straddle its edges or miss it.
        const int x = int(random.bounded(300)) - 120, y = int(random.bounded(240)) - 90;
        const QImage face = RandomImage(random, w, h);
        std::unique_ptr<TSpeedBitmap> source(Speed(face));
        ASSERT_TRUE(SameImage(form.composeImage(x, y, source.get())->Image(), Reference(face, backdrop, x, y)))
            << "face " << w << " x " << h << " at (" << x << ", " << y << ")";
    }
}

TEST(GlassForm, BeforeTheFirstCaptureTheFaceShowsUnblendedNotAnEarlierComposition)
{
    LayeredSystem none(false);
    GlassForm form;
    QRandomGenerator random(3);
    const QImage first = RandomImage(random, 40, 30);
    const QImage second = RandomImage(random, 40, 30);
    std::unique_ptr<TSpeedBitmap> a(Speed(first)), b(Speed(second));
    EXPECT_TRUE(SameImage(form.composeImage(5, 5, a.get())->Image(), first));
    // Both faces have the same size, so the work bitmap need not be resized between the calls and
    // an unwritten one would still show the first face.
    EXPECT_TRUE(SameImage(form.composeImage(-5, -5, b.get())->Image(), second));
}

TEST(GlassForm, OnlyPositionsWithBothCoordinatesNonZeroAreRemembered)
{
    LayeredSystem none(false);
    GlassForm form;
    struct Case {
        QPoint to, remembered;
    };
    // The cases build on each other: a position with a zero coordinate leaves the one remembered
    // from an earlier case, so {0, 70} and {90, 0} both still give {40, 30}.
    for (const Case& c : {Case{{40, 30}, {40, 30}}, Case{{0, 70}, {40, 30}}, Case{{90, 0}, {40, 30}},
                          Case{{-25, 60}, {-25, 60}}, Case{{0, 0}, {-25, 60}}, Case{{15, -8}, {15, -8}}}) {
        form.positionChanging(c.to);
        EXPECT_EQ(form.screenPos(), c.remembered) << "moved to " << c.to.x() << ", " << c.to.y();
    }
    EXPECT_EQ(form.captures(), 0);
}

TEST(GlassForm, ActivationCapturesTheScreenBehindTheWindowAndMovesDoNot)
{
    LayeredSystem none(false);
    QWidget behind;
    behind.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Placed at the screen's origin, the window makes screen coordinates equal to picture
    // coordinates, so the stripes can serve directly as the expected backdrop.
    behind.setGeometry(0, 0, 400, 300);
    const QImage stripes = Striped(400, 300);
    behind.setAutoFillBackground(true);
    QPalette palette;
    palette.setBrush(QPalette::Window, QBrush(stripes));
    behind.setPalette(palette);
    behind.show();

    GlassForm form;
    const QImage face = MaskImage(80, 50, QColor(200, 40, 90), {{0, 0, 10, 10}});
    form.ShapeSkin()->SetImage(face);
    form.move(50, 40);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QApplication::processEvents();
    // The window system may activate the form more than once while it appears, so the count is
    // kept as a starting point and later checks are relative to it.
    const int captures = form.captures();
    EXPECT_GE(captures, 1);
    EXPECT_EQ(form.pos(), QPoint(50, 40)); // put back
    EXPECT_EQ(form.screenPos(), QPoint(50, 40));
    // The capture shows what lies behind the window, not the window.
    ASSERT_GE(form.backdrop()->Width(), 400);
    EXPECT_TRUE(SameImage(form.backdrop()->Image().copy(0, 0, 400, 300), stripes));

    // Painted blended where it stands; moved, blended against the same capture.
    EXPECT_TRUE(SameImage(form.grab().toImage(), Reference(face, stripes, 50, 40)));
    // A step of 20 columns is no multiple of the 16-column pattern, so blending at the old
    // position would give a visibly different picture.
    form.move(70, 55);
    QApplication::processEvents();
    EXPECT_EQ(form.captures(), captures);
    EXPECT_TRUE(SameImage(form.grab().toImage(), Reference(face, stripes, 70, 55)));

    // Another window activated and this one again: a new capture.
    behind.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&behind));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.captures(), captures + 1);
    EXPECT_EQ(form.tableBuilds(), 1);
}

TEST(GlassForm, AShapedButtonOnItIsDrawnBlendedAtItsOwnPositionInEveryFace)
{
    LayeredSystem none(false);
    GlassForm form;
    form.ShapeSkin()->SetImage(MaskImage(120, 80, QColor(30, 30, 30)));
    auto* button = new TRirudovShapeButton(&form);
    const QImage normal = MaskImage(30, 20, QColor(250, 10, 10));
    const QImage over = MaskImage(30, 20, QColor(10, 250, 10));
    const QImage pressed = MaskImage(30, 20, QColor(10, 10, 250));
    const QImage disabled = MaskImage(30, 20, QColor(128, 128, 128));
    std::unique_ptr<platform::TBitmap> o(NewBitmap(over)), p(NewBitmap(pressed)), d(NewBitmap(disabled)),
        n(NewBitmap(normal));
    button->SetMask(n.get());
    button->SetOverBmp(o.get());
    button->SetPressedBmp(p.get());
    button->SetDisabledBmp(d.get());
    button->move(25, 15);
    QRandomGenerator random(11);
    const QImage backdrop = RandomImage(random, 400, 300);
    form.setBackdrop(backdrop);
    // The form is never shown here; its position comes from this call and its backdrop from
    // setBackdrop.
    form.positionChanging(QPoint(60, 45));

    // The button's look is the form's WorkBitmap, sized to the face.
    const platform::TBitmap* look = form.composeControlImage(25, 15, n.get());
    EXPECT_EQ(look, form.work());
    EXPECT_TRUE(SameImage(look->Image(), Reference(normal, backdrop, 85, 60)));

    const auto shown = [&] { return button->grab().toImage(); };
    EXPECT_TRUE(SameImage(shown(), Reference(normal, backdrop, 85, 60))) << "normal";
    // Enter and leave are sent directly so that the faces do not depend on where the real pointer
    // is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(SameImage(shown(), Reference(over, backdrop, 85, 60))) << "over";
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(SameImage(shown(), Reference(pressed, backdrop, 85, 60))) << "pressed";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    QEvent leave(QEvent::Leave);
    // The pointer has to leave before the button is disabled, because a hovered button shows its
    // hover face even when disabled.
    QApplication::sendEvent(button, &leave);
    button->setEnabled(false);
    EXPECT_TRUE(SameImage(shown(), Reference(disabled, backdrop, 85, 60))) << "disabled";

    // Moved with the form, it is blended where it now lies.
    form.positionChanging(QPoint(-10, 100));
    // The form's position and the button's place on it add up: -10 + 25 = 15 and 100 + 15 = 115.
    EXPECT_TRUE(SameImage(shown(), Reference(disabled, backdrop, 15, 115))) << "moved";
}

TEST(GlassForm, AFailedCaptureIsReportedAndTheWindowComesBack)
{
    LayeredSystem none(false);
    testsupport::ErrorBoxRecorder errors;
    GlassForm form;
    form.ShapeSkin()->SetImage(MaskImage(60, 40, Qt::blue));
    form.move(50, 40);
    form.show();
    platform::FailDesktopCaptureForTest(true);
    form.activateWindow();
    const bool active = QTest::qWaitForWindowActive(&form);
    // Switched off before the assertion below, which returns from the test when it fails and would
    // leave captures failing for later tests.
    platform::FailDesktopCaptureForTest(false);
    ASSERT_TRUE(active);
    EXPECT_FALSE(errors.texts().isEmpty());
    EXPECT_EQ(errors.texts().value(0), "The screen cannot be read.");
    EXPECT_EQ(form.pos(), QPoint(50, 40));
    EXPECT_EQ(form.screenPos(), QPoint(50, 40));
    // Only a successful capture is counted, although the form was moved back to its place either
    // way.
    EXPECT_EQ(form.captures(), 0);
}
