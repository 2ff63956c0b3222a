#include "Icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace skinmaker {

// The design lives on a 256-unit square; glyphora.svg uses the same numbers.
namespace {

constexpr QRectF kTile(8, 8, 240, 240);
constexpr qreal kTileRadius = 54;
constexpr QPointF kCentre(128, 130);
constexpr qreal kRadius = 62;
constexpr qreal kStroke = 30;
constexpr qreal kOpening = 40;      // degrees of the gap at the upper right
constexpr qreal kBarEnd = 136;      // left end of the crossbar
constexpr qreal kCapLine = 68, kBaseLine = 192;

QPainterPath letterG(qreal radius)
{
    const QRectF box(kCentre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    QPainterPath g;
    g.arcMoveTo(box, kOpening);
    g.arcTo(box, kOpening, 360 - kOpening);
    g.lineTo(kBarEnd, kCentre.y());
    return g;
}

} // namespace

void paintTile(QPainter& p, int size)
{
    const qreal unit = 256.0 / size;
    // Graphite gradient, dark rim, lit top edge.
    QLinearGradient tile(0, kTile.top(), 0, kTile.bottom());
    tile.setColorAt(0, QColor(66, 72, 84));
    tile.setColorAt(1, QColor(24, 27, 33));
    p.setPen(QPen(QColor(10, 11, 14), std::max(4.0, unit)));
    p.setBrush(tile);
    p.drawRoundedRect(kTile, kTileRadius, kTileRadius);
    p.setPen(QPen(QColor(255, 255, 255, 46), std::max(3.0, unit)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(kTile.adjusted(6, 6, -6, -6), kTileRadius - 6, kTileRadius - 6);
}

QImage drawIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    const bool small = size < 48;
    paintTile(p, size);

    // Guide lines of a glyph editor: cap height and baseline.
    if (!small) {
        p.setPen(QPen(QColor(130, 170, 230, 90), 2));
        p.drawLine(QPointF(kTile.left() + 14, kCapLine), QPointF(kTile.right() - 14, kCapLine));
        p.drawLine(QPointF(kTile.left() + 14, kBaseLine), QPointF(kTile.right() - 14, kBaseLine));
    }

    // The letter, a little bolder when small so it stays legible.
    const qreal stroke = small ? kStroke * 1.25 : kStroke;
    const qreal radius = small ? kRadius + 4 : kRadius;
    QLinearGradient blue(0, kCentre.y() - radius, 0, kCentre.y() + radius);
    blue.setColorAt(0, QColor(120, 190, 255));
    blue.setColorAt(1, QColor(36, 110, 236));
    p.setPen(QPen(QBrush(blue), stroke, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(letterG(radius));

    // On-curve points at the ends of the stroke.
    if (!small) {
        const QRectF box(kCentre - QPointF(kRadius, kRadius), QSizeF(2 * kRadius, 2 * kRadius));
        QPainterPath start;
        start.arcMoveTo(box, kOpening);
        p.setPen(QPen(QColor(14, 16, 20), 3));
        p.setBrush(Qt::white);
        for (QPointF pt : {start.currentPosition(), QPointF(kBarEnd, kCentre.y())})
            p.drawRect(QRectF(pt - QPointF(8, 8), QSizeF(16, 16)));
    }
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

} // namespace skinmaker
