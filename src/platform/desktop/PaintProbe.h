#pragma once

class QWidget;

namespace platform {

// For whole-program timing: when the environment variable
// GLYPHORA_PAINT_MARK is set, the first completed paint of `widget` prints
// "painted <CLOCK_MONOTONIC nanoseconds>" on standard output. Does nothing
// otherwise.
void WatchFirstPaint(QWidget* widget);

} // namespace platform
