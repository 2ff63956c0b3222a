#pragma once

// Drawing helpers shared by the form face, the buttons and the icon.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <QStringList>

namespace skinmaker {

inline constexpr QRgb kMagenta = 0xffff00ff;

// Font files are read straight from disk, so the drawn text depends neither
// on the fontconfig setup nor on hinting.
class FontFiles {
public:
    explicit FontFiles(QStringList folders) : m_folders(std::move(folders)) {}
    // Raises std::runtime_error naming the file when it is not found.
    QRawFont load(const QString& fileName, qreal pixelSize) const;

private:
    QStringList m_folders;
};

// The outline of `text` set on `baseline`, kerned, with `tracking` extra
// pixels after each character.
QPainterPath textPath(const QRawFont& font, const QString& text, QPointF baseline,
                      qreal tracking = 0);
qreal textWidth(const QRawFont& font, const QString& text, qreal tracking = 0);

// A face image of `size` filled with `fill`, ready to be painted on.
QImage blankFace(QSize size, QColor fill);

// Makes the outline of `face` binary: every pixel whose centre lies outside
// `shape` becomes exact magenta, the row of inside pixels touching the
// outside becomes `edge` (or `holeEdge` where the outside is a hole, not
// connected to the image border), and any other pixel that happens to be
// magenta is nudged off it so it cannot be cut away.
//
// A face drawn at `scale` times the design's size (its @2x bitmap) is cut
// by the outline of the design's size, each design pixel a square of
// scale x scale: exactly the normal bitmap's outline scaled, which is where
// the program cuts the window on such a screen.
void cutOutline(QImage& face, const QPainterPath& shape, QColor edge, QColor holeEdge, int scale = 1);

// A colour mixed from a towards b by t (0..1).
QColor mix(QColor a, QColor b, qreal t);
// The colour at `alpha` (0..255).
QColor withAlpha(QColor c, int alpha);

} // namespace skinmaker
