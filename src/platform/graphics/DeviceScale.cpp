/*
 * Turns logical edges, mask regions and images into device pixels by one nearest-neighbour rule.
 * Regions scale their edges through DeviceEdge, while images go the other way, asking
 * NearestSources which source pixel each device pixel shows. The two agree when given the same
 * ratio, so a scaled mask fits its scaled image. No state is kept between calls.
 */
#include "DeviceScale.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

qreal DevicePixelRatio(const QWidget* window)
{
    // The ratio the window is painted at.
    return window->window()->devicePixelRatioF();
}

int DeviceEdge(int logical, qreal ratio)
{
    if (ratio == 1)
        return logical;
    // At ratio 1.5, edges 0, 1, 2 land on 0, 1, 3, so logical pixel 1 covers two device pixels.
    return int(std::ceil(logical * ratio - 0.5));
}

QSize DeviceSize(const QSize& logical, qreal ratio)
{
    return QSize(DeviceEdge(logical.width(), ratio), DeviceEdge(logical.height(), ratio));
}

QRegion ToDevicePixels(const QRegion& logical, qreal ratio)
{
    if (ratio == 1)
        return logical;
    // Each band's rectangles scale to device rectangles that meet where the
    // logical ones met, so the union is the scaled mask exactly.
    std::vector<QRect> rects;
    rects.reserve(size_t(logical.rectCount()));
    for (const QRect& r : logical) {
        const int left = DeviceEdge(r.left(), ratio);
        const int top = DeviceEdge(r.top(), ratio);
        // The exclusive edge, since QRect::right() is one less.
        const int right = DeviceEdge(r.left() + r.width(), ratio);
        const int bottom = DeviceEdge(r.top() + r.height(), ratio);
        // Below ratio 1 a thin rectangle can cover no pixel centre and vanishes.
        if (right > left && bottom > top)
            rects.emplace_back(left, top, right - left, bottom - top);
    }
    QRegion device;
    device.setRects(rects.data(), int(rects.size()));
    return device;
}

std::vector<int> NearestSources(int count, int sourceCount)
{
    std::vector<int> sources(static_cast<size_t>(std::max(count, 0)));
    const qreal ratio = qreal(count) / sourceCount;
    // For 3 pixels from 2 this gives 0, 1, 1; the cap keeps rounding from passing the last source
    // pixel.
    for (int i = 0; i < count; ++i)
        sources[size_t(i)] = std::min(int(std::floor((i + 0.5) / ratio)), sourceCount - 1);
    return sources;
}

QImage ScaledNearest(const QImage& image, const QSize& size)
{
    // ARGB32 keeps its alpha; both formats hold 32-bit pixels, as the QRgb casts below need.
    const QImage source = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    if (source.size() == size)
        return source;
    QImage result(size, source.format());
    if (result.isNull() || source.isNull())
        return result;
    const int width = size.width();
    const int height = size.height();
    const std::vector<int> columns = NearestSources(width, source.width());
    const std::vector<int> rows = NearestSources(height, source.height());
    int lastRow = -1;
    for (int y = 0; y < height; ++y) {
        const int sy = rows[size_t(y)];
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        // Source rows never decrease, so repeats are adjacent and the row above can be copied.
        if (sy == lastRow) {
            std::copy_n(reinterpret_cast<const QRgb*>(result.constScanLine(y - 1)), width, out);
            continue;
        }
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        for (int x = 0; x < width; ++x)
            out[x] = in[columns[size_t(x)]];
        lastRow = sy;
    }
    return result;
}

} // namespace platform
