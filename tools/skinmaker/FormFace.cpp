/*
 * Paints the body bitmap of a skin's window. drawFormFace fills a blank image through one of three
 * painters chosen by the skin's outline, then adds the control frames and button sockets, and cuts
 * the outline last, once the painter is closed. The painters share bevelOutline for the edge and
 * drawTitle for the lettering; two of them use the title's right end and the leftmost button to
 * place a grip between them. Coordinates are design units, scaled by the painter; only the paper
 * grain works on real pixels.
 */
#include "FormFace.h"

#include "Frames.h"
#include "Outlines.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QConicalGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace skinmaker {

using namespace outline;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Deterministic noise for textures (a plain linear congruential generator).
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed) {}
    int next(int range)  // -range .. range
    {
        m_state = m_state * 1664525u + 1013904223u;
        // The high bits are used because the low bits of such a generator repeat after short
        // cycles. With range 3 the remainder is 0 to 6, giving -3 to 3.
        return int((m_state >> 16) % uint32_t(2 * range + 1)) - range;
    }

private:
    uint32_t m_state;
};

// Adds one random step per pixel to all three channels alike, so brightness varies but the tint
// hardly does. It writes the pixels directly: the image needs 32 bits per pixel and must have no
// active painter. The same seed and image size give the same pattern.
void grain(QImage& img, int range, uint32_t seed)
{
    Noise n(seed);
    for (int y = 0; y < img.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int d = n.next(range);
            row[x] = qRgb(qBound(0, qRed(row[x]) + d, 255), qBound(0, qGreen(row[x]) + d, 255),
                          qBound(0, qBlue(row[x]) + d, 255));
        }
    }
}

// The body's bevel: a lit rim along the top of the outline, a shaded one
// along the bottom, just inside the solid edge row.
void bevelOutline(QPainter& p, const SkinDesign& s, const QPainterPath& shape)
{
    QLinearGradient g(0, 0, 0, s.size.height());
    g.setColorAt(0, withAlpha(s.palette.light, 200));
    g.setColorAt(0.5, withAlpha(s.palette.light, 40));
    g.setColorAt(1, withAlpha(s.palette.shadow, 160));
    p.save();
    p.setClipPath(shape);
    // A pen 1.5 wide on an outline set in by 1.5 covers roughly 0.75 to 2.25 units from the edge,
    // which leaves the outermost row to cutOutline.
    p.strokePath(outline::of(s, 1.5), QPen(QBrush(g), 1.5));
    p.restore();
}

// Title and subtitle; returns the right end of what was drawn.
qreal drawTitle(QPainter& p, const SkinDesign& s, const FontFiles& fonts, bool firstInAccent)
{
    const TitleDesign& t = s.title;
    const QRawFont font = fonts.load(t.fontFile, t.pixelSize);
    const QString word = QStringLiteral("Glyphora");
    const QPointF base = t.baseline;
    const QPainterPath all = textPath(font, word, base);
    // Drop shadow first, then the letters.
    p.fillPath(all.translated(1, 1.5), withAlpha(s.palette.shadow, 150));
    if (firstInAccent) {
        const QPainterPath first = textPath(font, word.left(1), base);
        // The rest of the word starts at the first letter's advance width, so the two-coloured
        // title lines up with the shadow drawn from the whole word.
        const qreal firstWidth = textWidth(font, word.left(1));
        p.fillPath(first, s.palette.accent);
        p.fillPath(textPath(font, word.mid(1), base + QPointF(firstWidth, 0)), s.palette.title);
    } else {
        p.fillPath(all, s.palette.title);
    }
    qreal right = base.x() + textWidth(font, word);
    if (!t.subtitle.isEmpty()) {
        const QRawFont sub = fonts.load(t.subtitleFontFile, t.subtitlePixelSize);
        // A subtitle equal to its own upper case is spaced out by 2.5. The same tracking must go
        // to textPath and textWidth, or the returned right end would not match the drawn text.
        const qreal tracking = t.subtitle == t.subtitle.toUpper() ? 2.5 : 0;
        const QPointF at(right + 12, base.y());
        p.fillPath(textPath(sub, t.subtitle, at, tracking), s.palette.subtitle);
        right = at.x() + textWidth(sub, t.subtitle, tracking);
    }
    return right;
}

