/*
 * Reads the settings text line by line into sections of raw entries, looks values up, changes them
 * and writes the whole back as text. Values stay in their escaped form while stored: Decode and
 * Encode translate a single value and touch no stored state, so a caller passes what Find returns
 * to Decode and gives Set what Encode returns. Names go the other way, decoded while parsing and
 * encoded again by Serialize. The sections and their lookup indexes sit in two vectors that grow
 * together, and an index is brought up to date just before it is used.
 */
#include "SettingsText.h"

#include <algorithm>

namespace platform {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The result is a view into the same bytes, so it lives no longer than the buffer behind `s`;
// nothing but blanks gives an empty view.
QByteArrayView trimmed(QByteArrayView s)
{
    while (!s.empty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.empty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

// The -1 for a character that is no digit ends the digit loop in Decode and rejects a malformed
// escape in decodeKey.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing past U+10FFFF.
bool validUtf8(QByteArrayView s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // `more` counts the continuation bytes, `min` is the smallest code point that needs this
        // length, and `cp` starts with the low bits of the lead byte. For E2 82 AC they are 2,
        // 0x800 and 2, and the loop builds 0x20AC.
        int more = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if ((c & 0xE0) == 0xC0) {
            more = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // `end - p` counts the lead byte too: a lone C3 at the end gives 1 <= 1 and fails before
        // p[1] is read.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // C0 80 builds 0, below its minimum of 0x80, and ED A0 80 builds 0xD800; their bit
        // patterns pass the tests above, so the range has to be checked here.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

// A value is clean when its quotes pair up and it does not end in a lone
// backslash, which would continue it on the next line.
bool cleanValue(QByteArrayView value)
{
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            // Stepping over the escaped character keeps \" from counting as a quote and lets a
            // value end in a doubled backslash.
            if (++i == value.size())
                return false;
        } else if (value[i] == '"') {
            quoted = !quoted;
        }
    }
    return !quoted;
}

// Key and section names: %XX and %UXXXX stand for characters, a backslash for "/".
QString decodeKey(QByteArrayView key)
{
    QString out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (c == '\\') {
            out += u'/';
        } else if (c == '%' && i + 2 < key.size() && key[i + 1] != 'U' && hexValue(key[i + 1]) >= 0
                   && hexValue(key[i + 2]) >= 0) {
            // a%20b becomes "a b". An escape that is cut short or has a bad digit falls to the
            // last branch, which keeps the percent sign as text.
            out += QChar(char16_t(hexValue(key[i + 1]) * 16 + hexValue(key[i + 2])));
            i += 2;
        } else if (c == '%' && i + 5 < key.size() && key[i + 1] == 'U'
                   && std::all_of(key.data() + i + 2, key.data() + i + 6, [](char h) { return hexValue(h) >= 0; })) {
            char16_t v = 0;
            for (int k = 2; k < 6; ++k)
                v = char16_t(v * 16 + hexValue(key[i + k]));
            // Four digits make one UTF-16 unit, so a character beyond U+FFFF takes two escapes in
            // a row, one per surrogate.
            out += QChar(v);
            i += 5;
        } else {
            // Runs of plain bytes are decoded together, so that UTF-8 stays whole.
            qsizetype j = i + 1;
            while (j < key.size() && key[j] != '\\' && key[j] != '%')
                ++j;
            out += QString::fromUtf8(key.sliced(i, j - i));
            i = j - 1;
        }
    }
    return out;
}

// The inverse of decodeKey, one UTF-16 unit at a time: a space becomes %20, é becomes %E9 and Ω
// becomes %U03A9. Percent signs, real backslashes, brackets and equals signs are escaped as well,
// so no character of a name can be taken for the syntax of its line.
QByteArray encodeKey(const QString& key)
{
    QByteArray out;
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/')
            out += '\\';
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
                 || c == u'-' || c == u'.')
            out += char(c);
        else if (c <= 0xFF)
            out += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

// Encode replaces lone surrogates before it calls this. Each continuation byte carries six bits:
// 0xE9 becomes C3 A9.
void appendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

TSettingsText TSettingsText::Parse(QByteArrayView bytes)
{
    TSettingsText text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // A UTF-16 file is no settings file as written, but what it says can
    // still be read.
    QByteArray fromWide;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes[0] == '\xFF';
        QString wide;
        wide.reserve(bytes.size() / 2);
        // Starts past the two-byte mark; an odd byte at the end has no partner and is left out.
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const auto lo = uchar(bytes[i + (little ? 0 : 1)]);
            const auto hi = uchar(bytes[i + (little ? 1 : 0)]);
            wide += QChar(char16_t(hi << 8 | lo));
        }
        fromWide = wide.toUtf8();
        // `bytes` now views `fromWide`, which is declared outside this block so that it outlives
        // the line loop below.
        bytes = fromWide;
        text.m_clean = false;
    }

