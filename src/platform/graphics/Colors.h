#pragma once

#include <QColor>
#include <cstdint>

namespace platform {

// A colour value: red in the low byte, then green, then blue. Values with the
// high byte 0x80 name a system colour, resolved from the application palette.
using TColor = int32_t;

constexpr TColor RGB(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clFuchsia = RGB(255, 0, 255);

constexpr TColor systemColor(int index) { return static_cast<TColor>(0x80000000u | unsigned(index)); }
constexpr TColor clActiveCaption = systemColor(2);
constexpr TColor clWindow = systemColor(5);
constexpr TColor clWindowText = systemColor(8);
constexpr TColor clCaptionText = systemColor(9);
constexpr TColor clHighlight = systemColor(13);
constexpr TColor clHighlightText = systemColor(14);
constexpr TColor clBtnFace = systemColor(15);
constexpr TColor clBtnText = systemColor(18);

// The plain RGB value of a colour: system colours resolved, every other value
// unchanged.
TColor ColorToRGB(TColor color);

QColor toQColor(TColor color);
TColor fromQColor(const QColor& color);

} // namespace platform
