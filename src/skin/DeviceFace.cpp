#include "DeviceFace.h"

#include "SkinFormat.h"

#include <platform/graphics/Bitmap.h>
#include <platform/graphics/DeviceScale.h>
#include <platform/core/Files.h>

#include <QtGlobal>

#include <cmath>

namespace {

QRgb KeyOf(platform::TColor colour)
{
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

bool IsKey(QRgb pixel, QRgb key)
{
    return ((pixel ^ key) & 0x00FFFFFF) == 0;
}

// Where `face` has the invisible colour but `fallback` (the normal picture
// scaled by nearest neighbour) has not, the fallback's pixel: the outline
// comes from the normal picture, so nothing inside it stays invisible.
void FillFromFallback(QImage& face, const QImage& fallback, QRgb key, int minAlpha = 256)
{
    for (int y = 0; y < face.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(face.scanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(fallback.constScanLine(y));
        for (int x = 0; x < face.width(); ++x) {
            const bool missing = minAlpha > 255 ? IsKey(out[x], key) : qAlpha(out[x]) < minAlpha;
            if (missing && !IsKey(in[x], key))
                out[x] = in[x];
            out[x] |= 0xFF000000;
        }
    }
}

// Smooth scaling that takes only the visible pixels into account: the
// invisible ones are made transparent, the picture is scaled premultiplied
// and the colours divided out again, so an edge pixel is the mean of the
// visible pixels around it. Pixels where the visible ones weigh less than a
// quarter are left transparent (alpha below 64).
QImage SmoothVisible(const QImage& source, const QSize& size, QRgb key)
{
    QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            row[x] = IsKey(row[x], key) ? 0 : row[x] | 0xFF000000;
    }
    return argb.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void TDeviceFace::Load(const QString& file, platform::TBitmap& normal, qreal ratio)
{
    // 1. The companion, read only where it would be drawn; anything at its
    //    name is read, so that a folder or a device there is refused too.
    platform::TBitmap hiRes;
    const QString hiResFile = skinformat::HiResFile(file);
    if (ratio > 1 && (platform::FileExists(hiResFile) || platform::DirectoryExists(hiResFile)))
        hiRes.LoadFromFile(hiResFile);
    // 2. It waits for the normal picture, whose change repaints at once.
    SetHiRes(hiRes.Image());
    try {
        normal.LoadFromFile(file);
    } catch (...) {
        SetHiRes(QImage());
        throw;
    }
    // 3. Taken, unless its size does not fit.
    Adopt(normal.Image());
    if (!hiRes.Empty() && !HiRes(normal.Image()))
        qWarning("Glyphora: %s is %dx%d, not twice the size of %s (%dx%d): the normal bitmap is scaled instead.",
                 qPrintable(hiResFile), hiRes.Width(), hiRes.Height(), qPrintable(file), normal.Width(),
                 normal.Height());
}

void TDeviceFace::SetHiRes(const QImage& hiRes)
{
    m_pending = hiRes;
    m_hiRes = QImage();
    m_hiResOwner = 0;
    m_face = QImage();
}

void TDeviceFace::Adopt(const QImage& normal) const
{
    if (m_pending.isNull())
        return;
    if (!normal.isNull() && m_pending.size() == normal.size() * 2) {
        m_hiRes = m_pending.convertToFormat(QImage::Format_RGB32);
        m_hiResOwner = normal.cacheKey();
    }
    m_pending = QImage();
}

const QImage* TDeviceFace::HiRes(const QImage& normal) const
{
    Adopt(normal);
    return !m_hiRes.isNull() && m_hiResOwner == normal.cacheKey() ? &m_hiRes : nullptr;
}

const QImage& TDeviceFace::Image(const QImage& normal, qreal ratio, platform::TColor invisible) const
{
    if (ratio == 1 || normal.isNull())
        return normal;
    if (m_face.isNull() || m_faceOwner != normal.cacheKey() || m_faceRatio != ratio || m_faceInvisible != invisible) {
        m_face = Scale(normal, HiRes(normal), ratio, invisible);
        m_faceOwner = normal.cacheKey();
        m_faceRatio = ratio;
        m_faceInvisible = invisible;
    }
    return m_face;
}

QImage TDeviceFace::Scale(const QImage& normal, const QImage* hiRes, qreal ratio, platform::TColor invisible)
{
    if (normal.isNull() || ratio <= 0)
        return QImage();
    if (ratio == 1)
        return normal;
    const QRgb key = KeyOf(invisible);
    const QSize size = platform::DeviceSize(normal.size(), ratio);
    // The normal picture by nearest neighbour: exactly the outline the
    // window's shape is cut to.
    QImage nearest = platform::ScaledNearest(normal, size);
    QImage face;
    const bool whole = std::abs(ratio - std::round(ratio)) < 1e-9;
    if (whole && (!hiRes || int(std::round(ratio)) % 2 != 0)) {
        // 1. Whole ratios without a picture for them: squares of pixels.
        face = std::move(nearest);
    } else if (whole) {
        // 2. Even ratios with the high-resolution picture: its pixels (in
        //    squares beyond 2), the outline the normal picture's.
        face = platform::ScaledNearest(*hiRes, size);
        FillFromFallback(face, nearest, key);
    } else {
        // 3. Fractional ratios: smoothly, from the high-resolution picture
        //    above 1, inside the normal picture's outline.
        face = SmoothVisible(hiRes && ratio > 1 ? *hiRes : normal, size, key);
        FillFromFallback(face, nearest, key, 64);
    }
    face = face.convertToFormat(QImage::Format_RGB32);
    face.setDevicePixelRatio(ratio);
    return face;
}
