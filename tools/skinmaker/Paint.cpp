/*
 * Turns text into paths, loads fonts from files, and cuts a painted face to a hard-edged outline
 * marked by magenta. Text drawing and measuring share one layout step, so both see the same glyphs
 * and kerned advances. A face begins in blankFace, is painted by the caller, and goes through
 * cutOutline once painting has ended, since later strokes could soften the edge or cover the
 * magenta.
 */
#include "Paint.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <stdexcept>
#include <vector>

namespace skinmaker {

QRawFont FontFiles::load(const QString& fileName, qreal pixelSize) const
{
    // Folder order is priority. A file that exists but does not load as a font is passed over, and
    // the next folder is tried.
    for (const QString& folder : m_folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo::exists(path))
            continue;
        QRawFont font(path, pixelSize, QFont::PreferNoHinting);
        if (font.isValid())
            return font;
    }
    throw std::runtime_error("font file not found or unreadable: " + fileName.toStdString()
                             + " (searched: " + m_folders.join(", ").toStdString() + ")");
}

namespace {

struct Run {
    QList<quint32> glyphs;
    QList<QPointF> advances;
};

Run layout(const QRawFont& font, const QString& text)
{
    Run run;
    run.glyphs = font.glyphIndexesForString(text);
    run.advances = font.advancesForGlyphIndexes(run.glyphs, QRawFont::KernedAdvances);
    return run;
}

} // namespace

QPainterPath textPath(const QRawFont& font, const QString& text, QPointF baseline, qreal tracking)
{
    const Run run = layout(font, text);
    QPainterPath path;
    QPointF pen = baseline;
    for (qsizetype i = 0; i < run.glyphs.size(); ++i) {
        path.addPath(font.pathForGlyph(run.glyphs[i]).translated(pen));
        // Kerning is already part of the glyph's own advance, so tracking is simply added on top.
        pen += run.advances[i] + QPointF(tracking, 0);
    }
    return path;
}

qreal textWidth(const QRawFont& font, const QString& text, qreal tracking)
{
    const Run run = layout(font, text);
    qreal w = 0;
    for (const QPointF& a : run.advances)
        w += a.x() + tracking;
    // Tracking belongs between glyphs, so the last one is taken off: advances 10 and 12 with
    // tracking 1.5 give 23.5. Empty text gives 0, not a negative width.
    return run.glyphs.isEmpty() ? 0 : w - tracking;
}

QImage blankFace(QSize size, QColor fill)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

// The face must have 32-bit pixels, because its rows are accessed as QRgb. Its width and height
// must be multiples of scale, or the division below would lead past the end of the coverage table.
void cutOutline(QImage& face, const QPainterPath& shape, QColor edge, QColor holeEdge, int scale)
{
    // The outline is worked out at the design's size.
    const int w = face.width() / scale;
    const int h = face.height() / scale;

    // 1. Binary coverage: a pixel belongs to the shape when its centre does.
    QImage cover(QSize(w, h), QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::transparent);
    {
        QPainter p(&cover);
        // Without antialiasing a pixel is either filled or left clear, so the alpha test below has
        // no partial values to judge.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillPath(shape, Qt::black);
    }
    std::vector<char> in(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(cover.constScanLine(y));
        for (int x = 0; x < w; ++x)
            in[size_t(y) * w + x] = qAlpha(row[x]) != 0;
    }

    // 2. The outside connected to the image border; the rest of the outside is holes.
    std::vector<char> exterior(in.size(), 0);
    std::vector<int> stack;
    // A pixel is marked when it is pushed, so it enters the stack at most once.
    auto seed = [&](int x, int y) {
        const size_t i = size_t(y) * w + x;
        if (!in[i] && !exterior[i]) {
            exterior[i] = 1;
            stack.push_back(int(i));
        }
    };
    for (int x = 0; x < w; ++x) { seed(x, 0); seed(x, h - 1); }
    for (int y = 0; y < h; ++y) { seed(0, y); seed(w - 1, y); }
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % w, y = i / w;
        // Only the four side neighbours are followed, so an outside area that meets the exterior
        // just at a corner counts as a hole.
        if (x > 0) seed(x - 1, y);
        if (x < w - 1) seed(x + 1, y);
        if (y > 0) seed(x, y - 1);
        if (y < h - 1) seed(x, y + 1);
    }

    // 3. Cut, border and guard against stray magenta inside.
    const QRgb edgeRgb = edge.rgb();
    const QRgb holeRgb = holeEdge.rgb();
    auto outsideKind = [&](int x, int y) -> int {  // 0 inside, 1 exterior, 2 hole
        // Positions beyond the image count as exterior, so a shape reaching the image border still
        // gets an edge there.
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 1;
        const size_t i = size_t(y) * w + x;
        return in[i] ? 0 : (exterior[i] ? 1 : 2);
    };
    for (int fy = 0; fy < face.height(); ++fy) {
        QRgb* row = reinterpret_cast<QRgb*>(face.scanLine(fy));
        // At scale 2, face columns 6 and 7 both map to design column 3, which makes the edge line
        // two pixels thick.
        const int y = fy / scale;
        for (int fx = 0; fx < face.width(); ++fx) {
            const int x = fx / scale;
            if (!in[size_t(y) * w + x]) {
                row[fx] = kMagenta;
                continue;
            }
            const int n[4] = {outsideKind(x - 1, y), outsideKind(x + 1, y),
                              outsideKind(x, y - 1), outsideKind(x, y + 1)};
            bool ext = false, hole = false;
            for (int k : n) {
                ext |= k == 1;
                hole |= k == 2;
            }
            // A pixel touching both the exterior and a hole takes the exterior's colour.
            if (ext)
                row[fx] = edgeRgb;
            else if (hole)
                row[fx] = holeRgb;
            else if ((row[fx] | 0xff000000) == kMagenta)
                row[fx] = qRgb(254, 0, 255);
        }
    }
}

QColor mix(QColor a, QColor b, qreal t)
{
    // Adding 0.5 before truncating rounds to the nearest step: from 10 to 20 at 0.25 gives 13.
    // This relies on t staying within 0 to 1, where the sum is not negative.
    auto m = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return QColor(m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue()),
                  m(a.alpha(), b.alpha()));
}

QColor withAlpha(QColor c, int alpha)
{
    // The old alpha is replaced, not multiplied, and the caller's colour stays as it was because c
    // is a copy.
    c.setAlpha(alpha);
    return c;
}

} // namespace skinmaker
