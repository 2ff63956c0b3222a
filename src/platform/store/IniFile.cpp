#include "IniFile.h"

#include <platform/core/CodePage.h>
#include <platform/core/Convert.h>
#include <platform/core/Files.h>

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <optional>
#include <sys/stat.h>

namespace platform {

namespace {

// A profile file larger than this is not read: skins come from outside, and
// a real one is a few kilobytes.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

enum class Encoding { Utf8, Windows1252 };

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

QByteArrayView trimmed(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(static_cast<unsigned char>(bytes[begin])))
        ++begin;
    while (end > begin && isBlank(static_cast<unsigned char>(bytes[end - 1])))
        --end;
    return bytes.sliced(begin, end - begin);
}

QString trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin].unicode()))
        ++begin;
    while (end > begin && isBlank(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

// A byte order mark inside the file is text like any other, so the decoder
// keeps it.
QStringDecoder utf8Decoder()
{
    return QStringDecoder(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

bool isValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder = utf8Decoder();
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return utf8Decoder().decode(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        // The five codes Windows-1252 leaves undefined stand for the control
        // characters of the same value, so that every byte decodes and encodes
        // back to itself and a rewrite keeps the other lines byte for byte.
        const char16_t unicode = Windows1252ToUnicode(code);
        *out++ = unicode != 0 ? unicode : char16_t(code);
    }
    return text;
}

std::optional<QByteArray> encodeCp1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            bytes.append(char(c));
            continue;
        }
        if (c >= 0x80 && c <= 0x9F) {
            // Only an undefined code stands for itself.
            if (kWindows1252HighRow[c - 0x80] != 0)
                return std::nullopt;
            bytes.append(char(c));
            continue;
        }
        const auto* found = std::find(kWindows1252HighRow.begin(), kWindows1252HighRow.end(), c);
        if (found == kWindows1252HighRow.end())
            return std::nullopt;
        bytes.append(char(0x80 + (found - kWindows1252HighRow.begin())));
    }
    return bytes;
}

// One line of the file as byte offsets: its text is [begin, end), its line
// end (CR LF, LF, CR or none at the end of the file) runs up to next.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

enum class LineKind { Blank, Comment, Section, Key, Other };

// What a line holds: a section's name, or a key's name and the offset of the
// first byte after its "=".
struct Entry {
    LineKind kind = LineKind::Other;
    QByteArrayView name;
    qsizetype afterEquals = 0;
};

// The bytes of a profile file as they are on disk. Line ends and the
// characters that give a line its meaning ("[", "]", "=", ";", blanks) are
// ASCII and never part of a multi-byte UTF-8 character, so lines are found
// and classified on the bytes, and only names and values are decoded.
class ProfileBytes {
public:
    // Reads the file; false when it exists but cannot be read whole (a
    // folder, a device, a pipe, no permission, too large).
    bool Load(const QString& fileName)
    {
        const QFileInfo info(fileName);
        if (!info.exists())
            return true;
        QFile file;
        if (!OpenRegularFile(file, fileName).isEmpty() || file.size() > kMaxFileSize)
            return false;
        QByteArray bytes = file.readAll();
        if (bytes.size() > kMaxFileSize || file.error() != QFileDevice::NoError)
            return false;
        m_bytes = std::move(bytes);
        m_bodyStart = m_bytes.startsWith(kUtf8Bom) ? kUtf8Bom.size() : 0;
        m_encoding = isValidUtf8(body()) ? Encoding::Utf8 : Encoding::Windows1252;
        return true;
    }

    const QByteArray& bytes() const { return m_bytes; }
    QByteArrayView body() const { return QByteArrayView(m_bytes).sliced(m_bodyStart); }
    qsizetype bodyStart() const { return m_bodyStart; }
    Encoding encoding() const { return m_encoding; }

