/*
 * Checks how the image control places its picture, paints it, tells Qt whether it covers its whole
 * area, and loads or saves itself as part of a skin folder. The first three tests set options
 * directly and read back the draw rectangle, grabbed pixels or the opaque attribute. The later
 * ones share a fixture whose object name selects the files and the coord.ini section. Loading goes
 * picture, mask, place, and a failure at one step leaves the later ones undone, so those tests
 * check what has changed and what has not.
 */
#include <skin/RirudovShapeImage.h>

#include "SkinTestSupport.h"

#include <platform/core/Exception.h>

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <memory>

using platform::TGraphicKind;
using skintest::MaskImage;
using skintest::MessageOf;
using skintest::SkinFolder;

namespace {

// The rectangle as left, top, right, bottom.
struct Edges {
    int left, top, right, bottom;
    bool operator==(const Edges&) const = default;
};
// Right and bottom are one past the last pixel, so right minus left is the width. QRect::right()
// and bottom() would give one less.
Edges EdgesOf(const QRect& r)
{
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}
void PrintTo(const Edges& e, std::ostream* os)
{
    *os << '(' << e.left << ", " << e.top << ", " << e.right << ", " << e.bottom << ')';
}

QImage Filled(int w, int h, const QColor& colour)
{
    // This format has no alpha, so a filled picture is opaque unless a colour is made transparent.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray JpegBytes(const QImage& image)
{
    // JPEG is lossy, so the tests using these bytes compare kind and size, not pixel colours.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

// The preview's settings: stretched, proportions kept, centred.
void PreviewSettings(TRirudovShapeImage& image)
{
    image.SetStretch(true);
    image.SetProportionalStretch(true);
    image.SetCenter(true);
}

} // namespace

// An empty picture or control gives an empty rectangle before any option counts. Then come
// stretching with proportions, plain stretching, and the picture at its own size. Centring moves
// the result only where room is left over or the picture overhangs.
TEST(ShapeImage, DrawRectTakesTheFirstCaseThatHolds)
{
    enum : int { S = 1, P = 2, C = 4 };
    const struct {
        int options;
        QSize picture, control;
        // For 100 x 50 in 216 x 280 the smaller ratio is 216 / 100 = 2.16, giving 216 x 108.
        // Centring puts the top at (280 - 108) / 2 = 86 and the bottom at 86 + 108 = 194. Halves
        // round to the even number, as 2.5 and 7.5 below show.
        Edges expected;
    } cases[] = {
        {S | P | C, {400, 300}, {200, 200}, {0, 25, 200, 175}},
        {S | P | C, {100, 50}, {216, 280}, {0, 86, 216, 194}},
        {S | P, {100, 50}, {216, 280}, {0, 0, 216, 108}},
        {S | P | C, {10, 10}, {40, 20}, {10, 0, 30, 20}},      // scaled up
        {S | P | C, {4, 1}, {10, 100}, {0, 49, 10, 51}},       // 2.5 rounds to 2
        {S | P | C, {4, 3}, {10, 100}, {0, 46, 10, 54}},       // 7.5 rounds to 8
        {S | C, {100, 50}, {216, 280}, {0, 0, 216, 280}},      // stretched, proportions lost
        {C, {50, 30}, {40, 30}, {-5, 0, 45, 30}},              // 10 wider
        {C, {51, 30}, {40, 30}, {-5, 0, 46, 30}},              // 11 wider: toward zero
        {C, {20, 10}, {40, 30}, {10, 10, 30, 20}},
        {P, {50, 30}, {40, 20}, {0, 0, 50, 30}},               // no effect without S
        {0, {50, 30}, {40, 20}, {0, 0, 50, 30}},
        // Nothing to scale: an empty picture or a control without an area.
        {S | P | C, {0, 0}, {216, 280}, {0, 0, 0, 0}},
        {S | P | C, {100, 50}, {0, 280}, {0, 0, 0, 0}},
        {S | P | C, {100, 50}, {216, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TRirudovShapeImage image;
        image.SetStretch(c.options & S);
        image.SetProportionalStretch(c.options & P);
        image.SetCenter(c.options & C);
        // For the 0 x 0 case no graphic is set, so the control keeps the picture it was built
        // with.
        if (!c.picture.isEmpty())
            image.Picture()->SetGraphic(TGraphicKind::Bitmap, Filled(c.picture.width(), c.picture.height(), Qt::red));
        // The size comes last, so the rectangle must follow the control's present size and not the
        // one it had when the picture was set.
        image.resize(c.control);
        EXPECT_EQ(EdgesOf(image.drawRect()), c.expected)
            << "options " << c.options << ", picture " << c.picture.width() << " x " << c.picture.height()
            << ", control " << c.control.width() << " x " << c.control.height();
    }
}

// A transparent bitmap on a black panel: the picture scaled and centred, its
// transparent colour and everything around it showing the panel.
TEST(ShapeImage, PaintsThePictureOnlyAndNoBackground)
{
    // The panel is one pixel larger than the image on each side, hence the "1 +" in the probes
    // below. It also owns the image and deletes it.
    QWidget panel;
    panel.resize(218, 282);
    panel.setAutoFillBackground(true);
    panel.setPalette(QPalette(Qt::black));
    auto* image = new TRirudovShapeImage(&panel);
    image->setGeometry(1, 1, 216, 280);
    PreviewSettings(*image);
    image->SetTransparent(true);
    // The magenta strip is 20 of 100 pixels wide. Scaled by 2.16 it reaches x = 43, so the probe
    // at 10 falls inside it and the one at 150 in the blue.
    QImage picture = MaskImage(100, 50, Qt::blue, {QRect(0, 0, 20, 50)});
    image->Picture()->SetGraphic(TGraphicKind::Bitmap, picture);

    // grab() renders the panel with its children without showing a window.
    const QImage shown = panel.grab().toImage();
    EXPECT_EQ(shown.pixelColor(1 + 150, 1 + 140), QColor(Qt::blue)) << "the picture, scaled into (0, 86, 216, 194)";
    EXPECT_EQ(shown.pixelColor(1 + 150, 1 + 40), QColor(Qt::black)) << "above it, the panel";
    EXPECT_EQ(shown.pixelColor(1 + 150, 1 + 240), QColor(Qt::black)) << "below it, the panel";
    EXPECT_EQ(shown.pixelColor(1 + 10, 1 + 140), QColor(Qt::black)) << "its magenta part, the panel";
    // The attribute promises Qt that the widget paints all its pixels. Set here, it would keep the
    // panel from being painted behind the bands and the transparent strip.
    EXPECT_FALSE(image->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(image->Drawing());
}

TEST(ShapeImage, PictureUpdatedSizesToTheMaskAndMarksCoveringPicturesOpaque)
{
    TRirudovShapeImage image;
    image.setGeometry(5, 6, 30, 30);
    // At 300 x 200 the picture is larger than the 30 x 30 control, so no part of the parent shows.
    image.Picture()->SetGraphic(TGraphicKind::Jpeg, Filled(300, 200, Qt::red));
    image.SetAutoSize(true);
    EXPECT_EQ(image.geometry(), QRect(5, 6, 30, 30)) << "an empty mask sizes nothing";
    EXPECT_TRUE(image.testAttribute(Qt::WA_OpaquePaintEvent)) << "covers the control";

    std::unique_ptr<platform::TBitmap> mask(skintest::NewBitmap(MaskImage(120, 80, Qt::white)));
    image.SetMask(mask.get());
    image.SetAutoSize(true); // runs again with the same value
    EXPECT_EQ(image.geometry(), QRect(5, 6, 120, 80)) << "the mask's size, not the picture's";

    // Scaled with proportions kept into a taller control, the picture leaves
    // bands above and below it, which the parent must paint.
    image.SetAutoSize(false);
    // 300 x 200 scaled into 120 x 200 becomes 120 x 80, leaving bands of 60 pixels above and
    // below.
    image.resize(120, 200);
    PreviewSettings(image);
    EXPECT_FALSE(image.testAttribute(Qt::WA_OpaquePaintEvent));
    // Stretching without proportions fills the control again, so the attribute must come back.
    image.SetProportionalStretch(false);
    EXPECT_TRUE(image.testAttribute(Qt::WA_OpaquePaintEvent));

    // The switch reaches a bitmap, not an icon.
    image.SetTransparent(true);
    EXPECT_TRUE(image.Picture()->Transparent()) << "a JPEG takes the switch but stays opaque";
    EXPECT_TRUE(image.testAttribute(Qt::WA_OpaquePaintEvent));
    // No setter of the control is called here. Replacing the graphic inside its picture must be
    // enough to work out the attribute again.
    image.Picture()->SetGraphic(TGraphicKind::Bitmap, Filled(300, 200, Qt::red));
    EXPECT_FALSE(image.testAttribute(Qt::WA_OpaquePaintEvent));
    image.SetTransparent(false);
    platform::TPicture icon;
    icon.SetGraphic(TGraphicKind::Icon, Filled(32, 32, Qt::red));
    icon.SetTransparent(true);
    image.SetPicture(&icon);
    // Going through true first makes the following false a real change, not a repeat of the value
    // already set above.
    image.SetTransparent(true);
    image.SetTransparent(false);
    EXPECT_TRUE(image.Picture()->Transparent()) << "an icon keeps its own switch";

    // Without a graphic nothing covers the control, so the parent has to paint it.
    image.Picture()->SetGraphic(TGraphicKind::None, QImage());
    EXPECT_FALSE(image.testAttribute(Qt::WA_OpaquePaintEvent));
}

namespace {

// An image named Spot in a skin folder.
class ShapeImageSkin : public ::testing::Test {
protected:
    // The name picks picture_Spot, mask_Spot and the [Spot] section. The starting rectangle
    // differs from those in the skins, so an untouched place can be recognised.
    void SetUp() override
    {
        image.setObjectName("Spot");
        image.setGeometry(1, 2, 30, 40);
    }
    TRirudovShapeImage image;
    SkinFolder skin;
};

} // namespace

TEST_F(ShapeImageSkin, LoadSkinTakesTheJpegBeforeTheBitmapThenTheMaskThenThePlace)
{
    // The two pictures differ in size as well as kind, so 64 x 48 proves which file was read.
    testsupport::putFile(skin.file("picture_Spot.jpg"), JpegBytes(Filled(64, 48, Qt::green)));
    skin.bmp("picture_Spot.bmp", Filled(10, 10, Qt::red));
    skin.bmp("mask_Spot.bmp", MaskImage(50, 20, Qt::white, {QRect(0, 0, 5, 5)}));
    skin.text("coord.ini", "[Spot]\nleft=7\ntop=8\nwidth=50\nheight=20\n");

    image.LoadSkin(skin.path());

    EXPECT_EQ(image.Picture()->Kind(), TGraphicKind::Jpeg);
    EXPECT_EQ(image.Picture()->Image().size(), QSize(64, 48));
    EXPECT_EQ(image.Mask()->Width(), 50);
    EXPECT_EQ(image.geometry(), QRect(7, 8, 50, 20));

    // Without picture files the picture stays.
    SkinFolder bare;
    // This folder has no coord.ini either, and loading it must still succeed.
    bare.bmp("mask_Spot.bmp", MaskImage(60, 30, Qt::white));
    image.LoadSkin(bare.path());
    EXPECT_EQ(image.Picture()->Kind(), TGraphicKind::Jpeg);
    EXPECT_EQ(image.Mask()->Width(), 60);
}

TEST_F(ShapeImageSkin, ABadPictureStopsBeforeTheMaskAndAMissingMaskBeforeThePlace)
{
    // The mask and coord.ini are good, so only the picture can stop the load.
    skin.bmp("mask_Spot.bmp", MaskImage(50, 20, Qt::white));
    skin.text("coord.ini", "[Spot]\nleft=7\n");
    testsupport::putFile(skin.file("picture_Spot.jpg"), "not a picture");

    // MessageOf gives an empty text when nothing is raised, so the check on the file name also
    // fails if the load succeeds.
    const QString error = MessageOf<platform::Exception>([&] { image.LoadSkin(skin.path()); });
    EXPECT_TRUE(error.contains(skin.file("picture_Spot.jpg"))) << error.toStdString();
    EXPECT_EQ(image.Mask()->Width(), 0) << "the mask is not touched";

    // Now the picture loads and the mask is missing. Nothing is rolled back: the new picture stays
    // although the load fails.
    QFile::remove(skin.file("picture_Spot.jpg"));
    QFile::remove(skin.file("mask_Spot.bmp"));
    skin.bmp("picture_Spot.bmp", Filled(10, 10, Qt::red));
    EXPECT_FALSE(MessageOf<platform::EFOpenError>([&] { image.LoadSkin(skin.path()); }).isEmpty());
    EXPECT_EQ(image.Picture()->Kind(), TGraphicKind::Bitmap) << "the picture loaded first stays";
    EXPECT_EQ(image.geometry(), QRect(1, 2, 30, 40)) << "the place is not read";
}

TEST_F(ShapeImageSkin, SaveSkinWritesThePictureByItsKind)
{
    std::unique_ptr<platform::TBitmap> mask(skintest::NewBitmap(MaskImage(30, 40, Qt::white)));
    image.SetMask(mask.get());
    const struct {
        TGraphicKind kind;
        bool jpg, bmp;
    } cases[] = {
        {TGraphicKind::Jpeg, true, false},
        {TGraphicKind::Bitmap, false, true},
        {TGraphicKind::Icon, false, false},
        {TGraphicKind::None, false, false},
    };
    for (const auto& c : cases) {
        // Each kind gets a fresh folder, so a file written for an earlier kind cannot satisfy a
        // check.
        SkinFolder out;
        image.Picture()->SetGraphic(c.kind, Filled(16, 16, Qt::red));
        image.SaveSkin(out.path());
        EXPECT_EQ(out.exists("picture_Spot.jpg"), c.jpg) << int(c.kind);
        EXPECT_EQ(out.exists("picture_Spot.bmp"), c.bmp) << int(c.kind);
        EXPECT_TRUE(out.exists("mask_Spot.bmp"));
        EXPECT_TRUE(out.read("coord.ini").contains("width=30"));
    }
    // What was saved loads back.
    SkinFolder round;
    // The loop ended with no graphic, so a JPEG is set again before the round trip.
    image.Picture()->SetGraphic(TGraphicKind::Jpeg, Filled(16, 16, Qt::red));
    image.SaveSkin(round.path());
    // Only the name is set. The rectangle checked at the end must therefore come from the saved
    // files.
    TRirudovShapeImage back;
    back.setObjectName("Spot");
    back.LoadSkin(round.path());
    EXPECT_EQ(back.Picture()->Kind(), TGraphicKind::Jpeg);
    EXPECT_EQ(back.geometry(), QRect(1, 2, 30, 40));
}
