#pragma once

#include <platform/graphics/Bitmap.h>

#include <cstdint>

// A bitmap held at 24 bits per pixel whose pixels are read and written
// straight in memory. Rows lie top to bottom: pixel (x, y) starts at
// Bits + y * RowStride + 3 * x and its bytes are blue, green, red.
class TSpeedBitmap : public platform::TBitmap {
public:
    TSpeedBitmap();

    // First byte of the top row of the 24-bit picture; none until the first
    // change, and meaningless while the picture is empty.
    uchar* Bits = nullptr;
    // Bytes from one row to the next: three a pixel, padded to a multiple of 4.
    int32_t RowStride = 0;

    // Neither checks its coordinates: 0 <= x < Width, 0 <= y < Height.
    // Copies the pixel's three bytes (blue, green, red) into `buffer`.
    void getPixel(int x, int y, uchar* buffer) const
    {
        const uchar* p = Bits + y * RowStride + 3 * x;
        buffer[0] = p[0];
        buffer[1] = p[1];
        buffer[2] = p[2];
    }
    // Stores bits 0-7, 8-15 and 16-23 of `value` as blue, green and red.
    void setPixel(int x, int y, uint32_t value)
    {
        uchar* p = Bits + y * RowStride + 3 * x;
        p[0] = uchar(value);
        p[1] = uchar(value >> 8);
        p[2] = uchar(value >> 16);
    }

protected:
    void Changed() override;
};
