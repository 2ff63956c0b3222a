#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <vector>

namespace fontctl {

// The entries of the font list: family names with their TrueType mark and a
// tool tip naming the family's files, their formats and its styles. The
// mark of an entry is read from the cached font answers when first asked
// for after the entries were set (a start shows one page of a long list),
// then kept; the tool tip is read when asked for.
class FontListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { TrueTypeRole = Qt::UserRole + 1 };

    explicit FontListModel(QObject* parent = nullptr);

    void SetFamilies(const QStringList& families);
    const QStringList& Families() const { return m_families; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    // The tool tip of a family: its files with their formats, then its styles.
    static QString Description(const QString& family);

private:
    QStringList m_families;
    enum class Mark : signed char { Unknown, TrueType, Other };
    mutable std::vector<Mark> m_trueType;
};

} // namespace fontctl
