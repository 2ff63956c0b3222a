#include "FontListModel.h"

#include <platform/fonts/Fonts.h>


namespace fontctl {

namespace {

// The name users know a font format by.
QString FormatName(const QString& format)
{
    if (format == u"CFF")
        return QStringLiteral("OpenType CFF");
    return format.isEmpty() ? QStringLiteral("unknown format") : format;
}

} // namespace

FontListModel::FontListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void FontListModel::SetFamilies(const QStringList& families)
{
    beginResetModel();
    m_families = families;
    m_trueType.assign(static_cast<size_t>(families.size()), Mark::Unknown);
    endResetModel();
}

int FontListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_families.size());
}

QVariant FontListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_families.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_families[index.row()];
    case TrueTypeRole: {
        Mark& mark = m_trueType[static_cast<size_t>(index.row())];
        if (mark == Mark::Unknown)
            mark = platform::Fonts::IsTrueType(m_families[index.row()]) ? Mark::TrueType : Mark::Other;
        return mark == Mark::TrueType;
    }
    case Qt::ToolTipRole:
        return Description(m_families[index.row()]);
    default:
        return {};
    }
}

bool FontListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_families.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_families.remove(row, count);
    m_trueType.erase(m_trueType.begin() + row, m_trueType.begin() + row + count);
    endRemoveRows();
    return true;
}

QString FontListModel::Description(const QString& family)
{
    const platform::FamilyDetails details = platform::Fonts::Details(family);
    if (details.files.empty())
        return QStringLiteral("%1: not installed").arg(family);
    QStringList lines{family};
    for (const platform::FontFile& file : details.files)
        lines.append(QStringLiteral("%1 (%2)").arg(file.path, FormatName(file.format)));
    if (!details.styles.isEmpty())
        lines.append(QStringLiteral("Styles: ") + details.styles.join(QStringLiteral(", ")));
    return lines.join(u'\n');
}

} // namespace fontctl
