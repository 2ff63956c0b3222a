#pragma once

#include <QRegion>
#include <cstdint>

class QWidget;

namespace platform {

// Region handles: each names a region kept by this layer until DeleteObject.
// A handle is never reused, so an operation on a released or made-up handle
// fails instead of touching another region.
using HRGN = uint32_t;
constexpr HRGN NoRegion = 0;

// Results of CombineRgn.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Modes of CombineRgn.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// A rectangular region; left and top included, right and bottom excluded. An
// empty region when the width or height is not positive. NoRegion on failure.
HRGN CreateRectRgn(int left, int top, int right, int bottom);

// dest := src1 op src2 (RGN_COPY: dest := src1, src2 unused). Returns the kind
// of the result, or ERROR when a handle is invalid or the operation fails.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);

// Releases a region; false when the handle names no live region.
bool DeleteObject(HRGN region);

// The pixels of a live region (empty for an invalid handle).
QRegion RegionToQRegion(HRGN region);

// Number of live regions (tests check that operations release theirs).
int LiveRegionCount();

// Gives the window the region as its shape (for a top-level window its
// bounding shape on the display, for a child its painting and input area)
// and takes the region over: it is released whatever the outcome.
// NoRegion gives the window its full rectangle back; an empty region leaves
// nothing of it (for a Qt mask, one pixel outside it, since Qt takes an
// empty mask for none). A shape of any number of rectangles reaches an X
// server. Returns false when the handle names no live region, there is no
// window, or the display refuses the shape (the window is then rectangular).
// `redraw` repaints the window.
bool SetWindowRgn(QWidget* window, HRGN region, bool redraw);

// Test hook: after `successes` further successful calls of `op`, the next
// call fails as an invalid handle would (and consumes the hook). A negative
// value disarms it.
enum class RegionOp { CreateRectRgn, CombineRgn, DeleteObject, SetWindowRgn };
void FailRegionOpForTest(RegionOp op, int successes);

} // namespace platform