    // Keys ahead of the first section line are filed here, together with those under a written
    // [General] line.
    QString section = QStringLiteral("General");
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);

        // The encoding is checked line by line so that one damaged line does not cost the rest.
        // The CR of a CR LF pair is already cut off, so a CR found here stands inside the line.
        if (line.contains('\0') || line.contains('\r') || !validUtf8(line)) {
            text.m_clean = false;
            continue;
        }
        const QByteArrayView body = trimmed(line);
        if (body.empty() || body.front() == ';' || body.front() == '#')
            continue;
        if (body.front() == '[') {
            // An unclosed section line still names the section that follows.
            const bool closed = body.size() >= 2 && body.back() == ']';
            if (!closed)
                text.m_clean = false;
            // [Main] has 6 bytes and gives the 4 after the bracket; [Main without its end has 5
            // and gives the same 4.
            section = decodeKey(trimmed(body.sliced(1, body.size() - (closed ? 2 : 1))));
            // Registering the section now keeps the order of the headers even when no key follows.
            // A repeated header finds the existing section, and its keys join the earlier ones.
            text.SectionNamed(section);
            continue;
        }
        const qsizetype eq = body.indexOf('=');
        const QByteArrayView key = eq < 0 ? QByteArrayView() : trimmed(body.first(eq));
        // Without an equals sign `eq` is -1 and `key` is empty, so the first test settles it. The
        // first equals sign divides the line; later ones belong to the value.
        if (key.empty() || !cleanValue(body.sliced(eq + 1))) {
            text.m_clean = false;
            continue;
        }
        // Append keeps repeated keys and needs no index while parsing. Blanks after the equals
        // sign stay in the raw value, where Decode skips them.
        text.Append(section, decodeKey(key), body.sliced(eq + 1).toByteArray());
    }
    return text;
}

// Finds the section by its exact decoded name or adds it at the end. A section has the same
// position in m_sections and m_indexes, and m_sectionIndex stores that position, so all three are
// extended together. Adding another section may move the vector and end the life of the returned
// reference.
TSettingsText::Section& TSettingsText::SectionNamed(const QString& name)
{
    const auto it = m_sectionIndex.constFind(name);
    if (it != m_sectionIndex.cend())
        return m_sections[*it];
    m_sectionIndex.insert(name, m_sections.size());
    m_sections.push_back({name, {}});
    m_indexes.emplace_back();
    return m_sections.back();
}

// Catches up with entries added since the last call: with five entries and `upTo` at 3 it inserts
// places 3 and 4. Inserting an equal key replaces its place, which is how the last duplicate wins.
// This changes m_indexes although the method is const, so concurrent lookups need a lock around
// them.
TSettingsText::Index& TSettingsText::Indexed(size_t section) const
{
    Index& index = m_indexes[section];
    const std::vector<Entry>& entries = m_sections[section].entries;
    for (; index.upTo < entries.size(); ++index.upTo)
        index.places.insert(entries[index.upTo].key, index.upTo);
    return index;
}

// The pointer leads into the stored entries, so a later Set or Append may leave it dangling.
const QByteArray* TSettingsText::Find(const QString& section, const QString& key) const
{
    const auto s = m_sectionIndex.constFind(section);
    if (s == m_sectionIndex.cend())
        return nullptr;
    const Index& index = Indexed(*s);
    const auto e = index.places.constFind(key);
    return e == index.places.cend() ? nullptr : &m_sections[*s].entries[*e].raw;
}

