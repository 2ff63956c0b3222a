/*
 * Draws the glass example's skin and saves it as bitmaps plus a position file. One SkinDesign
 * carries the palette, texts and button place through the run: glassDesign fills it, drawPane
 * paints the face from it, and writeGlassSkin hands it to the button drawing and stores the
 * results. The face is painted freely past its outline, and cutOutline then turns whatever lies
 * outside paneShape magenta, so that cut has to come last.
 */
#include "GlassSkin.h"

#include "ButtonFaces.h"
#include "SkinDesign.h"
#include "SkinWriter.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <stdexcept>

namespace skinmaker {

namespace {

constexpr QSize kPane(340, 180);
constexpr qreal kCorner = 26;
// With the radius below, the hole covers x 260 to 304 and y 90 to 134. That keeps it clear of the
// exit button, which ends at y 50, and of the rule, which ends at x 240.
constexpr QPointF kHoleCentre(282, 112);
constexpr qreal kHoleRadius = 22;

// The pane's look, and the exit button placed on it.
SkinDesign glassDesign()
{
    SkinDesign s;
    s.name = QStringLiteral("Glass");
    s.size = kPane;
    s.buttonShape = ButtonShape::Round;
    s.palette = Palette{
        .bodyTop = QColor(214, 236, 250), .bodyBottom = QColor(120, 170, 214),
        .band = QColor(255, 255, 255, 70),
        .edge = QColor(38, 70, 104), .holeEdge = QColor(38, 70, 104),
        .light = QColor(250, 253, 255), .shadow = QColor(60, 96, 132),
        .accent = QColor(24, 110, 190),
        .title = QColor(16, 44, 78), .subtitle = QColor(40, 80, 120),
        .buttonTop = QColor(236, 244, 252), .buttonBottom = QColor(150, 184, 216),
        .buttonEdge = QColor(38, 70, 104), .buttonGlyph = QColor(30, 60, 96),
        .hover = QColor(255, 255, 255), .danger = QColor(226, 70, 60),
    };
    s.title = TitleDesign{QStringLiteral("DejaVuSans-Bold.ttf"), 26, QPoint(30, 58),
                          QStringLiteral("DejaVuSans.ttf"), 11, QStringLiteral("see through me")};
    s.buttons[0] = {QStringLiteral("ExitButton"), ButtonSymbol::Exit, QPoint(290, 22), QSize(28, 28), 1175};
    return s;
}

// The same path fills the body and later cuts the face, so the painted area and the final outline
// agree.
QPainterPath paneShape()
{
    QPainterPath pane;
    pane.addRoundedRect(QRectF(QPointF(0, 0), kPane), kCorner, kCorner);
    QPainterPath hole;
    hole.addEllipse(kHoleCentre, kHoleRadius, kHoleRadius);
    return pane.subtracted(hole);
}

QImage drawPane(const SkinDesign& s, const FontFiles& fonts)
{
    const Palette& c = s.palette;
    const QPainterPath shape = paneShape();
    // Starting from a body colour lets the antialiased pixels along the outline blend with a pane
    // tint rather than a foreign colour.
    QImage face = blankFace(kPane, c.bodyBottom);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    // 1. The frosted body: a vertical gradient and a soft light from the top left.
    QLinearGradient body(0, 0, 0, kPane.height());
    body.setColorAt(0, c.bodyTop);
    body.setColorAt(1, c.bodyBottom);
    p.fillPath(shape, body);
    QRadialGradient glow(QPointF(70, 20), 220);
    glow.setColorAt(0, withAlpha(c.light, 150));
    glow.setColorAt(1, withAlpha(c.light, 0));
    p.fillPath(shape, glow);
    // 2. A bright band across the top and a bevel inside the edge.
    p.fillRect(QRectF(0, 0, kPane.width(), 12), c.band);
    p.setPen(QPen(withAlpha(c.light, 200), 2));
    p.setBrush(Qt::NoBrush);
    // Inset by 3 with a radius of 26 - 3 = 23, the bevel's corners share their centres with the
    // pane's.
    p.drawRoundedRect(QRectF(3, 3, kPane.width() - 6, kPane.height() - 6), kCorner - 3, kCorner - 3);
    // 3. Title and subtitle.
    const QRawFont title = fonts.load(s.title.fontFile, s.title.pixelSize);
    p.fillPath(textPath(title, QStringLiteral("Glyphora glass"), s.title.baseline), c.title);
    const QRawFont subtitle = fonts.load(s.title.subtitleFontFile, s.title.subtitlePixelSize);
    p.fillPath(textPath(subtitle, s.title.subtitle.toUpper(), s.title.baseline + QPointF(2, 26), 1.5), c.subtitle);
    // 4. A rule above the hint line.
    p.fillRect(QRectF(30, 120, 210, 2), withAlpha(c.accent, 160));
    p.fillPath(textPath(subtitle, QStringLiteral("Close with the button"), QPointF(30, 146)), c.subtitle);
    p.end();
    // The painter is closed first because cutOutline writes the pixels directly. The cut also
    // removes the part of the bright band that was filled across the rounded corners.
    cutOutline(face, shape, c.edge, c.holeEdge);
    return face;
}

} // namespace

void writeGlassSkin(const FontFiles& fonts, const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create folder " + folder.toStdString());
    const QDir dir(folder);
    const SkinDesign s = glassDesign();
    // The pane is drawn before writeImage is entered, so a missing font raises its error while no
    // bitmap has been written yet.
    writeImage(dir.filePath(QStringLiteral("mask_GlassForm.bmp")), drawPane(s, fonts), "BMP");
    const ButtonDesign& b = s.buttons[0];
    const ButtonFaces faces = drawButtonFaces(s, b);
    writeImage(dir.filePath("mask_" + b.name + ".bmp"), faces.normal, "BMP");
    writeImage(dir.filePath("pressedBmp_" + b.name + ".bmp"), faces.pressed, "BMP");
    writeImage(dir.filePath("overBmp_" + b.name + ".bmp"), faces.over, "BMP");
    writeImage(dir.filePath("disabledBmp_" + b.name + ".bmp"), faces.disabled, "BMP");
    // Each arg call fills the lowest-numbered marker left, so the calls must keep the order of the
    // markers.
    const QString ini = QStringLiteral("; The glass example's skin.\n\n[%1]\nleft=%2\ntop=%3\nwidth=%4\nheight=%5\n")
                            .arg(b.name)
                            .arg(b.pos.x())
                            .arg(b.pos.y())
                            .arg(b.size.width())
                            .arg(b.size.height());
    writeFile(dir.filePath(QStringLiteral("coord.ini")), ini.toUtf8());
}

} // namespace skinmaker
