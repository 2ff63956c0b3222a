#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>

#include <vector>

class QWidget;

namespace platform {

// The device pixels per logical pixel that the widget's top-level window is
// painted at, as Qt reports it for the screen the window is on (before the
// window has a screen, the highest ratio of all screens).
qreal DevicePixelRatio(const QWidget* window);

// Logical and device pixels are matched by their centres: device pixel i
// shows logical pixel floor((i + 0.5) / ratio), so a logical edge e lies at
// device edge ceil(e * ratio - 0.5). At whole ratios every logical pixel is
// exactly ratio x ratio device pixels.
int DeviceEdge(int logical, qreal ratio);
QSize DeviceSize(const QSize& logical, qreal ratio);

// The region's pixels as device pixels: the mask it was cut from, scaled by
// nearest neighbour with the mapping above.
QRegion ToDevicePixels(const QRegion& logical, qreal ratio);

// For each of `count` device pixels along an axis, the source pixel it
// shows when `sourceCount` source pixels are scaled to them (the mapping
// above, at the ratio count / sourceCount).
std::vector<int> NearestSources(int count, int sourceCount);

// The image scaled to `size` by nearest neighbour with the same mapping
// (the ratio being size / image size on each axis), as RGB32.
QImage ScaledNearest(const QImage& image, const QSize& size);

} // namespace platform
