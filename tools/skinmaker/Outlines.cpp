/*
 * Builds the window outline of a skin as a painter path, chosen by the design's outline value.
 * Each shape starts from a body sized by the design and has circles subtracted from it. An inset
 * shrinks the body and widens the cut-outs together, so the result stays inside the full outline
 * on both kinds of edge.
 */
#include "Outlines.h"

#include <cmath>

namespace skinmaker::outline {

namespace {

constexpr double kPi = 3.14159265358979323846;

QPainterPath circle(QPointF c, qreal r)
{
    QPainterPath p;
    p.addEllipse(c, r, r);
    return p;
}

// With an inset of 3, the corner radius drops from 22 to 19 and the badge from 38 to 35, while the
// hole grows from 12 to 15.
QPainterPath gaugeShape(const SkinDesign& s, qreal inset)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(12, 24, s.size.width() - 24, s.size.height() - 36)
                            .adjusted(inset, inset, -inset, -inset),
                        22 - inset, 22 - inset);
    return body.united(circle(kBadgeCentre, kBadgeRadius - inset))
        .subtracted(circle(kBadgeCentre, kBadgeHole + inset));
}

QPainterPath ledgerShape(const SkinDesign& s, qreal inset)
{
    const QRectF r = QRectF(6, 6, s.size.width() - 12, s.size.height() - 12)
                         .adjusted(inset, inset, -inset, -inset);
    const qreal c = kChamfer - inset * 0.4142;  // keeps the cut parallel when inset
    QPolygonF poly;
    poly << QPointF(r.left() + c, r.top()) << QPointF(r.right() - c, r.top())
         << QPointF(r.right(), r.top() + c) << QPointF(r.right(), r.bottom() - c)
         << QPointF(r.right() - c, r.bottom()) << QPointF(r.left() + c, r.bottom())
         << QPointF(r.left(), r.bottom() - c) << QPointF(r.left(), r.top() + c);
    QPainterPath sheet;
    sheet.addPolygon(poly);
    sheet.closeSubpath();
    // The notch is centred on the sheet's top edge at y 6, so only its lower half bites into the
    // sheet.
    QPainterPath cut = circle(kNotchCentre, kNotchRadius + inset);
    for (qreal y : kPunchY)
        cut.addPath(circle(QPointF(kPunchX, y), kPunchRadius + inset));
    return sheet.subtracted(cut);
}

// The ripple starts at x 8, the body's left edge. With phase 0 and base 20 it gives y 20 there and
// 25 a quarter wave later, at x 36.
qreal waveY(qreal x, qreal base, qreal phase)
{
    return base + kWaveHeight * std::sin(2 * kPi * (x - 8) / kWaveLength + phase);
}

QPainterPath waveShape(const SkinDesign& s, qreal inset)
{
    const qreal w = s.size.width(), h = s.size.height();
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(8, 8, w - 16, h - 16).adjusted(inset, inset, -inset, -inset),
                           30 - inset, 30 - inset);
    QPolygonF band;
    for (qreal x = 0; x <= w; x += 2)
        band << QPointF(x, waveY(x, 20 + inset, 0));
    // Walking back from right to left keeps the polygon from crossing itself. The phase of pi
    // mirrors the top ripple, so the band is narrowest at x 36.
    for (qreal x = w; x >= 0; x -= 2)
        band << QPointF(x, waveY(x, h - 20 - inset, kPi));
    QPainterPath wave;
    wave.addPolygon(band);
    wave.closeSubpath();
    QPainterPath bubbles;
    for (const Bubble& b : kBubbles)
        bubbles.addPath(circle(b.c, b.r + inset));
    return rounded.intersected(wave).subtracted(bubbles);
}

} // namespace

QPainterPath of(const SkinDesign& s, qreal inset)
{
    switch (s.outline) {
    case Outline::Gauge: return gaugeShape(s, inset);
    case Outline::Ledger: return ledgerShape(s, inset);
    case Outline::Wave: return waveShape(s, inset);
    }
    return {};
}

} // namespace skinmaker::outline
