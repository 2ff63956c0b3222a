/*
 * Draws a skin folder as one PNG picture. renderPreview first loads the bitmaps through loadFace,
 * which raises an error for missing required, truncated or oversized files before anything is
 * drawn. It then builds the canvas from back to front: checkerboard, shadow, form, sample
 * controls, title buttons and the strip of faces. Bitmaps and canvas are RGB32 because paste and
 * checkerboard work on raw 32-bit rows. QPainter and these direct row writes share the canvas, so
 * a painter is ended before paste is called.
 */
#include "Preview.h"

#include "CoordIni.h"
#include "Paint.h"
#include "PreviewControls.h"
#include "SkinWriter.h"

#include <skin/SkinFormat.h>

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace skinmaker {

namespace {

constexpr int kMaxSide = 4096;  // larger pictures are no window face
using skinformat::Face;
constexpr auto& kButtons = skinformat::kTitleButtons;
// The faces in the strip's order, with their captions.
constexpr std::array<Face, 4> kFaces = {Face::Mask, Face::Over, Face::Pressed, Face::Disabled};
// Runs parallel to kFaces: the strip uses one index for the face and its caption, so both must
// change order together.
const std::array<QString, 4> kFaceCaptions = {QStringLiteral("normal"), QStringLiteral("over"),
                                              QStringLiteral("pressed"), QStringLiteral("disabled")};

// Finds `name` in `folder` without regard to case, as the program does.
QString findFile(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // An exact name wins; without one, the first file that differs only in case is taken.
    if (dir.exists(name))
        return dir.filePath(name);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

// Qt decodes a truncated BMP without complaint, filling the rest with
// garbage; compare the file's length with what its header asks for.
bool truncatedBmp(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The headers in a fixed buffer: the compiler can see every read is in it.
    std::array<char, 54> head{};
    // The 14-byte file header and the 40-byte info header make 54 bytes. A shorter file counts as
    // truncated whatever it holds.
    if (file.read(head.data(), qint64(head.size())) < qint64(head.size()))
        return true;
    if (head[0] != 'B' || head[1] != 'M')
        return false;
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(head.data() + at); };
    const auto i32 = [&](int at) { return qFromLittleEndian<qint32>(head.data() + at); };
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(head.data() + at); };
    const quint32 compression = u32(30);
    if (u32(14) < 40 || (compression != 0 && compression != 3))
        return false;  // other layouts are left to the reader
    // Rows are padded to a multiple of four bytes: 582 pixels of 24 bits take (13968 + 31) / 32 =
    // 437 words, so 1748 bytes and not 1746. The 64-bit type keeps a huge width from overflowing.
    const qint64 stride = (qint64(i32(18)) * u16(28) + 31) / 32 * 4;
    // The height is negative in files stored top row first, hence qAbs. With 372 rows of 1748
    // bytes after 54 bytes of headers, anything under 650310 bytes is truncated.
    return file.size() < qint64(u32(10)) + stride * qAbs(qint64(i32(22)));
}

// A face bitmap; an optional one that is missing gives a null image.
QImage loadFace(const QString& folder, const QString& name, bool required)
{
    const QString path = findFile(folder, name);
    if (path.isEmpty()) {
        if (required)
            throw std::runtime_error("missing " + QDir(folder).filePath(name).toStdString());
        return {};
    }
    if (truncatedBmp(path))
        throw std::runtime_error("cannot read " + path.toStdString() + ": the file is truncated");
    QImageReader reader(path, "BMP");
    // The size is asked for before decoding, so an oversized picture is refused without its pixels
    // being read. An unknown size is invalid and passes this check; read() then has to report the
    // error.
    const QSize size = reader.size();
    if (size.width() > kMaxSide || size.height() > kMaxSide)
        throw std::runtime_error(path.toStdString() + " is larger than " + std::to_string(kMaxSide) + " pixels");
    const QImage img = reader.read();
    if (img.isNull())
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + reader.errorString().toStdString());
    return img.convertToFormat(QImage::Format_RGB32);
}

// Tells whether a pixel has the cut-out colour; the top byte is masked off on both sides, so alpha
// plays no part.
bool isKey(QRgb c)
{
    return (c & 0xffffff) == (kMagenta & 0xffffff);
}

