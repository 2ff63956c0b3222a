#pragma once

class QRegion;
class QWidget;

namespace platform {

enum class XShapeResult {
    NotX11,  // not an X11 top-level window with the SHAPE extension
    Set,     // the server has the shape
    Refused, // the server refused it; the window is rectangular again
};

// Gives an X11 top-level window its bounding shape (null: none, the full
// rectangle) straight through xcb, split over as many requests as the
// server's request length needs, instead of Qt's one request that breaks
// the connection when it is too long. Qt keeps no mask of its own for such
// a window, so it never sends one over this shape later. A window not
// created yet takes the shape when Qt creates it. The shape is in logical
// pixels; the server gets it scaled to the window's device pixels, as the
// mask it was cut from would be (see DeviceScale.h).
XShapeResult SetX11BoundingShape(QWidget* window, const QRegion* shape);

} // namespace platform
