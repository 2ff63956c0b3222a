/*
 * Fills a widget with a two-colour gradient: the setters store a value and schedule a repaint, and
 * paintEvent rebuilds the gradient from the current size.
 */
#include "VrGradient.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

namespace widgets {

TVrGradient::TVrGradient(QWidget* owner)
    : QWidget(owner)
{
    // Qt no longer erases the background first, so paintEvent must fill the whole exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TVrGradient::SetStartColor(platform::TColor color)
{
    FStartColor = color;
    update();
}

void TVrGradient::SetEndColor(platform::TColor color)
{
    FEndColor = color;
    update();
}

void TVrGradient::SetDirection(TGradientDirection direction)
{
    FDirection = direction;
    update();
}

void TVrGradient::paintEvent(QPaintEvent* event)
{
    const QPointF end = FDirection == TGradientDirection::gdUpDown ? QPointF(0, height()) : QPointF(width(), 0);
    QLinearGradient gradient(QPointF(0, 0), end);
    gradient.setColorAt(0, platform::toQColor(FStartColor));
    gradient.setColorAt(1, platform::toQColor(FEndColor));
    // The gradient spans the widget, not the exposed rectangle, so partial repaints join up.
    QPainter(this).fillRect(event->rect(), gradient);
}

} // namespace widgets