// Copies the pixels of `face` that are not magenta onto `target` at `at`.
void paste(QImage& target, const QImage& face, QPoint at)
{
    for (int y = 0; y < face.height(); ++y) {
        const int ty = at.y() + y;
        // Rows and pixels off the canvas are skipped, since a button's place comes from coord.ini
        // and may lie anywhere.
        if (ty < 0 || ty >= target.height())
            continue;
        const QRgb* src = reinterpret_cast<const QRgb*>(face.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(target.scanLine(ty));
        for (int x = 0; x < face.width(); ++x) {
            const int tx = at.x() + x;
            if (tx >= 0 && tx < target.width() && !isKey(src[x]))
                dst[tx] = src[x] | 0xff000000;
        }
    }
}

void checkerboard(QImage& img)
{
    for (int y = 0; y < img.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            row[x] = ((x / 8 + y / 8) % 2) ? qRgb(214, 217, 222) : qRgb(232, 234, 238);
    }
}

// A soft shadow under the window's outline: its coverage, blurred, darkened.
void dropShadow(QImage& canvas, const QImage& face, QPoint at)
{
    // The work area has 2 * r = 12 extra pixels on each side, because two blur passes of radius 6
    // carry coverage up to 12 pixels outwards.
    const int r = 6, w = face.width() + 4 * r, h = face.height() + 4 * r;
    std::vector<int> a(size_t(w) * h, 0), tmp(a.size());
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            a[size_t(y + 2 * r) * w + x + 2 * r] = isKey(face.pixel(x, y)) ? 0 : 255;
    // Each pass averages 13 samples along the rows into tmp, then 13 along the columns back into
    // a. Splitting the axes costs 26 reads a pixel instead of 169.
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int s = 0;
                for (int k = -r; k <= r; ++k)
                    s += a[size_t(y) * w + std::clamp(x + k, 0, w - 1)];
                tmp[size_t(y) * w + x] = s / (2 * r + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int s = 0;
                for (int k = -r; k <= r; ++k)
                    s += tmp[size_t(std::clamp(y + k, 0, h - 1)) * w + x];
                a[size_t(y) * w + x] = s / (2 * r + 1);
            }
    }
    // Takes the border off again and moves the shadow down 5 pixels: a face at (28, 28) gives an
    // origin of (16, 21).
    const QPoint origin = at + QPoint(-2 * r, -2 * r + 5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cx = origin.x() + x, cy = origin.y() + y;
            if (cx < 0 || cy < 0 || cx >= canvas.width() || cy >= canvas.height())
                continue;
            const QColor c = canvas.pixelColor(cx, cy);
            canvas.setPixelColor(cx, cy, mix(c, QColor(20, 24, 32), a[size_t(y) * w + x] / 255.0 * 0.45));
        }
}

QStringList sampleFamilies()
{
    QStringList families;
    for (const QString& f : QFontDatabase::families())
        if (!f.startsWith(QLatin1Char('.')) && !f.contains(QLatin1Char('[')) && f != "Sans Serif"
            && f != "Serif" && f != "Monospace" && !QFontDatabase::isPrivateFamily(f)
            && QFontDatabase::writingSystems(f).contains(QFontDatabase::Latin))
            families << f;
    std::sort(families.begin(), families.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return families;
}

} // namespace

