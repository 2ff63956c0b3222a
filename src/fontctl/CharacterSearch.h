#pragma once

#include <QString>

#include <vector>

namespace fontctl {

// What a search of the character map finds: the characters, in code order,
// that the query names by the words of their Unicode names ("euro",
// "arrow left", "greek small alpha": each word starts a word of the name,
// in any order), by a code point ("U+2192", "2192", "0x2192", "&#8594;",
// "&#x2192;", "\u2192", "\U0001F600") or by itself (a pasted character).
// Names and code points are matched apart: the digits of a code never match
// the digits in a name, and a name word never matches a code.
std::vector<char32_t> FindCharacters(const QString& query);

// The code point a query writes in one of the code forms above, or -1.
// Bare hex digits count when there are two to six of them.
long CodePointOf(const QString& query);

} // namespace fontctl
