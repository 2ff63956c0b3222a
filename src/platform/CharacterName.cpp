/*
 * Asks ICU for a character's name, and for its alias only when the first answer is empty.
 */
#include "CharacterName.h"

#include <unicode/uchar.h>

namespace platform {

namespace {

QString NameOf(char32_t code, UCharNameChoice choice)
{
    char buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_charName(static_cast<UChar32>(code), choice, buffer,
                                      sizeof buffer, &status);
    // A nameless character gives length 0 without an error; a name too long for the buffer gives a
    // failure.
    if (U_FAILURE(status) || length <= 0)
        return {};
    return QString::fromLatin1(buffer, length);
}

} // namespace

QString CharacterName(char32_t code)
{
    const QString name = NameOf(code, U_UNICODE_CHAR_NAME);
    return name.isEmpty() ? NameOf(code, U_CHAR_NAME_ALIAS) : name;
}

} // namespace platform
