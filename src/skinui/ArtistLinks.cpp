#include "ArtistLinks.h"

#include <QFontMetrics>
#include <QUrl>

namespace skinui {

namespace {

bool IsControl(QChar c)
{
    const QChar::Category cat = c.category();
    return cat == QChar::Other_Control || cat == QChar::Other_Format || cat == QChar::Separator_Line
        || cat == QChar::Separator_Paragraph;
}

} // namespace

QString MailLink(const QString& address)
{
    static const QString forbidden = QStringLiteral("?&%#/,;:<>\"\\");
    if (address.count(QLatin1Char('@')) != 1)
        return {};
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at == 0 || at == address.size() - 1)
        return {};
    for (const QChar c : address) {
        if (c.isSpace() || IsControl(c) || c.isSurrogate() || forbidden.contains(c))
            return {};
    }
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@"));
}

QString WebLink(const QString& caption)
{
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        if (caption.startsWith(scheme, Qt::CaseInsensitive))
            return caption;
    }
    return {};
}

QString FittedLabelText(const QString& text, const QFontMetrics& metrics, int width)
{
    // A long value is cut before it is measured, so a megabyte of text costs
    // no more than a line of it.
    const int most = qMax(1, width) * 2 + 16;
    QString line = text.left(most);
    for (QChar& c : line) {
        if (IsControl(c) || c.isNull())
            c = QChar::ReplacementCharacter;
    }
    line = metrics.elidedText(line, Qt::ElideRight, width);
    // A left-to-right mark first and the text isolated after it: right-to-left
    // text keeps its order inside without turning the label around.
    return QString(QChar(0x200E)) + QChar(0x2068) + line + QChar(0x2069);
}

} // namespace skinui