    // The line that starts at `pos`; false at the end of the file.
    bool LineAt(qsizetype pos, Line& line) const
    {
        const qsizetype size = m_bytes.size();
        if (pos >= size)
            return false;
        const char* data = m_bytes.constData();
        qsizetype end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < size)
            next += (data[next] == '\r' && next + 1 < size && data[next + 1] == '\n') ? 2 : 1;
        line = {pos, end, next};
        return true;
    }

    // The file's first line end; LF when it has none.
    QByteArray LineEnd() const
    {
        Line line;
        for (qsizetype pos = m_bodyStart; LineAt(pos, line); pos = line.next) {
            if (line.next > line.end)
                return m_bytes.mid(line.end, line.next - line.end);
        }
        return QByteArray("\n");
    }

    Entry Classify(const Line& line) const
    {
        const QByteArrayView text = QByteArrayView(m_bytes).sliced(line.begin, line.end - line.begin);
        const QByteArrayView content = trimmed(text);
        if (content.isEmpty())
            return {LineKind::Blank, {}, 0};
        if (content.front() == ';')
            return {LineKind::Comment, {}, 0};
        if (content.front() == '[') {
            // "[name" without "]" is no section and is passed over.
            const qsizetype close = content.indexOf(']');
            if (close < 0)
                return {LineKind::Other, {}, 0};
            return {LineKind::Section, trimmed(content.sliced(1, close - 1)), 0};
        }
        const qsizetype equals = text.indexOf('=');
        if (equals < 0)
            return {LineKind::Other, {}, 0};
        const QByteArrayView name = trimmed(text.first(equals));
        if (name.isEmpty())
            return {LineKind::Other, {}, 0};
        return {LineKind::Key, name, line.begin + equals + 1};
    }

    bool NameIs(QByteArrayView name, const QString& wanted) const
    {
        return decode(name, m_encoding).compare(wanted, Qt::CaseInsensitive) == 0;
    }

    // The value after "=" up to the end of the line: blanks around it and a
    // pair of quotes around the whole of it dropped.
    QString Value(const Entry& entry, const Line& line) const
    {
        QByteArrayView value = trimmed(QByteArrayView(m_bytes).sliced(entry.afterEquals, line.end - entry.afterEquals));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.sliced(1, value.size() - 2);
        return decode(value, m_encoding);
    }

private:
    QByteArray m_bytes;
    qsizetype m_bodyStart = 0;
    Encoding m_encoding = Encoding::Utf8;
};

// Where a key is, or would go, in a file.
struct KeyPlace {
    bool sectionFound = false;
    bool keyFound = false;
    Line keyLine;        // the key's line, when found
    Entry keyEntry;
    Line lastContentLine; // the section's last line that is not blank or a comment
};

KeyPlace findKey(const ProfileBytes& profile, const QString& section, const QString& key)
{
    KeyPlace place;
    bool inSection = false;
    Line line;
    for (qsizetype pos = profile.bodyStart(); profile.LineAt(pos, line); pos = line.next) {
        const Entry entry = profile.Classify(line);
        if (entry.kind == LineKind::Section) {
            // Only the first section of a name counts.
            if (inSection)
                break;
            if (profile.NameIs(entry.name, section)) {
                inSection = true;
                place.sectionFound = true;
                place.lastContentLine = line;
            }
            continue;
        }
        if (!inSection || entry.kind == LineKind::Blank || entry.kind == LineKind::Comment)
            continue;
        place.lastContentLine = line;
        if (entry.kind == LineKind::Key && profile.NameIs(entry.name, key)) {
            place.keyFound = true;
            place.keyLine = line;
            place.keyEntry = entry;
            break;
        }
    }
    return place;
}

// A name or value that the file can hold and give back: no line breaks, no
// lone surrogates; a key is not empty, holds no "=" and does not start as a
// comment or a section does; a section name holds no "]".
bool storable(const QString& section, const QString& key, const QString& value)
{
    for (const QString* text : {&section, &key, &value}) {
        if (text->contains(u'\n') || text->contains(u'\r') || !QStringView(*text).isValidUtf16())
            return false;
    }
    return !section.contains(u']') && !key.isEmpty() && !key.contains(u'=') && !key.startsWith(u';')
           && !key.startsWith(u'[');
}

bool hasHighByte(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
}

