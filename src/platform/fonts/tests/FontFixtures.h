#pragma once
// What the font facts and installer tests share: where the test fonts and
// the font fixtures are, and a look into an sfnt file's table directory.

#include <QByteArray>
#include <QString>

namespace fontfixtures {


inline QString testFont(const char* name)
{
    return qEnvironmentVariable("GLYPHORA_TESTFONTS") + "/fonts/" + name;
}

inline QString fixture(const char* name)
{
    return QStringLiteral(GLYPHORA_FONTFIXTURES "/") + name;
}

// Big-endian fields read byte by byte: the optimiser of a sanitizer build
// takes an unaligned load from a QByteArray for one past its empty buffer.
inline quint16 u16(const QByteArray& d, qsizetype at)
{
    return quint16(quint8(d.at(at)) << 8 | quint8(d.at(at + 1)));
}

inline quint32 u32(const QByteArray& d, qsizetype at)
{
    return quint32(u16(d, at)) << 16 | u16(d, at + 2);
}

// The offset of a table in an sfnt file, 0 when it has none.
inline qsizetype tableOffset(const QByteArray& font, const char tag[4])
{
    for (int i = 0, n = u16(font, 4); i < n; ++i) {
        const qsizetype record = 12 + 16 * i;
        if (font.mid(record, 4) == QByteArray(tag, 4))
            return u32(font, record + 8);
    }
    return 0;
}

} // namespace fontfixtures
