/*
 * Wraps a delegate it does not own; the QPointer turns null once that delegate is destroyed, so
 * both calls test it first.
 */
#include "CountingDelegate.h"

CountingDelegate::CountingDelegate(QAbstractItemDelegate* inner, QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_inner(inner)
{
}

void CountingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Counts calls, not distinct items: one item painted twice adds two, even with no inner
    // delegate.
    ++m_painted;
    if (m_inner)
        m_inner->paint(painter, option, index);
}

QSize CountingDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // With no inner delegate the hint is the invalid size (-1, -1).
    return m_inner ? m_inner->sizeHint(option, index) : QSize();
}
