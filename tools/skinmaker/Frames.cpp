#include "Frames.h"

#include "ButtonFaces.h"
#include "Paint.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace skinmaker {

namespace {

QRectF grown(const QRect& r, qreal by)
{
    return QRectF(r).adjusted(-by, -by, by, by);
}

// A recessed well: a dark ring with a shaded upper and a lit lower lip.
void well(QPainter& p, const Palette& c, const QRect& r)
{
    const QRectF outer = grown(r, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(mix(c.shadow, c.bodyBottom, 0.25));
    p.drawRoundedRect(outer, 5, 5);
    QLinearGradient lip(0, outer.top(), 0, outer.bottom());
    lip.setColorAt(0, withAlpha(c.shadow, 255));
    lip.setColorAt(0.6, withAlpha(c.shadow, 60));
    lip.setColorAt(1, withAlpha(c.light, 200));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(lip), 1));
    p.drawRoundedRect(outer.adjusted(-0.5, -0.5, 0.5, 0.5), 5.5, 5.5);
    p.setPen(QPen(withAlpha(c.accent, 70), 1));
    p.drawRect(grown(r, 1.5));
}

// A printed double rule: a dark outer line and a pale inner one.
void rule(QPainter& p, const Palette& c, const QRect& r)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(c.edge, 230), 1));
    p.drawRect(grown(r, 5.5));
    p.setPen(QPen(withAlpha(c.shadow, 200), 1));
    p.drawRect(grown(r, 2.5));
}

// A frosted pane with a light rim and a soft inner shadow.
void glass(QPainter& p, const Palette& c, const QRect& r)
{
    const QRectF pane = grown(r, 6);
    p.setPen(QPen(QColor(255, 255, 255, 130), 1));
    p.setBrush(QColor(255, 255, 255, 46));
    p.drawRoundedRect(pane.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(c.shadow, 120), 1));
    p.drawRect(grown(r, 0.5));
    p.setPen(QPen(withAlpha(c.shadow, 60), 1));
    p.drawRect(grown(r, 1.5));
}

} // namespace

void drawControlFrames(QPainter& p, const SkinDesign& s)
{
    p.save();
    for (const QRect& r : {s.fontList, settingsRect(s), s.memo}) {
        switch (s.frames) {
        case FrameStyle::Well: well(p, s.palette, r); break;
        case FrameStyle::Rule: rule(p, s.palette, r); break;
        case FrameStyle::Glass: glass(p, s.palette, r); break;
        }
    }
    p.restore();
}

void drawButtonSocket(QPainter& p, const SkinDesign& s, const ButtonDesign& b)
{
    const Palette& c = s.palette;
    p.save();
    p.translate(b.pos);
    const QPainterPath outline = buttonShape(s.buttonShape, b.size);
    // The seat is the button's outline grown by two pixels: darker above,
    // lit below, so the button looks set into the face.
    QPainterPathStroker grow;
    grow.setWidth(4);
    grow.setJoinStyle(Qt::RoundJoin);
    const QPainterPath seat = grow.createStroke(outline).united(outline);
    QLinearGradient g(0, -2, 0, b.size.height() + 2);
    g.setColorAt(0, withAlpha(c.shadow, 200));
    g.setColorAt(1, withAlpha(c.light, s.frames == FrameStyle::Rule ? 120 : 90));
    p.fillPath(seat, g);
    p.restore();
}

} // namespace skinmaker
