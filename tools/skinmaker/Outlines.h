#pragma once

// The outlines of the bundled skins' windows. Each can be taken with an
// inset, so the face can draw the same outline again as a printed line or a
// bevel inside the edge.

#include "SkinDesign.h"

#include <QPainterPath>
#include <QPointF>

namespace skinmaker::outline {

// Gauge: a rounded body, a badge bulging out of its top-left, a hole in the badge.
constexpr QPointF kBadgeCentre(52, 48);
constexpr qreal kBadgeRadius = 38;
constexpr qreal kBadgeHole = 12;

// Ledger: a sheet with cut corners, a thumb notch in the top edge, binder holes.
constexpr qreal kChamfer = 18;
constexpr QPointF kNotchCentre(400, 6);
constexpr qreal kNotchRadius = 14;
constexpr qreal kPunchX = 27;
constexpr qreal kPunchY[2] = {128, 236};
constexpr qreal kPunchRadius = 8;
constexpr qreal kMarginX = 44;

// Wave: a rounded body whose top and bottom edges ripple, bubbles in the band.
struct Bubble {
    QPointF c;
    qreal r;
};
constexpr Bubble kBubbles[3] = {{{37, 60}, 9}, {{56, 38}, 6}, {{29, 35}, 4.5}};
constexpr qreal kWaveLength = 112;
constexpr qreal kWaveHeight = 5;

// Everything outside the returned path (holes and notches included) is cut away.
QPainterPath of(const SkinDesign& skin, qreal inset = 0);

} // namespace skinmaker::outline
