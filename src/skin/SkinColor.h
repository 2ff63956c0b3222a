#pragma once

#include <platform/graphics/Colors.h>

#include <QString>

// The colour texts of coord.ini, read as the main window reads them.
namespace skincolor {

// "r,g,b" (decimal, red first) to a colour with red in the low byte: red is
// the number before the first comma, green the one before the last, blue
// the one after it. Raises platform::EConvertError for a piece that is not
// an integer.
platform::TColor FromText(const QString& text);

// Six hexadecimal digits, two each for red, green and blue, to a colour
// with red in the low byte. Raises platform::EConvertError when a pair is
// not a hexadecimal number.
platform::TColor FromHex(const QString& text);

// `count` characters from the 1-based position `from` (count < 1: the rest);
// empty unless `from` lies within the text.
QString SubStr(const QString& text, int from, int count);

} // namespace skincolor
