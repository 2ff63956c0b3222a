/*
 * Lays out and draws the font specimen in its three modes: rows, waterfall and overlay. Run() does
 * both jobs in one pass over the content: without a painter it only adds up the height, with one
 * it also draws. Layout() uses the first way; Paint() uses both, first to size the background and
 * then to draw on it. Since one piece of code moves y in both cases, the measured and the drawn
 * height agree.
 */
#include "SampleSheet.h"

#include <platform/fonts/Fonts.h>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

// Room around the specimen and between its parts, in points.
constexpr qreal kMargin = 8;
// Added after each sample line, which is why Run() takes one gap off at the end.
constexpr qreal kGap = 6;
// The names and size labels, in points.
constexpr int kLabelSize = 9;

// A point is 1/72 inch, so the 8 point margin is about 10.7 pixels at 96 dpi.
qreal pointsToPixels(const QPaintDevice& device, qreal points)
{
    return points * device.logicalDpiY() / 72.0;
}

} // namespace

// The first line that is not blank, with its leading spaces kept and only the "\r" of a Windows
// line end removed. Text without such a line gives an empty string.
QString TSampleSheet::Line() const
{
    for (const QString& line : text.split(u'\n')) {
        QString shown = line;
        if (shown.endsWith(u'\r'))
            shown.chop(1);
        if (!shown.trimmed().isEmpty())
            return shown;
    }
    return {};
}

QColor TSampleSheet::OverlayColor(int index)
{
    // Hues far apart, so neighbours in the list tell apart.
    static const QColor colors[] = {QColor(200, 30, 40), QColor(20, 90, 200), QColor(20, 150, 60),
                                    QColor(220, 130, 0), QColor(140, 40, 170), QColor(0, 150, 160)};
    // The colours repeat after the sixth, so index 6 gets the first one again. The index must not
    // be negative.
    return colors[index % static_cast<int>(std::size(colors))];
}

QFont TSampleSheet::FontOf(const QString& family, int points) const
{
    // Qt is given the installed family that draws the name.
    QFont font(platform::Fonts::DrawingFamily(family));
    // Qt accepts only point sizes above 0, so a 0, as from a size text that is no number, becomes
    // 1.
    font.setPointSize(std::max(1, points));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QSizeF TSampleSheet::Layout(const QPaintDevice& device, qreal width) const
{
    return {width, Run(nullptr, device, width)};
}

void TSampleSheet::Paint(QPainter& painter, qreal width) const
{
    painter.save();
    // The background must lie under the text, so the height is measured before anything is drawn.
    // Both runs use the painter's own device, as another resolution would give other heights.
    painter.fillRect(QRectF(0, 0, width, Run(nullptr, *painter.device(), width)), back);
    Run(&painter, *painter.device(), width);
    painter.restore();
}

// y is the top of the next line, and text is drawn at y plus the ascent, because drawText() takes
// the baseline. Every step of y stands outside the painter checks; one made only while drawing
// would make Layout() too short.
qreal TSampleSheet::Run(QPainter* painter, const QPaintDevice& device, qreal width) const
{
    const qreal margin = pointsToPixels(device, kMargin);
    const qreal gap = pointsToPixels(device, kGap);
    QFont label;
    label.setPointSize(kLabelSize);
    const QFontMetricsF labelMetrics(label, &device);
    const QString line = Line();
    qreal y = margin;

    // A label line in the window's own face, then a sample line.
    const auto labelLine = [&](const QString& caption, const QColor& color) {
        if (painter) {
            painter->setFont(label);
            painter->setPen(color);
            painter->drawText(QPointF(margin, y + labelMetrics.ascent()), caption);
        }
        y += labelMetrics.height();
    };
    const auto sampleLine = [&](const QFont& font, const QColor& color, const QString& shown) {
        const QFontMetricsF metrics(font, &device);
        if (painter) {
            painter->setFont(font);
            painter->setPen(color);
            painter->drawText(QPointF(margin, y + metrics.ascent()), shown);
        }
        y += metrics.height() + gap;
    };
    // Only the rows use this list. It holds the one sample line, or with allLines the whole text,
    // blank lines included; waterfall and overlay draw `line`.
    QStringList lines{line};
    if (allLines) {
        lines = text.split(u'\n');
        for (QString& l : lines)
            if (l.endsWith(u'\r'))
                l.chop(1);
    }
    QColor dim = fore;
    dim.setAlphaF(0.6f);

    switch (mode) {
    case Mode::Rows:
        for (const QString& family : families) {
            labelLine(family, dim);
            for (const QString& shown : lines)
                sampleLine(FontOf(family, size), fore, shown);
        }
        break;
    case Mode::Waterfall: {
        if (families.isEmpty())
            break;
        // An index past the end takes the last family.
        const QString family = families.value(std::clamp(waterfallFamily, 0, int(families.size()) - 1));
        labelLine(family, fore);
        y += gap;
        for (const int points : sizes) {
            labelLine(QStringLiteral("%1 pt").arg(points), dim);
            sampleLine(FontOf(family, points), fore, line);
        }
        break;
    }
    case Mode::Overlay: {
        if (families.isEmpty())
            break;
        // The names in their colours, then one line where every family lies
        // on the same baseline.
        for (int i = 0; i < families.size(); ++i)
            labelLine(families[i], OverlayColor(i));
        y += gap;
        qreal ascent = 0;
        qreal descent = 0;
        // The largest ascent and the largest descent may come from different families: ascents 20
        // and 24 with descents 8 and 5 put the baseline 24 below y and take 32 in height, so no
        // font's line sticks out.
        for (const QString& family : families) {
            const QFontMetricsF metrics(FontOf(family, size), &device);
            ascent = std::max(ascent, metrics.ascent());
            descent = std::max(descent, metrics.descent());
        }
        if (painter) {
            for (int i = 0; i < families.size(); ++i) {
                QColor color = OverlayColor(i);
                // Partly transparent, so that shapes underneath show through.
                color.setAlphaF(0.55f);
                painter->setFont(FontOf(families[i], size));
                painter->setPen(color);
                painter->drawText(QPointF(margin, y + ascent), line);
            }
            // The baseline, to align shapes against.
            painter->setPen(QPen(dim, 0));
            painter->drawLine(QPointF(margin, y + ascent), QPointF(width - margin, y + ascent));
        }
        y += ascent + descent + gap;
        break;
    }
    }
    // The gap after the last sample line gives way to the bottom margin. With no families nothing
    // is added in between, and the height is 8 + 8 - 6 = 10 points.
    return y + margin - gap;
}