// `raw` is written out as it stands, so it must have the form Encode returns; a bare newline in it
// would split the line.
void TSettingsText::Set(const QString& section, const QString& key, QByteArray raw)
{
    Section& s = SectionNamed(section);
    Index& index = Indexed(size_t(&s - m_sections.data()));
    const auto it = index.places.constFind(key);
    if (it != index.places.cend()) {
        s.entries[*it].raw = std::move(raw);
        return;
    }
    // The index is left one entry behind; the next Indexed call picks the new one up.
    s.entries.push_back({key, std::move(raw)});
}

void TSettingsText::Append(const QString& section, const QString& key, QByteArray raw)
{
    SectionNamed(section).entries.push_back({key, std::move(raw)});
}

QByteArray TSettingsText::Serialize(std::vector<std::pair<qsizetype, QString>>* lineEnds) const
{
    QByteArray out;
    qsizetype size = 0;
    for (const Section& s : m_sections)
        for (const Entry& e : s.entries)
            size += e.key.size() + e.raw.size() + 2;
    out.reserve(size + 64 * qsizetype(m_sections.size()));
    for (const Section& s : m_sections) {
        // A section without keys gets no header, so it is gone once this text is parsed again.
        if (s.entries.empty())
            continue;
        if (!out.isEmpty())
            out += '\n';
        out += '[' + encodeKey(s.name) + "]\n";
        std::vector<const Entry*> sorted;
        sorted.reserve(s.entries.size());
        for (const Entry& e : s.entries)
            sorted.push_back(&e);
        // A file this program wrote is in order already: checking costs one
        // pass. The sort keeps the file order of equal keys, so the last of
        // them, the one that counts, ends each run.
        const auto byKey = [](const Entry* a, const Entry* b) { return a->key < b->key; };
        if (!std::is_sorted(sorted.begin(), sorted.end(), byKey))
            std::stable_sort(sorted.begin(), sorted.end(), byKey);
        for (size_t i = 0; i < sorted.size(); ++i) {
            const Entry* e = sorted[i];
            // Entries k=1, a=2, k=3 sort to a=2, k=1, k=3; k=1 is skipped because an equal key
            // follows it.
            if (i + 1 < sorted.size() && sorted[i + 1]->key == e->key)
                continue;
            out += encodeKey(e->key) + '=' + e->raw + '\n';
            // Offsets count from the start of the whole text: [s] and k=1 on two lines give 8 for
            // k, so a write that stopped after 6 bytes stopped inside that value.
            if (lineEnds)
                lineEnds->emplace_back(out.size(), e->key);
        }
    }
    return out;
}

