#pragma once

#include "FamilyFilter.h"

#include <platform/fonts/Fonts.h>

#include <QAbstractListModel>
#include <QStringList>
#include <vector>

namespace fontctl {

// The entries of the font list: family names with their TrueType mark and a
// tool tip naming the family's files, their formats and its styles. The
// mark of an entry is read from the cached font answers when first asked
// for after the entries were set (a start shows one page of a long list),
// then kept; the tool tip is read when asked for.
//
// The model holds every family and shows those that pass its narrowing: a
// name filter (FamilyFilter) and, when set, the characters a family must
// have. Rows are the shown entries; SourceRow and ShownRow translate
// between them and the positions in Families().
class FontListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // SampleRole: the text each entry shows after its name in its own face;
    // empty when the list shows names only.
    enum Role { TrueTypeRole = Qt::UserRole + 1, SampleRole };

    explicit FontListModel(QObject* parent = nullptr);

    // Every family, whatever the narrowing shows; setting them keeps it.
    void SetFamilies(const QStringList& families);
    const QStringList& Families() const { return m_families; }
    // The shown entries, in order.
    QStringList Shown() const;
    int SourceRow(int row) const;
    // The row showing Families()[source], or -1 when it is not shown.
    int ShownRow(int source) const;
    bool Narrowed() const { return m_narrowed; }

    // Shows only the families whose names match `filter`.
    void SetFilter(const FamilyFilter& filter);
    const FamilyFilter& Filter() const { return m_filter; }
    // Shows only the families that have every character of `text` (spaces,
    // line breaks and other control characters aside); `on` false lifts it.
    void SetRequiredCharacters(bool on, const QString& text);
    bool RequiresCharacters() const { return m_requireOn; }

    // The first line of `text` is shown in every entry; empty: names only.
    void SetSample(const QString& text);
    const QString& Sample() const { return m_sample; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    // The tool tip of a family: its files with their formats, then its styles.
    static QString Description(const QString& family);

private:
    enum class Mark : signed char { Unknown, Yes, No };

    // Recomputes the shown rows; `narrowing` tests only the rows shown now.
    void Refilter(bool narrowing);
    bool Passes(int source) const;
    bool Covers(int source) const;

    QStringList m_families;
    mutable std::vector<Mark> m_trueType;
    FamilyFilter m_filter;
    std::vector<QString> m_keys; // FamilyFilter keys, made at the first filtering
    bool m_requireOn = false;
    platform::FontCoverage m_required;
    mutable std::vector<Mark> m_covers; // per family, for m_required
    QString m_sample;
    bool m_narrowed = false;
    std::vector<int> m_rows; // source rows shown while narrowed
};

} // namespace fontctl
