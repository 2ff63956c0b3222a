/*
 * Adds range and undefined-code checks to the table lookup, so callers get empty text instead of a
 * NUL character.
 */
#include "CodePage.h"

namespace platform {

QString CodePageText(int code)
{
    if (code < 32 || code > 255)
        return {};
    const char16_t unicode = Windows1252ToUnicode(static_cast<unsigned char>(code));
    if (unicode == 0)
        return {};
    return QString(QChar(unicode));
}

} // namespace platform
