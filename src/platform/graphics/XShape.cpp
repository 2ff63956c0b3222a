#include "XShape.h"

#include "DeviceScale.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QVariant>
#include <QWidget>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// A ShapeRectangles request: a 16-byte header, then 8 bytes per rectangle.
constexpr uint32_t kRequestHeader = 16;
constexpr uint32_t kRectangleBytes = 8;
// The longest request a 16-bit length field gives, in 4-byte units. The X
// server's SHAPE extension reads the rectangle count from that field, so a
// longer request sent with BIG-REQUESTS is taken as no rectangles at all.
constexpr uint32_t kCoreRequestUnits = 65535;

// Waits for the server's answer to a request; false when it failed.
bool Accepted(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

xcb_connection_t* ShapeConnection(const QWidget* window)
{
    if (!window->isWindow())
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    return shape && shape->present ? connection : nullptr;
}

// Sends the rectangles, the first request replacing the bounding shape and
// each further one adding to it; the cookies of every request.
std::vector<xcb_void_cookie_t> SendRectangles(xcb_connection_t* connection, xcb_window_t id, const QRegion& shape)
{
    const uint64_t maxBytes = uint64_t(std::min(xcb_get_maximum_request_length(connection), kCoreRequestUnits)) * 4;
    const size_t perRequest = maxBytes > kRequestHeader + kRectangleBytes
        ? size_t((maxBytes - kRequestHeader) / kRectangleBytes)
        : 1;
    std::vector<xcb_void_cookie_t> cookies;
    std::vector<xcb_rectangle_t> chunk;
    chunk.reserve(std::min<size_t>(perRequest, size_t(shape.rectCount())));
    auto send = [&] {
        const uint8_t op = cookies.empty() ? XCB_SHAPE_SO_SET : XCB_SHAPE_SO_UNION;
        // A region's rectangles, and so every run of them, are banded.
        cookies.push_back(xcb_shape_rectangles_checked(connection, op, XCB_SHAPE_SK_BOUNDING,
                                                       XCB_CLIP_ORDERING_YX_BANDED, id, 0, 0,
                                                       uint32_t(chunk.size()), chunk.data()));
        chunk.clear();
    };
    for (const QRect& r : shape) {
        chunk.push_back(xcb_rectangle_t{int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
        if (chunk.size() == perRequest)
            send();
    }
    // An empty region is one request with no rectangles: nothing is left.
    if (!chunk.empty() || cookies.empty())
        send();
    return cookies;
}

// Gives the window the shape, in logical pixels (scaled here to the
// window's device pixels); false, and no shape at all, when the server
// refuses it.
bool Send(xcb_connection_t* connection, const QWidget* window, const QRegion* logical)
{
    const auto id = xcb_window_t(window->internalWinId());
    const QRegion device = logical ? ToDevicePixels(*logical, DevicePixelRatio(window)) : QRegion();
    const QRegion* shape = logical ? &device : nullptr;
    bool refused = false;
    if (!shape) {
        refused = !Accepted(connection, xcb_shape_mask_checked(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                                                               id, 0, 0, XCB_NONE));
    } else {
        // One round trip answers them all; every answer is taken.
        for (const xcb_void_cookie_t cookie : SendRectangles(connection, id, *shape))
            refused = !Accepted(connection, cookie) || refused;
    }
    if (!refused && !xcb_connection_has_error(connection))
        return true;
    // Half a shape is worse than none: the whole window stays usable.
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_NONE);
    xcb_flush(connection);
    return false;
}

// The shape of a window not created yet, kept on the widget until Qt
// creates its X window.
constexpr char kPendingShape[] = "_glyphora_pending_shape";

class PendingShapes : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WinIdChange || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        const QVariant pending = window->property(kPendingShape);
        xcb_connection_t* connection = ShapeConnection(window);
        if (!pending.isValid() || !window->internalWinId() || !connection)
            return false;
        window->setProperty(kPendingShape, QVariant());
        const QRegion shape = pending.value<QRegion>();
        Send(connection, window, &shape);
        return false;
    }
};

void DeferShape(QWidget* window, const QRegion* shape)
{
    static PendingShapes filter;
    // A new window has no shape: nothing to wait for then.
    window->setProperty(kPendingShape, shape ? QVariant::fromValue(*shape) : QVariant());
    if (shape) {
        window->removeEventFilter(&filter);
        window->installEventFilter(&filter);
    }
}

} // namespace

XShapeResult SetX11BoundingShape(QWidget* window, const QRegion* shape)
{
    xcb_connection_t* connection = ShapeConnection(window);
    if (!connection)
        return XShapeResult::NotX11;
    // A mask Qt keeps would be sent again, in one request, whenever Qt
    // recreates the window.
    if (!window->mask().isEmpty())
        window->clearMask();
    if (!window->internalWinId()) {
        // Creating the window here would be too early for the rest of its
        // set-up: the shape waits for its creation.
        DeferShape(window, shape);
        return XShapeResult::Set;
    }
    window->setProperty(kPendingShape, QVariant());
    return Send(connection, window, shape) ? XShapeResult::Set
                                                                          : XShapeResult::Refused;
}

} // namespace platform
