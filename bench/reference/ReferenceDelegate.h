#pragma once

#include <QAbstractItemDelegate>

// Draws each entry, a font family name, in its own face: a plain Qt way of
// doing what Glyphora's font list does, for comparison.
class ReferenceDelegate : public QAbstractItemDelegate {
public:
    // Glyphora's list at 12 pt draws 16-pixel faces in 24-pixel rows; at the
    // first run's 10 pt, 13-pixel faces in 20-pixel rows.
    ReferenceDelegate(int pixelSize, int itemHeight, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_pixelSize;
    int m_itemHeight;
};
