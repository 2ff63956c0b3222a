/*
 * ICU fills a fixed buffer; a failure, such as a name too long for it, or a zero length gives an
 * empty string.
 */
#include "CharacterName.h"

#include <unicode/uchar.h>

namespace platform {

QString CharacterName(char32_t code)
{
    char buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_charName(static_cast<UChar32>(code), U_UNICODE_CHAR_NAME, buffer,
                                      sizeof buffer, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    return QString::fromLatin1(buffer, length);
}

} // namespace platform
