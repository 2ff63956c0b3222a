#include "DeviceFace.h"

#include "SkinFormat.h"

#include <platform/graphics/Bitmap.h>
#include <platform/graphics/DeviceScale.h>
#include <platform/core/Files.h>

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

QRgb KeyOf(platform::TColor colour)
{
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

bool IsKey(QRgb pixel, QRgb key)
{
    return ((pixel ^ key) & 0x00FFFFFF) == 0;
}

// Where `face` (the device picture) has the invisible colour, or with
// `minAlpha` is more transparent than that, the normal picture's pixel
// under it by nearest neighbour, unless that is invisible too: the outline
// comes from the normal picture, so nothing inside it stays invisible. The
// result is opaque.
void FillFromNormal(QImage& face, const QImage& normal, QRgb key, int minAlpha = 256)
{
    const QImage source = normal.format() == QImage::Format_RGB32 ? normal
                                                                  : normal.convertToFormat(QImage::Format_RGB32);
    const int width = face.width();
    const int height = face.height();
    const std::vector<int> columns = platform::NearestSources(width, source.width());
    const std::vector<int> rows = platform::NearestSources(height, source.height());
    const bool byAlpha = minAlpha <= 255;
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(face.scanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(
            source.constScanLine(rows[size_t(y)]));
        int x = 0;
#if defined(__SSE2__)
        // Most pixels are visible: four at a time are passed over.
        if (!byAlpha) {
            const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
            const __m128i wanted = _mm_set1_epi32(int(key & 0x00FFFFFF));
            for (; x + 4 <= width; x += 4) {
                const __m128i four = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x)), rgb);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, wanted)) == 0)
                    continue;
                for (int i = x; i < x + 4; ++i)
                    if (IsKey(out[i], key) && !IsKey(in[columns[size_t(i)]], key))
                        out[i] = in[columns[size_t(i)]];
            }
        }
#endif
        for (; x < width; ++x) {
            const bool missing = byAlpha ? qAlpha(out[x]) < minAlpha : IsKey(out[x], key);
            if (missing && !IsKey(in[columns[size_t(x)]], key))
                out[x] = in[columns[size_t(x)]];
            if (byAlpha)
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
    const int width = argb.width();
    for (int y = 0, height = argb.height(); y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < width; ++x)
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
    // 2. It waits for the normal picture, whose change repaints at once; the
    //    picture is handed over unshared, to be finished in place.
    QImage picture = hiRes.Image();
    const QSize hiResSize = picture.size();
    hiRes.Assign(nullptr);
    SetHiRes(picture);
    picture = QImage();
    try {
        normal.LoadFromFile(file);
    } catch (...) {
        SetHiRes(QImage());
        throw;
    }
    // 3. Taken, unless its size does not fit.
    Adopt(normal.Image());
    if (!hiResSize.isEmpty() && !HiRes(normal.Image()))
        qWarning("Glyphora: %s is %dx%d, not twice the size of %s (%dx%d): the normal bitmap is scaled instead.",
                 qPrintable(hiResFile), hiResSize.width(), hiResSize.height(), qPrintable(file), normal.Width(),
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
        // Finished once: opaque, the normal face where it has the invisible
        // colour inside the normal outline, and drawn at 2.
        m_hiRes = m_pending.format() == QImage::Format_RGB32 ? std::move(m_pending)
                                                             : m_pending.convertToFormat(QImage::Format_RGB32);
        FillFromNormal(m_hiRes, normal, KeyOf(platform::clFuchsia));
        m_hiRes.setDevicePixelRatio(2);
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
    QImage face;
    const bool whole = std::abs(ratio - std::round(ratio)) < 1e-9;
    if (whole && (!hiRes || int(std::round(ratio)) % 2 != 0)) {
        // 1. Whole ratios without a picture for them: squares of pixels,
        //    exactly the outline the window's shape is cut to.
        face = platform::ScaledNearest(normal, size);
    } else if (whole) {
        // 2. Even ratios with the high-resolution picture: its pixels (in
        //    squares beyond 2), the outline the normal picture's.
        face = platform::ScaledNearest(*hiRes, size);
        // A picture finished when it was taken (drawn at 2, filled for
        // magenta) is used as it is.
        if (face.constBits() == hiRes->constBits() && face.devicePixelRatio() == ratio
            && invisible == platform::clFuchsia)
            return face;
        FillFromNormal(face, normal, key);
    } else {
        // 3. Fractional ratios: smoothly, from the high-resolution picture
        //    above 1, inside the normal picture's outline.
        face = SmoothVisible(hiRes && ratio > 1 ? *hiRes : normal, size, key);
        FillFromNormal(face, normal, key, 64);
    }
    face = face.convertToFormat(QImage::Format_RGB32);
    face.setDevicePixelRatio(ratio);
    return face;
}
