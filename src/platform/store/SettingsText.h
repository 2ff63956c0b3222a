#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace platform {

// The text form of the per-user settings file: INI lines of `[section]` and
// `key=value`, UTF-8, with the quoting and backslash escapes that earlier
// versions of the program wrote, so that their files read the same.
//
// Reading is strict: a file is clean only when it is valid UTF-8 (a leading
// UTF-8 byte-order mark is dropped), holds no NUL byte and only blank,
// comment (";" or "#"), section and key=value lines, each value with
// balanced quotes and no line continuation. A file that is not clean still
// gives every line that is clean on its own; nothing of a bad line is taken,
// so a damaged line never swallows its neighbours.
class TSettingsText {
public:
    struct Entry {
        QString key;
        QByteArray raw; // the value as it stands in the file, escapes and quotes kept
    };
    struct Section {
        QString name;
        // In file order. A key the file holds twice has two entries; the
        // later one counts.
        std::vector<Entry> entries;
    };

    // Parses `bytes`; `clean` tells whether every byte was accounted for.
    static TSettingsText Parse(QByteArrayView bytes);

    bool Clean() const { return m_clean; }
    // The raw value of section/key, or nullptr.
    const QByteArray* Find(const QString& section, const QString& key) const;
    // Sets the raw value, adding the key (and the section) when missing.
    // Finding and setting cost about the same at any number of keys, so a
    // file is read and written in time linear in its size.
    void Set(const QString& section, const QString& key, QByteArray raw);
    // Adds an entry as the file holds it, a repeated key included.
    void Append(const QString& section, const QString& key, QByteArray raw);

    // The file: sections in order, each one's keys sorted, a blank line
    // between sections. `lineEnds` receives, for each key line, the offset
    // just past it and its key, so that a failed write can name its value.
    QByteArray Serialize(std::vector<std::pair<qsizetype, QString>>* lineEnds = nullptr) const;

    // The text a raw value stands for; nullopt when it is no plain string (a
    // comma list, or a typed form such as @Variant(...) or @ByteArray(...)).
    // Costs time linear in the value's length.
    static std::optional<QString> Decode(QByteArrayView raw);
    // The raw form of a text, read back by Decode as the same text; a lone
    // surrogate, which UTF-8 cannot hold, becomes U+FFFD.
    static QByteArray Encode(const QString& text);

private:
    // Each section's keys, indexed when the section is first looked into:
    // the sections of other programs are read and written back without
    // ever being indexed.
    struct Index {
        QHash<QString, size_t> places; // key → its last entry
        size_t upTo = 0;               // entries indexed so far
    };

    Section& SectionNamed(const QString& name);
    Index& Indexed(size_t section) const;

    std::vector<Section> m_sections;
    QHash<QString, size_t> m_sectionIndex; // name → its place in m_sections
    mutable std::vector<Index> m_indexes;  // one per section
    bool m_clean = true;
};

} // namespace platform
