#pragma once

#include <QAbstractItemDelegate>
#include <QPointer>

// Passes painting and sizes on to a view's own delegate and counts the items
// painted, so a benchmark can check that a page paints only what it shows.
class CountingDelegate : public QAbstractItemDelegate {
public:
    CountingDelegate(QAbstractItemDelegate* inner, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    int Painted() const { return m_painted; }
    void Reset() { m_painted = 0; }

private:
    QPointer<QAbstractItemDelegate> m_inner;
    mutable int m_painted = 0;
};