void renderPreview(const QString& folder, const QString& pngPath)
{
    if (!QFileInfo(folder).isDir())
        throw std::runtime_error("no skin folder " + folder.toStdString());
    const QString coordIni = QLatin1String(skinformat::kCoordIni);
    const QString iniPath = findFile(folder, coordIni);
    const CoordIni ini(iniPath.isEmpty() ? QDir(folder).filePath(coordIni) : iniPath);
    const auto faceName = [](Face face, const char* name) {
        return QLatin1String(skinformat::Prefix(face)) + QLatin1String(name) + QLatin1String(".bmp");
    };
    const QImage form = loadFace(folder, faceName(Face::Mask, skinformat::kMainForm), true);
    // faces[b][f] follows kButtons and kFaces, so column 0 is the normal face, used later for the
    // window and the row heights. Normal and pressed faces must exist; the other two may be null
    // images.
    std::array<std::array<QImage, 4>, 3> faces;
    for (size_t b = 0; b < kButtons.size(); ++b)
        for (size_t f = 0; f < kFaces.size(); ++f)
            faces[b][f] = loadFace(folder, faceName(kFaces[f], kButtons[b]),
                                   kFaces[f] == Face::Mask || kFaces[f] == Face::Pressed);

    // Canvas: the window with a margin, then one strip row per button.
    // Small faces are shown doubled; each cell is wide enough for the widest face.
    int widest = 0;
    for (const auto& row : faces)
        for (const QImage& face : row)
            widest = std::max(widest, face.width());
    // Faces 24 pixels wide are doubled and get cells of max(96, 48 + 24) = 96; faces 100 wide keep
    // their size in cells of 124.
    const int margin = 28, zoom = widest <= 64 ? 2 : 1, label = 124, rowGap = 14;
    const int cell = std::max(96, widest * zoom + 24);
    int stripHeight = 0;
    // The 18 pixels hold a gap of 2 and a caption of 16. The drawing loop moves y on by the same
    // sum, so the two must stay equal.
    for (const auto& row : faces)
        stripHeight += row[0].height() * zoom + 18 + rowGap;
    const int width = std::max(form.width(), label + 4 * cell) + 2 * margin;
    const int stripTop = margin + form.height() + margin;
    QImage canvas(width, stripTop + stripHeight + margin / 2, QImage::Format_RGB32);
    if (canvas.isNull())
        throw std::runtime_error("the skin's pictures are too large to preview");
    checkerboard(canvas);
    const QPoint at(margin, margin);
    // The shadow also lies beneath the form, so it must be drawn first; it stays visible through
    // the form's magenta parts.
    dropShadow(canvas, form, at);
    paste(canvas, form, at);

    QStringList families = sampleFamilies();
    // A family that is not installed gives -1, which becomes the first entry. With an empty list,
    // value() below falls back to the generic name.
    const int chosen = std::max<int>(0, families.indexOf(QStringLiteral("DejaVu Serif")));
    const QString chosenName = families.value(chosen, QStringLiteral("Serif"));
    {
        QPainter p(&canvas);
        p.translate(at);
        p.setClipRect(QRect(QPoint(0, 0), form.size()));
        paintFontList(p, ini, families, chosen);
        paintSettingsPanel(p, ini, chosenName);
        paintMemo(p, ini, chosenName);
    }
    for (size_t b = 0; b < kButtons.size(); ++b) {
        const QString section = QLatin1String(kButtons[b]);
        // Places are relative to the form, so the margin is added: left 468 and top 43 land at
        // (496, 71) on the canvas.
        const QPoint pos(ini.integer(section, skinformat::kComponentKeys.left, 0),
                         ini.integer(section, skinformat::kComponentKeys.top, 0));
        paste(canvas, faces[b][0], at + pos);
    }

    // The strip: every face of every button, doubled in size.
    QPainter p(&canvas);
    QFont caption(QStringLiteral("Liberation Sans"));
    caption.setPixelSize(12);
    p.setFont(caption);
    int y = stripTop;
    for (size_t b = 0; b < kButtons.size(); ++b) {
        const int h = faces[b][0].height() * zoom;
        p.setPen(QColor(60, 66, 76));
        p.drawText(QRect(margin, y, label, h), Qt::AlignVCenter | Qt::AlignLeft, QLatin1String(kButtons[b]));
        for (size_t f = 0; f < 4; ++f) {
            const int x = margin + label + int(f) * cell;
            const QImage& face = faces[b][f];
            if (face.isNull()) {
                p.drawText(QRect(x, y, cell, h), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("(none)"));
            } else {
                // paste writes to the canvas rows directly, so the painter is ended around it.
                // begin() resets the painter's state, which is why the font is set again.
                p.end();
                // scaled() picks nearest pixels by default, so magenta stays exact. Smoothing
                // would blend it into the edges, where isKey would no longer match it.
                paste(canvas, face.scaled(face.size() * zoom), QPoint(x, y));
                p.begin(&canvas);
                p.setFont(caption);
            }
            p.setPen(QColor(96, 102, 112));
            p.drawText(QRect(x, y + h + 2, cell, 16), Qt::AlignLeft | Qt::AlignTop, kFaceCaptions[f]);
        }
        y += h + 18 + rowGap;
    }
    p.end();
    writeImage(pngPath, canvas, "PNG");
}

} // namespace skinmaker
