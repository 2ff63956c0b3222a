#include "FontItemDelegate.h"

#include "FontListBox.h"
#include "FontListModel.h"
#include "TrueTypeGlyph.h"

#include <platform/fonts/FontFaces.h>
#include <platform/fonts/Fonts.h>
#include <platform/graphics/Colors.h>

#include <QApplication>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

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

namespace {

// The pixel size at which a face `height` pixels high (ascent and descent)
// at `pixelSize` fits `room` pixels.
int FittingSize(int pixelSize, qreal height, int room)
{
    if (height <= room || height <= 0)
        return pixelSize;
    return std::max(1, static_cast<int>(pixelSize * room / height));
}

// A face read from the family's file at a size whose cell fits the row.
platform::FontFace FittingFace(const QString& family, int pixelSize, int room)
{
    platform::FontFace face = platform::FontFaces::Face(family, pixelSize);
    if (!face.font.isValid())
        return face;
    const int fitting = FittingSize(pixelSize, face.font.ascent() + face.font.descent(), room);
    return fitting == pixelSize ? face : platform::FontFaces::Face(family, fitting);
}

// A Qt font at a size whose cell fits the row.
QFont FittingFont(QFont font, int pixelSize, int room)
{
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const int fitting = FittingSize(pixelSize, metrics.ascent() + metrics.descent(), room);
    if (fitting != pixelSize)
        font.setPixelSize(fitting);
    return font;
}

// The glyphs of `text` in a raw face, or none when the face lacks one.
QList<quint32> GlyphsOf(const QRawFont& face, const QString& text)
{
    QList<quint32> glyphs = face.glyphIndexesForString(text);
    if (glyphs.isEmpty() || std::find(glyphs.cbegin(), glyphs.cend(), 0u) != glyphs.cend())
        return {};
    return glyphs;
}

// Draws glyphs of a raw face made at `scale` times the logical size (the
// device's pixel ratio: the glyphs are rasterised and spaced at the
// device's size, as Qt lays out text) from `origin` on its baseline;
// returns the x after the last.
qreal DrawGlyphs(QPainter* painter, const QRawFont& face, const QList<quint32>& glyphs, QPointF origin,
                 qreal scale)
{
    const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    QPointF pen;
    for (const QPointF& advance : advances) {
        positions.append(pen);
        pen += advance;
    }
    QGlyphRun run;
    run.setRawFont(face);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter->save();
    painter->translate(origin);
    painter->scale(1 / scale, 1 / scale);
    painter->drawGlyphRun(QPointF(0, 0), run);
    painter->restore();
    return origin.x() + pen.x() / scale;
}

} // namespace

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
    const int pixelSize = -platform::FontHeight(m_list->font());
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

    painter->save();
    // Every part of the entry stays inside its own row, whatever its face.
    painter->setClipRect(rect);
    // 1. The entry's own face at the list font's character height, scaled
    // down when its cell is taller than the row. Where the family's file
    // gives the face directly, neither fontconfig nor Qt's font database is
    // asked; otherwise Qt draws the installed family that draws the name.
    // A face that cannot show its name (a symbol face, one without Latin
    // letters) shows it in the list's own font, then a sample of its glyphs.
    platform::FontFace face;
    QList<quint32> glyphs;
    QFont font = m_list->font();
    if (m_list->UseItemFont()) {
        face = FittingFace(text, qRound(pixelSize * scale), qRound(rect.height() * scale));
        if (face.font.isValid() && face.showsName)
            glyphs = GlyphsOf(face.font, text);
        if (!face.font.isValid()) {
            font.setFamilies({platform::Fonts::DrawingFamily(text)});
            font.setWeight(m_list->font().bold() ? QFont::Bold : QFont::Normal);
        }
    }
    const bool ownGlyphs = !glyphs.isEmpty();
    if (!ownGlyphs)
        font = FittingFont(font, pixelSize, rect.height());
    painter->setFont(font);
    // The name's cell has its top at the item's top.
    const qreal ascent = ownGlyphs ? face.font.ascent() / scale : painter->fontMetrics().ascent();
    const qreal baseline = rect.top() + std::round(ascent);
    // 2. The item in the brush colour.
    painter->fillRect(rect, brush);
    // 3. The glyph before a TrueType family, on the same colour, its foot on
    // the name's baseline.
    if (index.data(FontListModel::TrueTypeRole).toBool())
        painter->drawImage(rect.left() + 2, static_cast<int>(baseline) - 12, Glyph(brush));
    painter->setPen(textColor);
    const QString sample = index.data(FontListModel::SampleRole).toString();
    if (sample.isEmpty()) {
        // 4. The name 16 pixels in.
        const QPointF origin(rect.left() + 16, baseline);
        if (ownGlyphs) {
            DrawGlyphs(painter, face.font, glyphs, origin, scale);
        } else {
            painter->drawText(origin, text);
            if (face.font.isValid()) {
                // Characters beyond Latin-1, as a face without Latin letters
                // has them; a symbol face's (or one that has no others) from
                // the start.
                QList<quint32> sampleGlyphs;
                if (!face.symbol)
                    sampleGlyphs = GlyphsOf(face.font, face.characters.First(0x100, 5));
                if (sampleGlyphs.isEmpty())
                    sampleGlyphs = GlyphsOf(face.font, face.characters.First(0x21, 5));
                if (!sampleGlyphs.isEmpty())
                    DrawGlyphs(painter, face.font, sampleGlyphs,
                               QPointF(origin.x() + painter->fontMetrics().horizontalAdvance(text) + 6, baseline),
                               scale);
            }
        }
    } else {
        // With a sample: the name small in the list's own face, then the
        // sample in the entry's face, both on the sample's baseline.
        QFont small = m_list->font();
        small.setPixelSize(std::max(8, pixelSize * 3 / 5));
        const QFontMetrics smallMetrics(small);
        const QString name = smallMetrics.elidedText(text, Qt::ElideRight, std::max(40, rect.width() / 3));
        painter->save();
        painter->setFont(small);
        painter->drawText(QPointF(rect.left() + 16, baseline), name);
        painter->restore();
        const QPointF at(rect.left() + 16 + smallMetrics.horizontalAdvance(name) + 8, baseline);
        const QList<quint32> sampleGlyphs = face.font.isValid() ? GlyphsOf(face.font, sample) : QList<quint32>();
        if (!sampleGlyphs.isEmpty()) {
            DrawGlyphs(painter, face.font, sampleGlyphs, at, scale);
        } else {
            // Characters the face lacks come from Qt's fallback faces.
            if (face.font.isValid()) {
                QFont own = m_list->font();
                own.setFamilies({platform::Fonts::DrawingFamily(text)});
                painter->setFont(FittingFont(own, pixelSize, rect.height()));
            }
            painter->drawText(at, sample);
        }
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
