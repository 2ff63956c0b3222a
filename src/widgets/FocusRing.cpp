#include "FocusRing.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QStyle>

#include <algorithm>

namespace widgets {

TFocusRing::TFocusRing(QWidget* window)
    : QFocusFrame(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("FocusRing"));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

void TFocusRing::Follow(QWidget* now)
{
    // Only the window's own controls; the window itself and other windows
    // hide the ring.
    const bool inside = now && m_window && now != m_window && now->window() == m_window;
    if (inside) {
        setWidget(now);
        show();
    } else {
        setWidget(nullptr);
    }
}

void TFocusRing::DrawFrame(QPainter& painter, const QRect& frame, int width)
{
    // A two-by-two checker tile, black on the even pixels of the painter's
    // coordinates, laid over the band along the frame's inside.
    static const QImage tile = [] {
        QImage image(2, 2, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(0, 0, 0));
        image.setPixel(1, 1, qRgb(0, 0, 0));
        image.setPixel(1, 0, qRgb(255, 255, 255));
        image.setPixel(0, 1, qRgb(255, 255, 255));
        return image;
    }();
    const QRegion band = QRegion(frame).subtracted(QRegion(frame.adjusted(width, width, -width, -width)));
    painter.save();
    painter.setBrushOrigin(0, 0);
    painter.setClipRegion(band, Qt::IntersectClip);
    painter.fillRect(frame, QBrush(tile));
    painter.restore();
}

void TFocusRing::paintEvent(QPaintEvent*)
{
    if (!widget())
        return;
    QPainter painter(this);
    const int margin = std::min(style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this),
                                style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this));
    DrawFrame(painter, rect(), std::max(1, margin));
}

} // namespace widgets
