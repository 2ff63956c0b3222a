/*
 * Runs pictures through real files in a temporary folder that each test gets afresh. Sample images
 * are encoded by Qt's own JPEG writer, not by the class under test, and most of the broken files
 * are made by cutting or altering those bytes. Load errors are caught and turned into text, so one
 * table can pair each broken input with the message it must give. A picture that fails to load has
 * to keep the image it held before.
 */
#include <platform/graphics/Bitmap.h>
#include <platform/graphics/Picture.h>

#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;
using testsupport::putFile;

namespace {

// Red rises with x, green with y, and blue switches between 20 and 200 every 8 columns, so a
// shifted or mirrored copy differs. At width 64, x = 30 gives red 30 * 255 / 64 = 119.
QImage Stripes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x / 8) % 2 ? 200 : 20));
    return image;
}

QByteArray Jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// The first frame header's height and width set to other values.
QByteArray WithClaimedSize(QByteArray jpeg, int w, int h)
{
    // Two marker bytes, two of length and one of precision come first, so height sits at offset 5
    // and width at 7, high byte first: 60000 is 0xEA60, stored as EA 60.
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    EXPECT_GT(sof, 0);
    jpeg[sof + 5] = char(h >> 8);
    jpeg[sof + 6] = char(h & 0xFF);
    jpeg[sof + 7] = char(w >> 8);
    jpeg[sof + 8] = char(w & 0xFF);
    return jpeg;
}

// An empty result means that nothing was thrown; exceptions of other types pass through and fail
// the test.
QString ErrorOf(TPicture& picture, const QString& path)
{
    try {
        picture.LoadFromFile(path);
    } catch (const Exception& e) {
        return e.message();
    }
    return QString();
}

class PictureTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PictureTest, LoadsAndSavesEachKindByExtension)
{
    const QImage image = Stripes(64, 40);
    // Stored as a.JPG but loaded as a.jpg, so where file names are case-sensitive the load must
    // find the other spelling.
    putFile(file("a.JPG"), Jpeg(image));
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };

    picture.LoadFromFile(file("a.jpg")); // the extension in any case
    EXPECT_EQ(picture.Kind(), TGraphicKind::Jpeg);
    EXPECT_EQ(picture.Image().size(), QSize(64, 40));
    EXPECT_EQ(changes, 1);

    picture.SaveToFile(file("b.jpg"));
    TPicture again;
    again.LoadFromFile(file("b.jpg"));
    EXPECT_EQ(again.Kind(), TGraphicKind::Jpeg);
    // JPEG loses detail, so the red value 119 may come back up to 12 off. The bitmap round trip
    // below must match exactly.
    EXPECT_LE(std::abs(qRed(again.Image().pixel(30, 20)) - qRed(image.pixel(30, 20))), 12);

    picture.SetGraphic(TGraphicKind::Bitmap, image);
    picture.SaveToFile(file("c.bmp"));
    TBitmap bitmap;
    bitmap.LoadFromFile(file("c.bmp"));
    EXPECT_EQ(bitmap.Image().convertToFormat(QImage::Format_RGB32), image);
    again.LoadFromFile(file("c.bmp"));
    EXPECT_EQ(again.Kind(), TGraphicKind::Bitmap);
}

TEST_F(PictureTest, BadFilesFailWithTheirNameAndLeaveThePictureAlone)
{
    const QByteArray good = Jpeg(Stripes(64, 40));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"cut.jpg", good.left(good.size() / 2), "is not valid: the file is cut off"},
        {"noise.jpg", QByteArray(5000, '\x5A'), "is not valid: the file is cut off or is no JPEG file"},
        {"huge.jpg", WithClaimedSize(good, 60000, 60000), "is not valid: it claims 60000 x 60000 pixels"},
        {"wide.jpg", WithClaimedSize(good, 16000, 16000), "is not valid: it claims 16000 x 16000 pixels"},
        {"garbled.jpg", good.left(700) + QByteArray(good.size() - 700, '\x00') + "\xFF\xD9", "is not valid"},
        {"lying.bmp", QByteArray("BM") + QByteArray(60, '\xFF'), "is not valid"},
        {"picture.gif", "GIF89a", "Unknown picture file extension (.gif)"},
    };
    TPicture picture;
    // An 8 x 8 image matches none of the 64 x 40 files, so even a partly applied load would show
    // in the checks after each case.
    picture.SetGraphic(TGraphicKind::Bitmap, Stripes(8, 8));
    for (const auto& c : cases) {
        putFile(file(c.name), c.bytes);
        const QString error = ErrorOf(picture, file(c.name));
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.says))) << c.name << ": " << error.toStdString();
        // The unknown extension message is not required to hold the path.
        if (!QByteArray(c.name).endsWith(".gif")) {
            EXPECT_TRUE(error.contains(file(c.name))) << c.name << ": " << error.toStdString();
        }
        EXPECT_EQ(picture.Kind(), TGraphicKind::Bitmap) << c.name;
        EXPECT_EQ(picture.Image().size(), QSize(8, 8)) << c.name;
    }
    EXPECT_TRUE(ErrorOf(picture, file("missing.jpg")).startsWith("Cannot open file"));
    // Neither a pipe (no writer ever comes) nor a device (no end) is read.
    ASSERT_EQ(mkfifo(file("pipe.jpg").toUtf8().constData(), 0644), 0);
    // The name ends in .jpg but leads to an endless device, so the extension alone cannot decide
    // whether to read.
    ASSERT_TRUE(QFile::link("/dev/zero", file("zero.jpg")));
    for (const char* name : {"pipe.jpg", "zero.jpg"}) {
        EXPECT_EQ(ErrorOf(picture, file(name)),
                  QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(file(name)));
    }
}

TEST_F(PictureTest, ATransparentBitmapLeavesOutItsBottomLeftColour)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    image.setPixel(1, 0, qRgb(10, 20, 30));
    TPicture picture;
    picture.SetGraphic(TGraphicKind::Bitmap, image);
    EXPECT_EQ(qAlpha(picture.DrawImage().pixel(0, 0)), 255);
    picture.SetTransparent(true);
    EXPECT_TRUE(picture.DrawsTransparent());
    EXPECT_EQ(qAlpha(picture.DrawImage().pixel(0, 0)), 0);
    // qRgb sets alpha to 255, so this also proves that the other colour stays opaque.
    EXPECT_EQ(picture.DrawImage().pixel(1, 0), qRgb(10, 20, 30));
    // A JPEG image has no transparent colour.
    picture.SetGraphic(TGraphicKind::Jpeg, image);
    EXPECT_FALSE(picture.DrawsTransparent());
    EXPECT_EQ(qAlpha(picture.DrawImage().pixel(0, 0)), 255);
}
