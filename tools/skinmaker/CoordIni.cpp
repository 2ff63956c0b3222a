/*
 * Reads an ini file into a table of sections and keys once, in the constructor, and answers
 * lookups from that table. Names are lower-cased both when stored and when looked up. The typed
 * lookups go through text(), but a malformed number falls back to the default while a malformed
 * colour throws.
 */
#include "CoordIni.h"

#include <QFile>

#include <stdexcept>

namespace skinmaker {

CoordIni::CoordIni(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    // Keys above the first header are kept under the empty section name.
    QString section;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" (-1) and lines with an empty name (0); further "=" signs stay in
        // the value.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        QString value = line.mid(eq + 1).trimmed();
        // Takes off one matching pair; the size check keeps a lone quote from counting as both
        // ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        QHash<QString, QString>& keys = m_sections[section];
        if (!keys.contains(key))
            keys.insert(key, value);
    }
}

bool CoordIni::has(const QString& section, const QString& key) const
{
    const auto s = m_sections.constFind(section.toLower());
    return s != m_sections.constEnd() && s->contains(key.toLower());
}

QString CoordIni::text(const QString& section, const QString& key, const QString& def) const
{
    const auto s = m_sections.constFind(section.toLower());
    if (s == m_sections.constEnd())
        return def;
    // A key that is present but empty gives an empty text, not def.
    return s->value(key.toLower(), def);
}

int CoordIni::integer(const QString& section, const QString& key, int def) const
{
    QString t = text(section, key, QString());
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        t = t.mid(2);
        base = 16;
    } else if (t.startsWith(QLatin1Char('$'))) {
        t = t.mid(1);
        base = 16;
    }
    bool ok = false;
    // 3000000 is clamped to 1000000, but 3000000000 does not fit an int, so toInt fails and def is
    // returned.
    const int v = t.toInt(&ok, base);
    // Far-off places are clamped so no arithmetic on them can overflow.
    return ok ? qBound(-kLimit, v, kLimit) : def;
}

QColor CoordIni::colour(const QString& section, const QString& key, QColor def) const
{
    // Tested first so that only an absent key gives def; a present but empty one splits into a
    // single part and throws.
    if (!has(section, key))
        return def;
    const QString t = text(section, key, QString());
    const QStringList parts = t.split(QLatin1Char(','));
    int rgb[3] = {0, 0, 0};
    bool good = parts.size() == 3;
    for (int i = 0; good && i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts[i].trimmed().toInt(&ok);
        good = ok && rgb[i] >= 0 && rgb[i] <= 255;
    }
    if (!good)
        throw std::runtime_error("coord.ini: [" + section.toStdString() + "] " + key.toStdString()
                                 + " is '" + t.toStdString() + "', not a colour red,green,blue from 0 to 255");
    return QColor(rgb[0], rgb[1], rgb[2]);
}

} // namespace skinmaker
