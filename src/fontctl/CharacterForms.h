#pragma once

#include <QString>

namespace fontctl {

// The forms in which a character is handed out.

// The character itself as text.
QString CharacterText(char32_t code);
// "U+20AC", at least four hex digits.
QString CodePointText(char32_t code);
// "&euro;" where HTML names the character, else "&#x20AC;".
QString HtmlEntityText(char32_t code);
// "\u20AC", and "\U0001F600" beyond the first plane.
QString EscapeText(char32_t code);

} // namespace fontctl
