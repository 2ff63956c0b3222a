// The profile-file reader and writer on arbitrary file contents: many keys
// are read, one is written, and the file must then give back the written
// value, every other key as before, and the same bytes on a second, equal
// write.

#include <platform/store/IniFile.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <utility>
#include <vector>

namespace {

// Never a value: values end at a line break.
const QString kMissing = QStringLiteral("\n(missing)");

// Aborting, rather than returning an error, makes the fuzzer treat the input as a crash and keep
// it.
[[noreturn]] void fail(const char* what, const QString& section, const QString& key)
{
    std::fprintf(stderr, "inifile_fuzz: %s: [%s] %s\n", what, section.toUtf8().constData(), key.toUtf8().constData());
    std::abort();
}

QString folderPath()
{
    // Made on the first call and kept for the whole process, so every input overwrites the same
    // file instead of paying for a new folder.
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    return folder.path();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // The marker text keeps a file that cannot be opened from passing for an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Narrower than QChar::isSpace: a no-break space, which Latin-1 input can produce, stays part of a
// name or value.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

QString trimmed(QString text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// What reading gives back for a written value: no blanks around it, no
// pair of quotes around the whole.
QString asRead(const QString& value)
{
    const QString t = trimmed(value);
    // The length check keeps a lone quote from serving as both ends. Only one matching pair goes,
    // and blanks inside it stay: "a" in quotes gives a, while a text opening with " and closing
    // with ' is unchanged.
    if (t.size() >= 2 && (t.front() == u'"' || t.front() == u'\'') && t.back() == t.front())
        return t.mid(1, t.size() - 2);
    return t;
}

// Names and values the writer must take.
bool storable(const QString& section, const QString& key, const QString& value)
{
    const QString s = trimmed(section);
    const QString k = trimmed(key);
    for (const QString* t : {&s, &k, &value}) {
        if (t->contains(u'\n') || t->contains(u'\r'))
            return false;
    }
    // An empty section name is accepted, an empty key is not. A semicolon or opening bracket is
    // refused only at the start of a key, so a;b is storable.
    return !s.contains(u']') && !k.isEmpty() && !k.contains(u'=') && !k.startsWith(u';') && !k.startsWith(u'[');
}

bool sameName(const QString& a, const QString& b)
{
    return trimmed(a).compare(trimmed(b), Qt::CaseInsensitive) == 0;
}

QString text(const std::string& bytes, bool utf8)
{
    return utf8 ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                : QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Section and key names as they appear in the file, read roughly, and a few
// fixed ones: enough to see most of what the file holds.
std::vector<std::pair<QString, QString>> probes(const QByteArray& contents, const QString& section, const QString& key)
{
    // The names under test come first, so the limits below can never crowd them out. With at most
    // 6 sections and 8 keys, there are at most 48 pairs to read before and after the write.
    QStringList sections{section, QStringLiteral("FontList"), QString()};
    QStringList keys{key, QStringLiteral("Left")};
    for (const QByteArray& line : contents.split('\n')) {
        const QString l = QString::fromUtf8(line).remove(u'\r');
        const qsizetype open = l.indexOf(u'[');
        const qsizetype close = l.indexOf(u']');
        if (open >= 0 && close > open && sections.size() < 6)
            sections << l.mid(open + 1, close - open - 1);
        const qsizetype equals = l.indexOf(u'=');
        if (equals > 0 && keys.size() < 8)
            keys << l.left(equals);
    }
    std::vector<std::pair<QString, QString>> result;
    for (const QString& s : sections) {
        for (const QString& k : keys)
            result.emplace_back(s, k);
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The order of the Consume calls decides which bytes become which field; changing it gives
    // saved inputs a different meaning.
    FuzzedDataProvider provider(data, size);
    const bool utf8 = provider.ConsumeBool();
    const QString section = text(provider.ConsumeRandomLengthString(40), utf8);
    const QString key = text(provider.ConsumeRandomLengthString(40), utf8);
    const QString value = text(provider.ConsumeRandomLengthString(80), utf8);
    const std::vector<uint8_t> rest = provider.ConsumeRemainingBytes<uint8_t>();
    const QByteArray contents(reinterpret_cast<const char*>(rest.data()), static_cast<qsizetype>(rest.size()));

    const QString path = folderPath() + QStringLiteral("/coord.ini");
    {
        // The inner scope closes the file, flushing its buffer before the reader opens the same
        // path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
            std::abort();
    }

    platform::TIniFile ini(path);
    const auto names = probes(contents, section, key);
    std::vector<QString> before;
    for (const auto& [s, k] : names) {
        // Reading with kMissing as the default tells an absent key from an empty value. Entry i of
        // before belongs to entry i of names.
        before.push_back(ini.ReadString(s, k, kMissing));
        (void)ini.ReadInteger(s, k, 0);
    }

    bool written = true;
    // Only this exception counts as a refusal; any other escapes and ends the run as a crash.
    try {
        ini.WriteString(section, key, value);
    } catch (const platform::EIniFileException&) {
        written = false;
    }
    // Checked both ways: storable names and values must be accepted, all others refused.
    if (written != storable(section, key, value))
        fail(written ? "took a name or value it cannot give back" : "refused a name and value it can hold", section,
             key);
    if (!written) {
        if (fileBytes(path) != contents)
            fail("a refused write changed the file", section, key);
        return 0;
    }

    if (ini.ReadString(section, key, kMissing) != asRead(value))
        fail("the written value does not read back", section, key);
    for (size_t i = 0; i < names.size(); ++i) {
        const auto& [s, k] = names[i];
        // The written key may also be among the probes in another case or with blanks around it,
        // and its value may rightly change.
        if (sameName(s, section) && sameName(k, key))
            continue;
        if (ini.ReadString(s, k, kMissing) != before[i])
            fail("another key changed", s, k);
    }

    // Taken after the first write, which may alter the file; only the repeat must leave every byte
    // alone.
    const QByteArray once = fileBytes(path);
    ini.WriteString(section, key, value);
    if (fileBytes(path) != once)
        fail("writing the same value again changed the file", section, key);
    return 0;
}