int buttonsLeft(const SkinDesign& s)
{
    // Without buttons the result is the window's width. The callers also read buttons[0], so their
    // skins need at least one button.
    int left = s.size.width();
    for (const ButtonDesign& b : s.buttons)
        left = std::min(left, b.pos.x());
    return left;
}

void paintGauge(QPainter& p, const SkinDesign& s, const FontFiles& fonts, const QPainterPath& shape)
{
    const Palette& c = s.palette;
    // Body: graphite gradient with a soft sheen from the top-left.
    QLinearGradient body(0, 0, 0, s.size.height());
    body.setColorAt(0, c.bodyTop);
    body.setColorAt(1, c.bodyBottom);
    p.fillPath(shape, body);
    QRadialGradient sheen(QPointF(s.size.width() * 0.3, 0), s.size.width() * 0.7);
    sheen.setColorAt(0, QColor(255, 255, 255, 18));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(shape, sheen);

    // Title band: a faint tint and a groove with a blue accent below it.
    const QRect band = s.titleBand;
    p.save();
    p.setClipPath(shape);
    p.fillRect(band, c.band);
    const qreal gy = band.bottom() + 0.5;
    p.fillRect(QRectF(band.left() + 96, gy, band.width() - 112, 1), c.shadow);
    p.fillRect(QRectF(band.left() + 96, gy + 1, band.width() - 112, 1), withAlpha(c.light, 90));
    p.fillRect(QRectF(band.left() + 96, gy - 1, 64, 2), c.accent);
    p.restore();
    bevelOutline(p, s, shape);

    // Badge: a brushed-metal dial around the hole, with ticks and a blue ring.
    QConicalGradient metal(kBadgeCentre, 60);
    // Even stops are light and odd ones dark, which makes four bright sectors. Stops 0 and 8 share
    // a colour, so no seam shows where the circle closes.
    for (int i = 0; i <= 8; ++i)
        metal.setColorAt(i / 8.0, i % 2 ? QColor(58, 63, 72) : QColor(108, 115, 128));
    p.setPen(Qt::NoPen);
    p.setBrush(metal);
    p.drawEllipse(kBadgeCentre, kBadgeRadius - 3, kBadgeRadius - 3);
    QRadialGradient dish(kBadgeCentre, kBadgeRadius - 3);
    dish.setColorAt(0.45, QColor(0, 0, 0, 120));
    dish.setColorAt(0.8, QColor(0, 0, 0, 30));
    dish.setColorAt(1, QColor(0, 0, 0, 90));
    p.setBrush(dish);
    p.drawEllipse(kBadgeCentre, kBadgeRadius - 3, kBadgeRadius - 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(c.light, 150), 1));
    p.drawEllipse(kBadgeCentre, kBadgeRadius - 2.5, kBadgeRadius - 2.5);
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * kPi * i / 24;
        // Ticks stand 15 degrees apart and every sixth is longer and thicker. As y grows
        // downwards, number 21, at 315 degrees, is the accented one at the upper right.
        const qreal r0 = i % 6 ? 28.5 : 26, r1 = 31.5;
        const QPointF u(std::cos(a), std::sin(a));
        p.setPen(QPen(i == 21 ? c.accent : withAlpha(c.title, i % 6 ? 90 : 170), i % 6 ? 1 : 1.6));
        p.drawLine(kBadgeCentre + u * r0, kBadgeCentre + u * r1);
    }
    // The glow is solid up to 0.55 of its radius and fades out at the rim. The dark disc painted
    // next covers its middle, so only a ring from 2.5 to 9 units outside the hole stays visible.
    QRadialGradient glow(kBadgeCentre, kBadgeHole + 9);
    glow.setColorAt(0.55, withAlpha(c.accent, 255));
    glow.setColorAt(0.75, withAlpha(c.accent, 90));
    glow.setColorAt(1, withAlpha(c.accent, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(kBadgeCentre, kBadgeHole + 9, kBadgeHole + 9);
    p.setBrush(QColor(16, 18, 22));
    p.drawEllipse(kBadgeCentre, kBadgeHole + 2.5, kBadgeHole + 2.5);

    // Title, then a knurled grip that marks the rest of the band as a handle.
    const qreal titleRight = drawTitle(p, s, fonts, true);
    const int gripLeft = int(titleRight) + 22, gripRight = buttonsLeft(s) - 18;
    const int cy = s.buttons[0].pos.y() + s.buttons[0].size.height() / 2;
    // Three rows of 2-unit dots, one column every 4 units. A grip from 300 to 320 gets columns at
    // 300 to 316, as one at 320 would pass the end; a title that leaves no room gets none.
    for (int x = gripLeft; x + 2 <= gripRight; x += 4)
        for (int dy = -4; dy <= 4; dy += 4) {
            p.fillRect(QRect(x, cy + dy - 1, 2, 2), withAlpha(c.shadow, 230));
            p.fillRect(QRect(x + 1, cy + dy, 1, 1), withAlpha(c.light, 110));
        }
}

void paintLedger(QPainter& p, QImage& face, const SkinDesign& s, const FontFiles& fonts,
                 const QPainterPath& shape)
{
    const Palette& c = s.palette;
    QLinearGradient paper(0, 0, s.size.width() * 0.25, s.size.height());
    paper.setColorAt(0, c.bodyTop);
    paper.setColorAt(1, c.bodyBottom);
    p.fillPath(shape, paper);
    // grain() changes the pixels itself, so the painter has to let go of the image first. begin()
    // starts with default settings, so antialiasing and scale are set again, the scale being
    // worked out from the image size. Doing this before the printing keeps the rules and letters
    // free of noise.
    p.end();
    grain(face, 3, 0x5eed);
    p.begin(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(qreal(face.width()) / s.size.width(), qreal(face.height()) / s.size.height());

    // A printed border inside the cut edge, and the red margin rules.
    p.setClipPath(shape);
    p.strokePath(outline::of(s, 5.5), QPen(withAlpha(c.edge, 150), 1));
    p.fillRect(QRectF(kMarginX, 12, 1, s.size.height() - 24), withAlpha(c.accent, 150));
    p.fillRect(QRectF(kMarginX + 3, 12, 1, s.size.height() - 24), withAlpha(c.accent, 150));
    // Binder holes: the punched paper is pressed down around each one.
    for (qreal y : kPunchY) {
        // The shade is strongest up to 0.6 of the radius and gone 5 units outside the hole; the
        // clip keeps it on the paper.
        QRadialGradient press(QPointF(kPunchX, y), kPunchRadius + 5);
        press.setColorAt(0.6, withAlpha(c.shadow, 150));
        press.setColorAt(1, withAlpha(c.shadow, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(press);
        p.drawEllipse(QPointF(kPunchX, y), kPunchRadius + 5, kPunchRadius + 5);
    }
    // The thumb notch gets the same printed line as the edge (drawn above).
    p.setClipping(false);
    bevelOutline(p, s, shape);

    // Letterhead: title, a heavy and a hairline rule in red.
    drawTitle(p, s, fonts, false);
    const qreal ry = s.titleBand.bottom() + 4;
    // Both rules start 10 units right of the margin line and end 12 short of the right edge: the
    // 22 is the sum of the two.
    p.fillRect(QRectF(kMarginX + 10, ry, s.size.width() - kMarginX - 22, 2), c.accent);
    p.fillRect(QRectF(kMarginX + 10, ry + 4, s.size.width() - kMarginX - 22, 1), withAlpha(c.accent, 170));
    // A small printed fleuron beside the notch, marking the band as the handle.
    const QPointF n = kNotchCentre;
    p.setPen(QPen(withAlpha(c.edge, 170), 1));
    for (int side : {-1, 1}) {
        // Mirrored by side: a line of 16 units starting 8 outside the notch, then a dot. At y 30.5
        // a pen of width 1 fills exactly the row from 30 to 31.
        const qreal x0 = n.x() + side * (kNotchRadius + 8), x1 = n.x() + side * (kNotchRadius + 24);
        p.drawLine(QPointF(x0, 30.5), QPointF(x1, 30.5));
        p.setBrush(withAlpha(c.accent, 200));
        p.drawEllipse(QPointF(x1 + side * 4, 30.5), 2, 2);
    }
}

void paintWave(QPainter& p, const SkinDesign& s, const FontFiles& fonts, const QPainterPath& shape)
{
    const Palette& c = s.palette;
    QLinearGradient sea(0, 0, s.size.width(), s.size.height());
    sea.setColorAt(0, c.bodyTop);
    sea.setColorAt(1, c.bodyBottom);
    p.fillPath(shape, sea);
    QRadialGradient sun(QPointF(s.size.width() * 0.85, -40), s.size.width() * 0.55);
    sun.setColorAt(0, QColor(255, 220, 120, 70));
    sun.setColorAt(1, QColor(255, 220, 120, 0));
    p.fillPath(shape, sun);

    // Caustics: a few light ripples across the body.
    p.save();
    p.setClipPath(shape);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 5; ++i) {
        QPainterPath ripple;
        // Base, wavelength, phase and pen width all change with i, so the ripples do not run
        // parallel: the first lies at 30 with a wavelength of 150, the last at 342 with 242.
        const qreal base = 30 + i * 78;
        for (qreal x = 0; x <= s.size.width(); x += 4) {
            const QPointF pt(x, base + 9 * std::sin(2 * kPi * x / (150 + i * 23) + i));
            x == 0 ? ripple.moveTo(pt) : ripple.lineTo(pt);
        }
        p.setPen(QPen(QColor(255, 255, 255, 16 + 4 * (i % 2)), 6 + i % 3 * 3));
        p.drawPath(ripple);
    }
    p.fillRect(s.titleBand, c.band);
    p.restore();
    bevelOutline(p, s, shape);

    // Bubble rims: a light ring and a glint on each hole.
    p.setBrush(Qt::NoBrush);
    for (const Bubble& b : kBubbles) {
        p.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
        p.drawEllipse(b.c, b.r + 1.8, b.r + 1.8);
        p.setPen(QPen(QColor(255, 255, 255, 220), 1.5, Qt::SolidLine, Qt::RoundCap));
        const QRectF arc(b.c - QPointF(b.r + 3.5, b.r + 3.5), QSizeF(2 * b.r + 7, 2 * b.r + 7));
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so the glint
        // runs from 100 to 155 degrees, at the upper left.
        p.drawArc(arc, 100 * 16, 55 * 16);
    }

    // Title with a sunny offset shadow, then the grip: three short ripples.
    const TitleDesign& t = s.title;
    // The sunny copy must come before drawTitle, which paints its own shadow and the letters over
    // it, and must use the same word and font.
    const QRawFont font = fonts.load(t.fontFile, t.pixelSize);
    p.fillPath(textPath(font, QStringLiteral("Glyphora"), QPointF(t.baseline) + QPointF(2, 2)),
               withAlpha(c.accent, 230));
    const qreal titleRight = drawTitle(p, s, fonts, false);
    const qreal gripLeft = titleRight + 24, gripRight = buttonsLeft(s) - 20;
    const qreal cy = s.buttons[0].pos.y() + s.buttons[0].size.height() / 2.0;
    for (int i = -1; i <= 1; ++i) {
        QPainterPath ripple;
        for (qreal x = gripLeft; x <= gripRight; x += 1) {
            // Each ripple swings 2 units either way every 16 units, and the rows lie 6 apart, so
            // they never touch. If the title leaves no room, the path stays empty.
            const QPointF pt(x, cy + i * 6 + 2 * std::sin(2 * kPi * (x - gripLeft) / 16));
            x == gripLeft ? ripple.moveTo(pt) : ripple.lineTo(pt);
        }
        p.setPen(QPen(QColor(255, 255, 255, 110), 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(ripple);
    }
}

} // namespace

QImage drawFormFace(const SkinDesign& s, const FontFiles& fonts, int scale)
{
    const QPainterPath shape = outline::of(s);
    QImage face = blankFace(s.size * scale, s.palette.bodyBottom);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn in the design's pixels whatever the bitmap's size.
    p.scale(scale, scale);
    // Each painter must hand p back open, unclipped and at the design scale, because the frames
    // and sockets are drawn with it next. paintLedger restarts p and therefore restores these
    // itself.
    switch (s.outline) {
    case Outline::Gauge: paintGauge(p, s, fonts, shape); break;
    case Outline::Ledger: paintLedger(p, face, s, fonts, shape); break;
    case Outline::Wave: paintWave(p, s, fonts, shape); break;
    }
    drawControlFrames(p, s);
    for (const ButtonDesign& b : s.buttons)
        drawButtonSocket(p, s, b);
    p.end();
    cutOutline(face, shape, s.palette.edge, s.palette.holeEdge, scale);
    return face;
}

} // namespace skinmaker
