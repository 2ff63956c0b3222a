#include "BrowserIcon.h"

#include "Icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace skinmaker {

// Drawn on a 256-unit square, like the program's icon.
namespace {

constexpr QRectF kCard(62, 52, 132, 160);

void card(QPainter& p, qreal angle, const QColor& top, const QColor& bottom, qreal rim)
{
    p.save();
    p.translate(128, 212);
    p.rotate(angle);
    p.translate(-128, -212);
    QLinearGradient face(0, kCard.top(), 0, kCard.bottom());
    face.setColorAt(0, top);
    face.setColorAt(1, bottom);
    p.setPen(QPen(QColor(10, 11, 14), rim));
    p.setBrush(face);
    p.drawRoundedRect(kCard, 18, 18);
    p.restore();
}

} // namespace

QImage drawBrowserIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    const qreal unit = 256.0 / size; // one device pixel in design units
    const qreal rim = std::max(4.0, unit);

    paintTile(p, size);

    // Three skins fanned out: amber and green behind, blue in front.
    card(p, -24, QColor(250, 200, 90), QColor(200, 120, 30), rim);
    card(p, 24, QColor(130, 220, 150), QColor(40, 150, 80), rim);
    card(p, 0, QColor(120, 190, 255), QColor(36, 110, 236), rim);

    // On the front card, a skinned window's outline: a rounded body with a
    // title bump, in white.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(84, 104, 88, 76), 14, 14);
    outline.addRoundedRect(QRectF(84, 80, 48, 36), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(outline.simplified());
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

} // namespace skinmaker
