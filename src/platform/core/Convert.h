#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

// Text to 32-bit integer: leading blanks, an optional sign, then decimal
// digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X". Nothing may
// follow the number. Hexadecimal values take all 32 bits ("$FFFFFFFF" is -1).
std::optional<int32_t> TryStrToInt(const QString& text);

// As TryStrToInt; raises EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(const QString& text);

// As TryStrToInt, with `fallback` for text that is no integer.
int32_t StrToIntDef(const QString& text, int32_t fallback);

// Decimal text: optional minus sign and digits, no plus sign, no leading zeros.
QString IntToStr(int64_t value);

// Upper-case hexadecimal of the 32-bit value, padded with zeros to `digits`.
QString IntToHex(uint32_t value, int digits);

} // namespace platform
