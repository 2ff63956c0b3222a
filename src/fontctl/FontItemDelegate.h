#pragma once

#include <QStyledItemDelegate>

namespace fontctl {

class TFontListBox;

// Draws one entry of the font list: the item in the list's colours (or the
// highlight), the two-T glyph before a TrueType family, and the family name,
// in its own face when the list uses item fonts.
class FontItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit FontItemDelegate(TFontListBox* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TFontListBox* m_list;
};

} // namespace fontctl
