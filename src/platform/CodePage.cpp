#include "CodePage.h"

#include <array>

namespace platform {

namespace {

// Codes 0x80 to 0x9F, where Windows-1252 differs from Latin-1; 0 marks the
// codes it leaves undefined. Every other code is its own Unicode value.
constexpr std::array<char16_t, 32> kHighControlRow = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98-9F
};

} // namespace

QString CodePageText(int code)
{
    if (code < 32 || code > 255)
        return {};
    char16_t unicode = static_cast<char16_t>(code);
    if (code >= 0x80 && code <= 0x9F)
        unicode = kHighControlRow[code - 0x80];
    if (unicode == 0)
        return {};
    return QString(QChar(unicode));
}

} // namespace platform
