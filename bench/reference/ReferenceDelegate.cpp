/*
 * Paints a list row by filling it and writing the family name in that family's face, at pixel
 * sizes fixed at construction.
 */
#include "ReferenceDelegate.h"

#include <QPainter>

ReferenceDelegate::ReferenceDelegate(int pixelSize, int itemHeight, QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_pixelSize(pixelSize)
    , m_itemHeight(itemHeight)
{
}

void ReferenceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));

    const QString family = index.data(Qt::DisplayRole).toString();
    QFont font(family);
    font.setPixelSize(m_pixelSize);
    // The view paints its rows with one painter, so the font and pen set here are undone.
    painter->save();
    painter->setFont(font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(option.rect.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, family);
    painter->restore();
}

// Measures the name in the option's font, not in its own face; the 8 covers paint()'s left inset
// of 4 and 4 more.
QSize ReferenceDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The list has uniform item sizes: this is asked once, for the first entry.
    return {option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 8, m_itemHeight};
}
