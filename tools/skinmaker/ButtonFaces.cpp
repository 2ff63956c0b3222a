/*
 * Paints the four looks of a title button from a skin's palette. Each call of drawFace picks the
 * colours of one state, fills the path from buttonShape, adds rim, glow and symbol, and leaves the
 * border to cutOutline. The painter is scaled, so positions and pen widths stay in design units at
 * any bitmap size.
 */
#include "ButtonFaces.h"

#include "Paint.h"

#include <QLinearGradient>
#include <QPainter>

namespace skinmaker {

namespace {

enum class State { Normal, Over, Pressed, Disabled };

// Takes the luminance of c as a grey and mixes in mid by the share given in towards. The result is
// neutral only if mid is neutral or towards is 0, hence grey(mid, 0, mid) as the target of the
// disabled fill.
QColor grey(QColor c, qreal towards, QColor mid)
{
    const int l = qGray(c.rgb());
    return mix(QColor(l, l, l), mid, towards);
}

bool isLight(QColor c)
{
    // qGray weighs green most and blue least: (120, 190, 255) gives 176 and is light, while
    // exactly 128 counts as dark.
    return qGray(c.rgb()) > 128;
}

void drawSymbol(QPainter& p, ButtonSymbol symbol, QPointF c, QColor colour)
{
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    switch (symbol) {
    case ButtonSymbol::Menu:
        for (int dy : {-4, 0, 4})
            p.drawLine(c + QPointF(-5, dy), c + QPointF(5, dy));
        break;
    case ButtonSymbol::Minimize:
        p.drawLine(c + QPointF(-5, 3), c + QPointF(5, 3));
        break;
    case ButtonSymbol::Exit:
        p.drawLine(c + QPointF(-3.8, -3.8), c + QPointF(3.8, 3.8));
        p.drawLine(c + QPointF(-3.8, 3.8), c + QPointF(3.8, -3.8));
        break;
    }
}

QImage drawFace(const SkinDesign& s, const ButtonDesign& b, State state, int scale)
{
    const Palette& c = s.palette;
    const bool exit = b.symbol == ButtonSymbol::Exit;
    const QColor lit = exit ? c.danger : c.hover;
    const QColor mid = mix(c.buttonTop, c.buttonBottom, 0.5);

    // 1. The fill of each state: lit brighter, pressed darker and upside
    //    down, disabled grey and flat.
    QColor top = c.buttonTop, bottom = c.buttonBottom, glyph = c.buttonGlyph;
    switch (state) {
    case State::Normal: break;
    case State::Over:
        top = mix(c.buttonTop, Qt::white, 0.22);
        // A light face is lit with white, a dark one tinted with the lit colour. The symbol keeps
        // its own colour when face and lit colour are both light, as it would hardly show
        // otherwise.
        bottom = isLight(c.buttonBottom) ? mix(c.buttonBottom, Qt::white, 0.3) : mix(c.buttonBottom, lit, 0.28);
        glyph = isLight(c.buttonTop) && isLight(lit) ? c.buttonGlyph : lit;
        break;
    case State::Pressed:
        top = c.buttonBottom.darker(135);
        bottom = c.buttonTop.darker(112);
        glyph = c.buttonGlyph.darker(108);
        break;
    case State::Disabled:
        // Both ends move 0.35 towards one neutral grey: greys of 200 and 100 around 150 become
        // about 182 and 118, so the gradient flattens.
        top = grey(c.buttonTop, 0.35, grey(mid, 0, mid));
        bottom = grey(c.buttonBottom, 0.35, grey(mid, 0, mid));
        glyph = mix(grey(c.buttonGlyph, 0, mid), grey(mid, 0, mid), 0.6);
        break;
    }

    const QPainterPath shape = buttonShape(s.buttonShape, b.size);
    QImage face = blankFace(b.size * scale, bottom);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QLinearGradient fill(0, 0, 0, b.size.height());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.fillPath(shape, fill);

    // 2. Rim: a highlight along the upper inside, or a shadow when pressed;
    //    a lit button also glows in its hover colour.
    QPainterPathStroker stroker;
    stroker.setWidth(3);
    // The stroke straddles the outline, so a width of 3 leaves a rim 1.5 units deep inside the
    // shape; the 5-unit glow leaves 2.5.
    const QPainterPath rim = stroker.createStroke(shape).intersected(shape);
    QLinearGradient rimShade(0, 0, 0, b.size.height());
    if (state == State::Pressed) {
        rimShade.setColorAt(0, QColor(0, 0, 0, 150));
        rimShade.setColorAt(0.6, QColor(0, 0, 0, 0));
    } else {
        rimShade.setColorAt(0, QColor(255, 255, 255, state == State::Disabled ? 60 : 140));
        rimShade.setColorAt(0.55, QColor(255, 255, 255, 0));
        rimShade.setColorAt(1, QColor(0, 0, 0, 50));
    }
    p.fillPath(rim, rimShade);
    if (state == State::Over) {
        QPainterPathStroker glowStroke;
        glowStroke.setWidth(5);
        p.fillPath(glowStroke.createStroke(shape).intersected(shape),
                   withAlpha(lit, isLight(c.buttonBottom) ? 80 : 110));
    }

    // 3. The symbol, embossed; pressed moves it one pixel down and right.
    QPointF centre(b.size.width() / 2.0, b.size.height() / 2.0);
    if (state == State::Pressed)
        centre += QPointF(1, 1);
    // The emboss is drawn first and one unit lower, so the symbol covers all but a contrasting
    // edge beneath it.
    const QColor emboss = isLight(glyph) ? QColor(0, 0, 0, 150) : QColor(255, 255, 255, 150);
    if (state != State::Disabled)
        drawSymbol(p, b.symbol, centre + QPointF(0, 1), emboss);
    drawSymbol(p, b.symbol, centre, glyph);
    p.end();

    // 4. Binary outline with a solid edge row.
    const QColor edge = state == State::Disabled ? grey(c.buttonEdge, 0.3, mid) : c.buttonEdge;
    cutOutline(face, shape, edge, edge, scale);
    return face;
}

} // namespace

QPainterPath buttonShape(ButtonShape shape, QSize size)
{
    const QRectF r(QPointF(0, 0), size);
    QPainterPath path;
    switch (shape) {
    case ButtonShape::Round:
        path.addEllipse(r);
        break;
    case ButtonShape::Pill:
        path.addRoundedRect(r, r.height() / 2, r.height() / 2);
        break;
    case ButtonShape::Chamfered: {
        const qreal k = 5;
        QPolygonF poly;
        // Each corner takes 5 units from both its sides, so a side shorter than 10 would make the
        // points cross.
        poly << QPointF(k, 0) << QPointF(r.right() - k, 0) << QPointF(r.right(), k)
             << QPointF(r.right(), r.bottom() - k) << QPointF(r.right() - k, r.bottom())
             << QPointF(k, r.bottom()) << QPointF(0, r.bottom() - k) << QPointF(0, k);
        path.addPolygon(poly);
        // addPolygon leaves the path open at (0, k); this adds the last slanted side.
        path.closeSubpath();
        break;
    }
    }
    return path;
}

ButtonFaces drawButtonFaces(const SkinDesign& s, const ButtonDesign& b, int scale)
{
    // The braces fill ButtonFaces by position, so the order must follow its members.
    return ButtonFaces{drawFace(s, b, State::Normal, scale), drawFace(s, b, State::Over, scale),
                       drawFace(s, b, State::Pressed, scale), drawFace(s, b, State::Disabled, scale)};
}

} // namespace skinmaker
