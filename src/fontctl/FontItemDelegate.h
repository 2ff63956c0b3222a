#pragma once

#include <QHash>
#include <QImage>
#include <QStyledItemDelegate>

namespace fontctl {

class TFontListBox;

// Draws one entry of the font list: the item in the list's colours (or the
// highlight), the two-T glyph before a TrueType family (the model's
// TrueType role), and the family name, in its own face when the list uses
// item fonts. Painting changes nothing but the delegate's glyph pictures.
class FontItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit FontItemDelegate(TFontListBox* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The glyph on a background colour, drawn at its first use.
    const QImage& Glyph(const QColor& background) const;

    const TFontListBox* m_list;
    mutable QHash<QRgb, QImage> m_glyphs;
};

} // namespace fontctl
