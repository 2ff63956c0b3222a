#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

namespace {

QColor systemQColor(int index)
{
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 2: return pal.color(QPalette::Active, QPalette::Highlight);
    case 5: return pal.color(QPalette::Base);
    case 8: return pal.color(QPalette::Text);
    case 9: return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);
    case 18: return pal.color(QPalette::ButtonText);
    default: return pal.color(QPalette::Window);
    }
}

} // namespace

TColor ColorToRGB(TColor color)
{
    if (static_cast<uint32_t>(color) & 0x80000000u)
        return fromQColor(systemQColor(static_cast<int>(color & 0xFF)));
    // Any other value is returned as it is: one with another top byte set
    // then equals no plain RGB colour.
    return color;
}

QColor toQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor fromQColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

} // namespace platform
