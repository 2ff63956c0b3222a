#include "SkinColor.h"

#include <platform/core/Convert.h>

#include <cstdint>

namespace skincolor {

platform::TColor FromText(const QString& text)
{
    // 1. Nothing read yet.
    QString piece;
    int commas = 0;
    int red = 0;
    int green = 0;
    // 2. Red before the first comma, green before each later one.
    for (const QChar c : text) {
        if (c != u',') {
            piece += c;
            continue;
        }
        ++commas;
        if (commas == 1)
            red = platform::StrToInt(piece);
        else
            green = platform::StrToInt(piece);
        piece.clear();
    }
    // 3. Blue after the last comma.
    const int blue = platform::StrToInt(piece);
    // 4. At least two digits each; a negative value shows its 32-bit form.
    const auto hex = [](int v) { return platform::IntToHex(static_cast<uint32_t>(v), 2); };
    // 5. The joined digits as a colour.
    return FromHex(hex(red) + hex(green) + hex(blue));
}

platform::TColor FromHex(const QString& text)
{
    // 1. Each pair as a hexadecimal number: blue, then green, then red.
    const int blue = platform::StrToInt(QLatin1Char('$') + SubStr(text, 5, 2));
    const int green = platform::StrToInt(QLatin1Char('$') + SubStr(text, 3, 2));
    const int red = platform::StrToInt(QLatin1Char('$') + SubStr(text, 1, 2));
    // 2. Red in the lowest byte.
    return red + 256 * green + 65536 * blue;
}

QString SubStr(const QString& text, int from, int count)
{
    // 1. Empty unless the start lies within the text.
    QString result;
    // 2. `count` characters from the 1-based `from`; all the rest when it is below 1.
    if (from >= 1 && text.size() >= from) {
        if (count < 1)
            count = int(text.size());
        result = text.mid(from - 1, count);
    }
    return result;
}

} // namespace skincolor
