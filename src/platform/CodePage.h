#pragma once

#include <QString>

namespace platform {

// The 8-bit code page of the program's character codes is Windows-1252.

// The character that `code` (0 to 255) stands for, as Unicode text of one
// character. Empty for the codes Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D), for the control codes 0 to 31, which show nothing, and
// for any value outside 0 to 255.
QString CodePageText(int code);

} // namespace platform
