#pragma once

#include <QAbstractItemDelegate>

// Draws each entry, a font family name, in its own face: a plain Qt way of
// doing what Glyphora's font list does, for comparison.
class ReferenceDelegate : public QAbstractItemDelegate {
public:
    static constexpr int PixelSize = 16;
    static constexpr int ItemHeight = 24;

    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
