#pragma once

#include <QColor>
#include <QHash>
#include <QString>

namespace skinmaker {

// A read-only view of a coord.ini: section and key names without regard to
// case, the first of duplicates wins, blanks and surrounding quotes dropped,
// ";" comment lines skipped.
class CoordIni {
public:
    static constexpr int kLimit = 1000000;

    // A missing file reads as empty; an unreadable one raises std::runtime_error.
    explicit CoordIni(const QString& path);

    bool has(const QString& section, const QString& key) const;
    QString text(const QString& section, const QString& key, const QString& def) const;
    // Decimal, or hexadecimal after "0x"/"$"; `def` when missing or not a
    // number; clamped to +-kLimit.
    int integer(const QString& section, const QString& key, int def) const;
    // "r,g,b" with each part 0..255; raises std::runtime_error naming the
    // value when it is present but not of that form.
    QColor colour(const QString& section, const QString& key, QColor def) const;

private:
    QHash<QString, QHash<QString, QString>> m_sections;
};

} // namespace skinmaker
