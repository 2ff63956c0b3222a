#include "FontItemDelegate.h"

#include "FontListBox.h"
#include "FontListModel.h"
#include "TrueTypeGlyph.h"

#include <platform/graphics/Colors.h>
#include <platform/fonts/Fonts.h>

#include <QApplication>
#include <QPainter>

namespace fontctl {

FontItemDelegate::FontItemDelegate(TFontListBox* list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
}

const QImage& FontItemDelegate::Glyph(const QColor& background) const
{
    // Two colours are in use (the list's and the highlight); a palette
    // change brings others, so old ones are dropped now and then.
    if (m_glyphs.size() > 8)
        m_glyphs.clear();
    auto it = m_glyphs.find(background.rgb());
    if (it == m_glyphs.end())
        it = m_glyphs.insert(background.rgb(), PrepareGlyph(background));
    return *it;
}

QSize FontItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Every entry has the list's fixed item height; the width is the list's.
    return QSize(1, m_list->ItemHeight());
}

void FontItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const QRect rect = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor brush = selected ? platform::toQColor(platform::clHighlight)
                                  : m_list->palette().color(QPalette::Base);
    const QColor textColor = selected ? platform::toQColor(platform::clHighlightText)
                                      : m_list->palette().color(QPalette::Text);

    painter->save();
    painter->setClipRect(rect);
    // 1. The entry's own face at the list font's character height and style;
    // Qt is given the installed family that draws the name.
    QFont font = m_list->font();
    if (m_list->UseItemFont()) {
        font.setFamilies({platform::Fonts::DrawingFamily(text)});
        font.setPixelSize(-platform::FontHeight(m_list->font()));
        font.setWeight(m_list->font().bold() ? QFont::Bold : QFont::Normal);
    }
    painter->setFont(font);
    // 2. The item in the brush colour.
    painter->fillRect(rect, brush);
    // 3. The glyph before a TrueType family, on the same colour.
    if (index.data(FontListModel::TrueTypeRole).toBool())
        painter->drawImage(rect.left() + 2, rect.top() + 2, Glyph(brush));
    painter->setPen(textColor);
    const QString sample = index.data(FontListModel::SampleRole).toString();
    if (sample.isEmpty()) {
        // 4. The name 16 pixels in, its cell's top at the item's top.
        painter->drawText(QPoint(rect.left() + 16, rect.top() + painter->fontMetrics().ascent()), text);
    } else {
        // With a sample: the name small in the list's own face, then the
        // sample in the entry's face, both on the sample's baseline.
        const int baseline = rect.top() + painter->fontMetrics().ascent();
        QFont small = m_list->font();
        small.setPixelSize(std::max(8, -platform::FontHeight(m_list->font()) * 3 / 5));
        const QFontMetrics smallMetrics(small);
        const QString name = smallMetrics.elidedText(text, Qt::ElideRight, std::max(40, rect.width() / 3));
        painter->save();
        painter->setFont(small);
        painter->drawText(QPoint(rect.left() + 16, baseline), name);
        painter->restore();
        painter->drawText(QPoint(rect.left() + 16 + smallMetrics.horizontalAdvance(name) + 8, baseline), sample);
    }
    painter->restore();

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(m_list);
        focus.rect = rect;
        focus.state = option.state | QStyle::State_Item;
        focus.backgroundColor = brush;
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
}

} // namespace fontctl
