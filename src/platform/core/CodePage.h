#pragma once

#include <QString>

#include <array>

namespace platform {

// The 8-bit code page of the program's character codes is Windows-1252.

// Codes 0x80 to 0x9F, where Windows-1252 differs from Latin-1; 0 marks the
// codes it leaves undefined. Every other code is its own Unicode value.
inline constexpr std::array<char16_t, 32> kWindows1252HighRow = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98-9F
};

// The Unicode value of a Windows-1252 code; 0 for the undefined ones.
constexpr char16_t Windows1252ToUnicode(unsigned char code)
{
    return code >= 0x80 && code <= 0x9F ? kWindows1252HighRow[code - 0x80] : char16_t(code);
}

// The character that `code` (0 to 255) stands for, as Unicode text of one
// character. Empty for the codes Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D), for the control codes 0 to 31, which show nothing, and
// for any value outside 0 to 255.
QString CodePageText(int code);

} // namespace platform
