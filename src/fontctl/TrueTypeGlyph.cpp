/*
 * Draws a small picture of two overlapping letters T pixel by pixel, the grey one first so that
 * the black one covers it where they meet.
 */
#include "TrueTypeGlyph.h"

#include <platform/graphics/Colors.h>

namespace fontctl {

QImage PrepareGlyph(const QColor& background)
{
    QImage glyph(12, 12, QImage::Format_RGB32);
    glyph.fill(background);
    DrawLetterT(glyph, 0, 0, platform::toQColor(platform::clGray));
    // A letter spans 8 by 9 pixels, so from (4, 3) it ends at (11, 11), the last pixel of the
    // image.
    DrawLetterT(glyph, 4, 3, platform::toQColor(platform::clBlack));
    return glyph;
}

void DrawLetterT(QImage& glyph, int x, int y, const QColor& color)
{
    const QRgb rgb = color.rgb();
    const auto line = [&](int x0, int y0, int x1, int y1) {
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px)
                glyph.setPixel(px, py, rgb);
    };
    line(x, y, x + 7, y);             // bar
    line(x, y, x, y + 2);             // left serif
    line(x + 7, y, x + 7, y + 2);     // right serif
    line(x + 3, y, x + 4, y + 7);     // stem, two pixels wide
    line(x + 1, y + 8, x + 5, y + 8); // foot
}

} // namespace fontctl
