/*
 * Checks the memory layout of TSpeedBitmap through its raw pointers, its pixel calls and the
 * QImage it yields. Each test builds its own bitmap, so they share no state and can run in any
 * order. Sizing or assigning comes before any pixel access, since Bits is null until there is a
 * picture.
 */
#include <skin/speedBitmap.h>

#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(SpeedBitmapTest, RowStrideIsThreeBytesAPixelPaddedToFour)
{
    // Width 5 needs 15 bytes and is padded to 16, while width 4 needs exactly 12 and gets no
    // padding.
    const std::pair<int, int> cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {16, 48}, {17, 52}};
    for (auto [width, stride] : cases) {
        TSpeedBitmap b;
        b.SetWidth(width);
        b.SetHeight(2);
        EXPECT_EQ(b.RowStride, stride) << "width " << width;
        // The signed difference also proves that row 1 lies after row 0 in memory.
        EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), stride) << "width " << width;
    }
}

TEST(SpeedBitmapTest, BitsAddressTheTwentyFourBitPictureTopDown)
{
    QImage source(7, 4, QImage::Format_RGB32);
    // Red follows x and green follows y, so every pixel is unique and a swapped channel, row or
    // column shows.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            source.setPixel(x, y, qRgb(x * 30, y * 60, x + y));
    platform::TBitmap picture;
    picture.SetImage(source);

    TSpeedBitmap b;
    EXPECT_EQ(b.Bits, nullptr);
    b.Assign(&picture);
    EXPECT_EQ(b.PixelFormat(), platform::TPixelFormat::pf24bit);
    EXPECT_EQ(picture.PixelFormat(), platform::TPixelFormat::pfDevice); // the source keeps its format
    ASSERT_EQ(b.Bits, b.ScanLine(0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) {
            const uchar* p = b.Bits + y * b.RowStride + 3 * x;
            ASSERT_EQ(qRgb(p[2], p[1], p[0]), source.pixel(x, y)) << x << "," << y;
        }

    b.SetWidth(30); // a new picture: Bits and RowStride follow it
    EXPECT_EQ(b.Bits, b.ScanLine(0));
    // 30 pixels take 90 bytes, padded to 92.
    EXPECT_EQ(b.RowStride, 92);

    b.Assign(nullptr);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Bits, nullptr);
}

TEST(SpeedBitmapTest, SetPixelStoresTheLowThreeBytesBlueFirst)
{
    TSpeedBitmap b;
    b.SetWidth(3);
    b.SetHeight(2);
    // Black neighbours expose a four-byte store, which would spill 0xAA into the blue byte of
    // pixel 2.
    b.setPixel(0, 1, 0);
    b.setPixel(2, 1, 0);
    b.setPixel(1, 1, 0xAA112233); // the top byte is ignored
    uchar px[3];
    b.getPixel(1, 1, px);
    EXPECT_EQ(px[0], 0x33);
    EXPECT_EQ(px[1], 0x22);
    EXPECT_EQ(px[2], 0x11);
    EXPECT_EQ(b.Image().pixel(1, 1), qRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(b.Image().pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(b.Image().pixel(2, 1), qRgb(0, 0, 0)); // neighbours untouched
    // Row 0 is never written, so it still has the white a new picture starts with.
    EXPECT_EQ(b.Image().pixel(1, 0), qRgb(255, 255, 255));
}

} // namespace
