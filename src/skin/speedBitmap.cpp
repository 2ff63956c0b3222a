#include "speedBitmap.h"

TSpeedBitmap::TSpeedBitmap() = default;

void TSpeedBitmap::Changed()
{
    // 1. Listeners first.
    TBitmap::Changed();
    // 2. Three bytes a pixel, rows padded to 4 bytes.
    RowStride = ((Width() * 24 + 31) / 32) * 4;
    // 3. The top row. A picture not yet at 24 bits gets its address from the
    //    notification of the conversion below; asking for a writable row of
    //    it now would only copy pixels that the conversion replaces.
    Bits = PixelFormat() == platform::TPixelFormat::pf24bit && !Empty() ? ScanLine(0) : nullptr;
    // 4. Converting notifies again, which runs these steps for the new picture.
    SetPixelFormat(platform::TPixelFormat::pf24bit);
}
