/*
 * Holds every family in the order given and, while narrowed, a rising list of the positions that
 * are shown; without narrowing that list is empty and a row is simply a position. The TrueType
 * marks, coverage marks and filter keys run parallel to the families, so code that replaces or
 * removes families must keep them in step. New families, a new filter or new required characters
 * pass through Refilter inside a model reset, and reads turn a row into a position through
 * SourceRow. Font lookups wait until a mark is needed and are then remembered.
 */
#include "FontListModel.h"

#include <algorithm>

namespace fontctl {

namespace {

// The name users know a font format by.
QString FormatName(const QString& format)
{
    if (format == u"CFF")
        return QStringLiteral("OpenType CFF");
    return format.isEmpty() ? QStringLiteral("unknown format") : format;
}

// The characters a text asks a font for: spaces, line breaks and other
// control characters need no glyph.
std::vector<char32_t> NeededCharacters(const QString& text)
{
    std::vector<char32_t> codes;
    // UCS-4 joins surrogate pairs, so a character outside the basic plane is asked for once as a
    // whole and not as two halves.
    for (const char32_t code : text.toUcs4()) {
        const QChar::Category category = QChar::category(code);
        if (QChar::isSpace(code) || category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        codes.push_back(code);
    }
    return codes;
}

} // namespace

FontListModel::FontListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void FontListModel::SetFamilies(const QStringList& families)
{
    // A reset makes attached views drop their current entry and selection, which is why
    // TFontListBox selects the chosen family again by name afterwards.
    beginResetModel();
    m_families = families;
    m_trueType.assign(static_cast<size_t>(families.size()), Mark::Unknown);
    m_covers.assign(static_cast<size_t>(families.size()), Mark::Unknown);
    // Refilter judges the keys by their number alone, so keys left from another list of the same
    // length would pass as current.
    m_keys.clear();
    Refilter(false);
    endResetModel();
}

QStringList FontListModel::Shown() const
{
    if (!m_narrowed)
        return m_families;
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(m_rows.size()));
    for (const int source : m_rows)
        shown.append(m_families[source]);
    return shown;
}

int FontListModel::SourceRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return m_narrowed ? m_rows[static_cast<size_t>(row)] : row;
}

int FontListModel::ShownRow(int source) const
{
    if (source < 0 || source >= m_families.size())
        return -1;
    if (!m_narrowed)
        return source;
    // Binary search relies on m_rows rising, which every change to it preserves. With rows {2, 5,
    // 9}, position 5 gives row 1, while position 6 stops at 9 and gives -1.
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), source);
    return it != m_rows.end() && *it == source ? static_cast<int>(it - m_rows.begin()) : -1;
}

void FontListModel::SetFilter(const FamilyFilter& filter)
{
    // The comparison needs the filter still in force, so it comes before the assignment.
    const bool narrowing = filter.Narrows(m_filter);
    beginResetModel();
    m_filter = filter;
    Refilter(narrowing);
    endResetModel();
}

void FontListModel::SetRequiredCharacters(bool on, const QString& text)
{
    beginResetModel();
    m_requireOn = on;
    m_required = on ? platform::FontCoverage::Of(NeededCharacters(text)) : platform::FontCoverage();
    // The old marks answer for the previous characters and would be wrong for the new ones.
    m_covers.assign(static_cast<size_t>(m_families.size()), Mark::Unknown);
    Refilter(false);
    endResetModel();
}

void FontListModel::SetSample(const QString& text)
{
    // The first line, without its line break; a line of only spaces shows none.
    QString line = text.section(QChar(u'\n'), 0, 0);
    if (line.endsWith(u'\r'))
        line.chop(1);
    if (line.trimmed().isEmpty())
        line.clear();
    if (line == m_sample)
        return;
    m_sample = line;
    // Only the sample role changes, so no reset is needed and the view keeps its selection.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {SampleRole});
}

void FontListModel::Refilter(bool narrowing)
{
    // Read before the flag is overwritten: coming from the full list, m_rows is empty, and
    // thinning it out would show nothing.
    const bool wasNarrowed = m_narrowed;
    m_narrowed = !m_filter.IsEmpty() || m_requireOn;
    if (!m_narrowed) {
        m_rows.clear();
        return;
    }
    // The keys are made once per family, at the first filtering.
    if (!m_filter.IsEmpty() && m_keys.size() != static_cast<size_t>(m_families.size())) {
        m_keys.clear();
        m_keys.reserve(static_cast<size_t>(m_families.size()));
        for (const QString& family : m_families)
            m_keys.push_back(FamilyFilter::Key(family));
    }
    // A narrower filter only needs to test what the last one showed.
    if (narrowing && wasNarrowed) {
        std::erase_if(m_rows, [this](int source) { return !Passes(source); });
        return;
    }
    m_rows.clear();
    for (int source = 0; source < m_families.size(); ++source)
        if (Passes(source))
            m_rows.push_back(source);
}

bool FontListModel::Passes(int source) const
{
    // The name is tested first, so a font's coverage is looked up only for families whose name
    // matches. The keys are indexed only under a filter, when Refilter has made them.
    if (!m_filter.IsEmpty() && !m_filter.Matches(m_keys[static_cast<size_t>(source)]))
        return false;
    return !m_requireOn || Covers(source);
}

bool FontListModel::Covers(int source) const
{
    Mark& mark = m_covers[static_cast<size_t>(source)];
    if (mark == Mark::Unknown)
        mark = platform::Fonts::Coverage(m_families[source]).HasAll(m_required) ? Mark::Yes : Mark::No;
    return mark == Mark::Yes;
}

int FontListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_narrowed ? m_rows.size() : static_cast<size_t>(m_families.size()));
}

QVariant FontListModel::data(const QModelIndex& index, int role) const
{
    const int source = index.isValid() ? SourceRow(index.row()) : -1;
    if (source < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_families[source];
    case TrueTypeRole: {
        Mark& mark = m_trueType[static_cast<size_t>(source)];
        if (mark == Mark::Unknown)
            mark = platform::Fonts::IsTrueType(m_families[source]) ? Mark::Yes : Mark::No;
        return mark == Mark::Yes;
    }
    case Qt::ToolTipRole:
        return Description(m_families[source]);
    case SampleRole:
        return m_sample;
    default:
        return {};
    }
}

bool FontListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    // The families behind the rows, last first so the earlier positions hold.
    std::vector<int> sources;
    for (int r = row + count - 1; r >= row; --r)
        sources.push_back(SourceRow(r));
    for (const int source : sources) {
        const auto at = static_cast<ptrdiff_t>(source);
        m_families.removeAt(source);
        m_trueType.erase(m_trueType.begin() + at);
        m_covers.erase(m_covers.begin() + at);
        // Keys are either absent or complete, since they are made only once a name filter is set.
        if (!m_keys.empty())
            m_keys.erase(m_keys.begin() + at);
    }
    if (m_narrowed) {
        // With m_rows {1, 4, 6, 8}, removing two rows from row 1 takes out families 4 and 6 and
        // leaves {1, 8}. Two removed positions lie below 8, so it becomes 6, and 1 stays.
        m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
        // The rows after the removed ones point at families that moved up.
        for (int& source : m_rows)
            source -= static_cast<int>(std::count_if(sources.begin(), sources.end(),
                                                     [source](int removed) { return removed < source; }));
    }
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