// The file's bytes with [from, to) replaced by `text` in the file's encoding.
// A Windows-1252 file that cannot hold the text, or that would then read as
// UTF-8, is stored whole as UTF-8 with every line's text unchanged.
QByteArray spliced(const ProfileBytes& profile, qsizetype from, qsizetype to, const QString& text)
{
    const QByteArray& bytes = profile.bytes();
    if (profile.encoding() == Encoding::Utf8)
        return bytes.first(from) + text.toUtf8() + bytes.sliced(to);
    if (const auto encoded = encodeCp1252(text)) {
        QByteArray result = bytes.first(from) + *encoded + bytes.sliced(to);
        const QByteArrayView body = QByteArrayView(result).sliced(profile.bodyStart());
        if (!hasHighByte(body) || !isValidUtf8(body))
            return result;
    }
    const qsizetype start = profile.bodyStart();
    const QString whole = decode(QByteArrayView(bytes).sliced(start, from - start), Encoding::Windows1252) + text
                          + decode(QByteArrayView(bytes).sliced(to), Encoding::Windows1252);
    return bytes.first(start) + whole.toUtf8();
}

// The file's bytes with the key set to the value: its line changed, or a
// new line after the section's last one, or a new section at the end.
QByteArray withValue(const ProfileBytes& profile, const QString& section, const QString& key, const QString& value)
{
    const KeyPlace place = findKey(profile, section, key);
    if (place.keyFound) {
        // The key's line keeps its spelling and layout up to the value; the
        // blanks after "=" are kept only for a value without blanks of its
        // own in front, so that writing a value twice gives the same file.
        const QByteArray& bytes = profile.bytes();
        const bool valueHasBlanks = !value.isEmpty() && isBlank(value.front().unicode());
        qsizetype from = place.keyEntry.afterEquals;
        while (!valueHasBlanks && from < place.keyLine.end && isBlank(static_cast<unsigned char>(bytes[from])))
            ++from;
        return spliced(profile, from, place.keyLine.end, value);
    }
    const QString eol = QString::fromLatin1(profile.LineEnd());
    const Line& after = place.lastContentLine;
    QString lines;
    qsizetype at = profile.bytes().size();
    if (place.sectionFound) {
        at = after.next;
        if (after.next == after.end)
            lines += eol;
    } else {
        const QByteArrayView body = profile.body();
        if (!body.isEmpty() && body.back() != '\n' && body.back() != '\r')
            lines += eol;
        lines += u'[' + section + u']' + eol;
    }
    lines += key + u'=' + value + eol;
    return spliced(profile, at, at, lines);
}

// The last file read, kept while it is the same file, unchanged, on disk: a
// skin load reads a few dozen keys of one coord.ini. A write replaces the
// file (a new inode), so it is never served from here afterwards.
bool loadProfile(const QString& fileName, ProfileBytes& profile)
{
    struct Cached {
        QString fileName;
        struct stat status = {};
        ProfileBytes profile;
    };
    static Cached cache;
    struct stat status = {};
    if (::stat(QFile::encodeName(fileName).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return profile.Load(fileName);
    const auto same = [](const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
            && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
            && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    };
    if (cache.fileName == fileName && same(cache.status, status)) {
        profile = cache.profile;
        return true;
    }
    if (!profile.Load(fileName))
        return false;
    cache = {fileName, status, profile};
    return true;
}

} // namespace

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName) {}

TIniFile::~TIniFile() = default;

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    ProfileBytes profile;
    if (!loadProfile(ResolveFileCase(m_fileName), profile))
        return def;
    const KeyPlace place = findKey(profile, trimmed(section), trimmed(key));
    return place.keyFound ? profile.Value(place.keyEntry, place.keyLine) : def;
}

int32_t TIniFile::ReadInteger(const QString& section, const QString& key, int32_t def) const
{
    QString text = ReadString(section, key, QString());
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = u'$' + text.sliced(2);
    return StrToIntDef(text, def);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = trimmed(section);
    const QString keyName = trimmed(key);
    const QString fileName = ResolveFileCase(m_fileName);
    const auto fail = [this]() {
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(m_fileName));
    };

    // A file that exists but cannot be read is not replaced: its contents
    // would be lost. Nor is one that no one may write to.
    ProfileBytes profile;
    if (!storable(sectionName, keyName, value) || !profile.Load(fileName))
        fail();
    const QFileInfo info(fileName);
    if (info.exists() && !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        fail();

    const QByteArray contents = withValue(profile, sectionName, keyName, value);

    // Unbuffered, so that a short write (a full disk) shows in write()'s
    // count: a buffered QSaveFile commits a cut-off file without an error.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(contents) != contents.size()
        || !file.commit())
        fail();
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int32_t value)
{
    WriteString(section, key, IntToStr(value));
}

} // namespace platform