std::optional<QString> TSettingsText::Decode(QByteArrayView raw)
{
    QString out;
    out.reserve(raw.size());
    bool list = false;
    bool quoted = false;
    bool valueQuoted = false;
    qsizetype chopLimit = 0; // trailing blanks after this are dropped, unless quoted
    qsizetype i = 0;
    // Runs at the start and after each closing quote, so "a" "b" reads as ab.
    const auto skipBlanks = [&] {
        while (i < raw.size() && isBlank(raw[i]))
            ++i;
        chopLimit = out.size();
    };
    // Blanks before chopLimit came from an escape or precede one, and they stay.
    const auto chopTrailing = [&] {
        if (valueQuoted)
            return;
        qsizetype n = out.size();
        while (n > chopLimit && (out[n - 1] == u' ' || out[n - 1] == u'\t'))
            --n;
        out.truncate(n);
    };

    skipBlanks();
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\\') {
            if (++i == raw.size())
                break;
            const char e = raw[i++];
            static constexpr char kPlain[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'},  {'n', '\n'},
                                                 {'r', '\r'}, {'t', '\t'}, {'v', '\v'},  {'"', '"'},
                                                 {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            const auto* hit = std::find_if(std::begin(kPlain), std::end(kPlain), [e](const char(&p)[2]) { return p[0] == e; });
            if (hit != std::end(kPlain)) {
                out += QLatin1Char(hit[0][1]);
            } else if (e == 'x' || (e >= '0' && e <= '7')) {
                // \x and hexadecimal digits, or octal digits: one UTF-16 unit.
                const int base = e == 'x' ? 16 : 8;
                // The first octal digit is already in `e` and seeds the value. \x has no digit
                // yet, and a bare \x adds nothing.
                char16_t value = e == 'x' ? 0 : char16_t(e - '0');
                bool any = e != 'x';
                // The number of digits is not limited: \x41 is A, but \x412 is the single unit
                // 0x412. Encode has to allow for this.
                while (i < raw.size()) {
                    const int d = hexValue(raw[i]);
                    if (d < 0 || d >= base)
                        break;
                    value = char16_t(value * base + d);
                    any = true;
                    ++i;
                }
                if (any)
                    out += QChar(value);
            }
            // Any other escaped character is dropped.
            chopLimit = out.size();
        } else if (c == '"') {
            ++i;
            valueQuoted = true;
            quoted = !quoted;
            if (!quoted)
                skipBlanks();
        } else if (c == ',' && !quoted) {
            // A comma outside quotes makes a list: no string value.
            list = true;
            break;
        } else {
            // The stop characters are ASCII and so never occur within a multi-byte UTF-8
            // character. A quoted comma arrives here as the first byte of a run.
            qsizetype j = i + 1;
            while (j < raw.size() && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',')
                ++j;
            out += QString::fromUtf8(raw.sliced(i, j - i));
            i = j;
        }
    }
    if (list)
        return std::nullopt;
    chopTrailing();

    // Typed values carry an "@" form; "@@" stands for a text beginning with "@".
    if (out.startsWith(u'@')) {
        if (out.endsWith(u')')) {
            // Cuts the eight characters of the prefix and the closing bracket.
            if (out.startsWith(u"@String("))
                return out.sliced(8).chopped(1);
            for (const char16_t* typed : {u"@ByteArray(", u"@Variant(", u"@DateTime(", u"@Rect(", u"@Size(", u"@Point("})
                if (out.startsWith(QStringView(typed)))
                    return std::nullopt;
            if (out == u"@Invalid()")
                return std::nullopt;
        }
        if (out.startsWith(u"@@"))
            return out.sliced(1);
    }
    return out;
}

QByteArray TSettingsText::Encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 2 + 3);
    bool needsQuotes = false;
    bool escapeNextIfHex = false;
    // A text with a NUL in it is stored in the typed string form, as the
    // earlier writer did; one that begins with "@" gets a second one.
    const bool typed = text.contains(QChar::Null);
    if (typed)
        out += "@String(";
    else if (text.startsWith(u'@'))
        out += '@';
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t cp = text[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(char16_t(cp), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(cp)) {
            cp = 0xFFFD;
        }
        // Decode takes a bare comma for a list, so a,b has to be stored in quotes.
        if (cp == ';' || cp == ',' || cp == '=')
            needsQuotes = true;
        // A digit right after a numeric escape would be read as part of it.
        if (escapeNextIfHex && cp < 0x80 && hexValue(char(cp)) >= 0) {
            // The flag stays set, because this is a numeric escape again. NUL followed by 12
            // becomes \0\x31\x32; written as \012 it would read back as a newline.
            out += "\\x" + QByteArray::number(uint(cp), 16);
            continue;
        }
        escapeNextIfHex = false;
        switch (cp) {
        case '\0':
            out += "\\0";
            escapeNextIfHex = true;
            break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(cp);
            break;
        default:
            if (cp <= 0x1F) {
                out += "\\x" + QByteArray::number(uint(cp), 16);
                escapeNextIfHex = true;
            } else {
                appendUtf8(out, cp);
            }
        }
    }
    if (typed)
        out += ')';
    // Parse trims the line and Decode skips leading blanks, so a space at either end survives only
    // in quotes. Tabs are already written as \t.
    if (needsQuotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' '))) {
        out.prepend('"');
        out += '"';
    }
    return out;
}

} // namespace platform
