/*
 * Draws a push button by hand on top of QAbstractButton, which supplies the press, click and focus
 * handling. The setters store a value and ask for a repaint, while the caption colour lives in the
 * widget's palette. paintEvent lays down shadow, face, caption and focus frame in that order,
 * placing them all from one face rectangle. sizeHint reserves the same shadow depth that
 * paintEvent takes away from the face.
 */
#include "VrShadowButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace widgets {

TVrShadowButton::TVrShadowButton(QWidget* owner)
    : QAbstractButton(owner)
{
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint when the pointer enters or leaves, which the lighter face in paintEvent
    // relies on.
    setAttribute(Qt::WA_Hover);
}

void TVrShadowButton::SetTransparent(bool value)
{
    FTransparent = value;
    update();
}

void TVrShadowButton::SetColor(platform::TColor value)
{
    FColor = value;
    update();
}

void TVrShadowButton::SetShadowColor(platform::TColor value)
{
    FShadowColor = value;
    update();
}

void TVrShadowButton::SetShadowDepth(int value)
{
    // A depth of 40 becomes 16 and -2 becomes 0; a negative one would push the face past the
    // widget's edges.
    FShadowDepth = std::clamp(value, 0, 16);
    update();
}

platform::TColor TVrShadowButton::FontColor() const
{
    return platform::fromQColor(palette().color(QPalette::ButtonText));
}

void TVrShadowButton::SetFontColor(platform::TColor value)
{
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, platform::toQColor(value));
    setPalette(p);
}

QSize TVrShadowButton::sizeHint() const
{
    // An empty caption is measured as one letter, so the button keeps a line's height.
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text().isEmpty() ? QStringLiteral("X") : text());
    return caption + QSize(16 + FShadowDepth, 10 + FShadowDepth);
}

void TVrShadowButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int depth = FShadowDepth;
    // The half-pixel inset centres the one-pixel rim on whole pixels. A 100 by 30 button with
    // depth 3 gets a 96 by 26 face starting at (0.5, 0.5).
    const QRectF face = QRectF(rect().adjusted(0, 0, -depth, -depth)).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPointF sunk = isDown() ? QPointF(depth, depth) : QPointF(0, 0);
    const qreal radius = 3;
    // The soft shadow: layers that fade outward, beside the raised face only
    // (a transparent face must not show it through).
    if (!isDown()) {
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath facePath;
        facePath.addRoundedRect(face, radius, radius);
        p.setClipPath(outside.subtracted(facePath));
        QColor shadow = platform::toQColor(FShadowColor);
        // The widest, faintest layer comes first: at depth 3 the alphas are 0.15, 0.225 and 0.45,
        // building up towards the face. Depth 0 draws none.
        for (int i = depth; i >= 1; --i) {
            shadow.setAlphaF(0.45 / i);
            p.setPen(Qt::NoPen);
            p.setBrush(shadow);
            p.drawRoundedRect(face.translated(depth, depth).adjusted(-i + 1, -i + 1, i - 1, i - 1), radius + i,
                              radius + i);
        }
        p.setClipping(false);
    }
    // The face, filled unless transparent, with a light rim.
    const QRectF shown = face.translated(sunk);
    QColor faceColour = platform::toQColor(FColor);
    if (underMouse() && isEnabled())
        faceColour = faceColour.lighter(115);
    p.setPen(QPen(FTransparent ? QColor(255, 255, 255, 150) : faceColour.darker(130), 1));
    p.setBrush(FTransparent ? QBrush(Qt::NoBrush) : QBrush(faceColour));
    p.drawRoundedRect(shown, radius, radius);
    // The caption in the font colour, greyed when disabled.
    QColor textColour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    p.setPen(textColour);
    p.drawText(shown, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    // The keyboard focus.
    if (hasFocus()) {
        QPen focus(textColour, 1, Qt::DotLine);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(focus);
        p.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen reaches one pixel beyond the rectangle at the right and
        // bottom, hence 4 there against 3.
        p.drawRect(shown.toRect().adjusted(3, 3, -4, -4));
    }
}

void TVrShadowButton::keyPressEvent(QKeyEvent* event)
{
    // Enter and Return press the button, as Space does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace widgets
