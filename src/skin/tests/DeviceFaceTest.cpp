#include "BmpFiles.h"
#include "SkinTestSupport.h"

#include <platform/core/Exception.h>
#include <platform/graphics/Bitmap.h>
#include <platform/graphics/DeviceScale.h>
#include <skin/DeviceFace.h>
#include <skin/SkinFormat.h>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>

using namespace skintest;

namespace {

const QColor Fill(0, 0, 200);
const QColor Detail(250, 250, 0);

bool IsMagenta(QRgb pixel)
{
    return (pixel & 0xFFFFFF) == (Magenta.rgb() & 0xFFFFFF);
}

int Distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A 40 x 30 face of one colour with rounded corners and two holes.
QImage Face()
{
    return OutlineImage(40, 30, Fill);
}

} // namespace

// At every ratio the face has the device size, and inside the outline scaled
// the way the window's shape is scaled it shows the face's own colour: no
// magenta, and none blended into the edge by smooth scaling.
TEST(DeviceFace, FillsTheScaledOutlineWithTheFaceAndNoMagenta)
{
    const QImage normal = Face();
    const QRegion visible = VisiblePixels(normal);
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        const QImage face = TDeviceFace::Scale(normal, nullptr, ratio, platform::clFuchsia);
        ASSERT_EQ(face.size(), platform::DeviceSize(normal.size(), ratio));
        EXPECT_EQ(face.devicePixelRatio(), ratio);
        const QRegion inside = platform::ToDevicePixels(visible, ratio);
        int wrong = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const QRgb pixel = face.pixel(x, y);
                if (inside.contains(QPoint(x, y)))
                    wrong += Distance(pixel, Fill.rgb()) > 2;
                else if (ratio == int(ratio))
                    wrong += !IsMagenta(pixel); // whole ratios: exactly the outline
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The high-resolution picture gives the pixels at 2 (squares of them at 4);
// where it has magenta inside the normal outline, the normal face shows.
TEST(DeviceFace, HighResolutionPictureInsideTheNormalOutline)
{
    const QImage normal = MaskImage(20, 10, Fill, {QRect(0, 0, 4, 4)});
    QImage hiRes = MaskImage(40, 20, Detail, {QRect(0, 0, 8, 8), QRect(20, 10, 2, 2)});
    TDeviceFace face;
    face.SetHiRes(hiRes);
    ASSERT_NE(face.HiRes(normal), nullptr);

    const QImage& at2 = face.Image(normal, 2, platform::clFuchsia);
    ASSERT_EQ(at2.size(), QSize(40, 20));
    EXPECT_TRUE(IsMagenta(at2.pixel(3, 3)));
    EXPECT_EQ(at2.pixel(30, 15), Detail.rgb());
    EXPECT_EQ(at2.pixel(21, 11), Fill.rgb()); // the @2x bitmap's own hole is filled
    const QImage at4 = TDeviceFace::Scale(normal, face.HiRes(normal), 4, platform::clFuchsia);
    EXPECT_EQ(at4.pixel(60, 30), Detail.rgb());
    // At 1 the normal picture itself.
    EXPECT_EQ(face.Image(normal, 1, platform::clFuchsia).cacheKey(), normal.cacheKey());
    // Another picture does not take it.
    const QImage other = MaskImage(20, 10, Fill);
    EXPECT_EQ(face.HiRes(other), nullptr);
    EXPECT_NE(face.HiRes(normal), nullptr);
}

TEST(DeviceFace, PictureOfAnotherSizeIsNotTaken)
{
    const QImage normal = MaskImage(20, 10, Fill);
    for (const QSize size : {QSize(40, 21), QSize(20, 10), QSize(60, 30)}) {
        TDeviceFace face;
        face.SetHiRes(MaskImage(size.width(), size.height(), Detail));
        EXPECT_EQ(face.HiRes(normal), nullptr) << size.width() << "x" << size.height();
        EXPECT_EQ(face.Image(normal, 2, platform::clFuchsia).pixel(5, 5), Fill.rgb());
    }
}

// The @2x file beside a skin bitmap: read only above 1, with the checks of
// every skin bitmap; one that fails them leaves the normal bitmap as it was.
class HiResFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString normalFile = dir.filePath("mask_Btn.bmp");
    QString hiResFile = skinformat::HiResFile(normalFile);
    platform::TBitmap bitmap;
    TDeviceFace face;

    void SetUp() override
    {
        ASSERT_EQ(hiResFile, dir.filePath("mask_Btn@2x.bmp"));
        testsupport::writeFile(normalFile, testsupport::encodeBmp(MaskImage(20, 10, Fill), {}));
    }
    void WriteHiRes(const QImage& image)
    {
        testsupport::writeFile(hiResFile, testsupport::encodeBmp(image, {}));
    }
};

TEST_F(HiResFile, IsReadAtRatiosAboveOneOnly)
{
    WriteHiRes(MaskImage(40, 20, Detail));
    face.Load(normalFile, bitmap, 1);
    EXPECT_EQ(face.HiRes(bitmap.Image()), nullptr);
    face.Load(normalFile, bitmap, 1.5);
    ASSERT_NE(face.HiRes(bitmap.Image()), nullptr);
    EXPECT_EQ(face.Image(bitmap.Image(), 2, platform::clFuchsia).pixel(1, 1), Detail.rgb());
    // Without the file, nothing of the earlier one is left.
    QFile::remove(hiResFile);
    face.Load(normalFile, bitmap, 2);
    EXPECT_EQ(face.HiRes(bitmap.Image()), nullptr);
}

TEST_F(HiResFile, OfAnotherSizeIsNotUsedAndTheSkinStillLoads)
{
    WriteHiRes(MaskImage(30, 15, Detail));
    EXPECT_NO_THROW(face.Load(normalFile, bitmap, 2));
    EXPECT_EQ(bitmap.Width(), 20);
    EXPECT_EQ(face.HiRes(bitmap.Image()), nullptr);
}

TEST_F(HiResFile, ThatFailsTheChecksRaisesTheNormalErrorAndChangesNothing)
{
    platform::TBitmap before;
    before.SetImage(MaskImage(7, 7, Detail));
    QByteArray huge = testsupport::encodeBmp(MaskImage(2, 2, Detail), {});
    const qint32 side = 100000;
    std::memcpy(huge.data() + 18, &side, 4); // width
    std::memcpy(huge.data() + 22, &side, 4); // height
    const struct {
        const char* name;
        std::function<void()> make;
        bool invalidGraphic; // else a file that cannot be opened
    } cases[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(hiResFile)); }, false},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(hiResFile.toUtf8().constData(), 0644), 0); }, false},
        {"no bitmap", [&] { testsupport::writeFile(hiResFile, "not a bitmap at all"); }, true},
        {"a huge size", [&] { testsupport::writeFile(hiResFile, huge); }, true},
        {"cut short", [&] { testsupport::writeFile(hiResFile, huge.left(60)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(hiResFile).removeRecursively();
        QFile::remove(hiResFile);
        c.make();
        bitmap.Assign(&before);
        if (c.invalidGraphic)
            EXPECT_THROW(face.Load(normalFile, bitmap, 2), platform::EInvalidGraphic);
        else
            EXPECT_THROW(face.Load(normalFile, bitmap, 2), platform::EFOpenError);
        EXPECT_EQ(bitmap.Width(), 7);
        EXPECT_EQ(face.HiRes(bitmap.Image()), nullptr);
        // At 1 it is not read at all.
        EXPECT_NO_THROW(face.Load(normalFile, bitmap, 1));
        EXPECT_EQ(bitmap.Width(), 20);
    }
}
