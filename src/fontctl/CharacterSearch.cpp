/*
 * Interprets a search text in up to three ways, as literal characters, as a code point and as
 * words of character names, and merges the results into one sorted list without duplicates. Text
 * of several characters with a non-ASCII one among them is taken literally only.
 */
#include "CharacterSearch.h"

#include <platform/fonts/CharacterNameIndex.h>

#include <QRegularExpression>
#include <algorithm>

namespace fontctl {

long CodePointOf(const QString& query)
{
    static const QRegularExpression hex(QStringLiteral(
        R"(^(?:U\+|0X|\\U|\\X\{|&#X)?([0-9A-F]{1,8})(?:\}|;)?$)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression decimal(QStringLiteral(R"(^&#([0-9]{1,7});?$)"));
    const QString text = query.trimmed();
    bool ok = false;
    long code = -1;
    if (const auto m = decimal.match(text); m.hasMatch()) {
        code = m.captured(1).toLong(&ok, 10);
    } else if (const auto h = hex.match(text); h.hasMatch()) {
        // Without a prefix, two to six digits: one letter is a name's word.
        const bool bare = h.capturedStart(1) == 0;
        // So "e" is no code, while "add" is 0xADD here and can still match names in
        // FindCharacters.
        if (bare && (h.capturedLength(1) < 2 || h.capturedLength(1) > 6))
            return -1;
        // "&#x2192" and "\x{2192}" close as they open.
        const QString prefix = text.left(h.capturedStart(1)).toUpper();
        const QString suffix = text.mid(h.capturedEnd(1));
        if ((prefix == QLatin1String("\\X{")) != (suffix == QLatin1String("}")) || (suffix == u';' && prefix != QLatin1String("&#X")))
            return -1;
        code = h.captured(1).toLong(&ok, 16);
    }
    // ok stays false when neither pattern matched or the number overflowed. Surrogates are refused
    // too, so "dead" yields -1.
    if (!ok || code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return -1;
    return code;
}

std::vector<char32_t> FindCharacters(const QString& query)
{
    const QString text = query.trimmed();
    std::vector<char32_t> found;
    if (text.isEmpty())
        return found;
    const QList<uint> characters = text.toUcs4();
    const bool pasted = characters.size() == 1
                        || std::any_of(characters.begin(), characters.end(), [](uint c) { return c > 0x7F; });
    if (pasted) {
        // Pasted text: its characters, spaces aside; names are ASCII.
        for (uint c : characters)
            if (!QChar::isSpace(c))
                found.push_back(c);
    }
    // A single character takes both routes: "a" finds itself and is also looked up as a name word.
    if (!pasted || characters.size() == 1) {
        if (const long code = CodePointOf(text); code >= 0)
            found.push_back(static_cast<char32_t>(code));
        const std::vector<char32_t> named =
            platform::CharacterNameIndex::Find(text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts));
        found.insert(found.end(), named.begin(), named.end());
    }
    // unique drops only adjacent equals, so the sort must come first; a character may be found
    // both by itself and by name.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace fontctl
