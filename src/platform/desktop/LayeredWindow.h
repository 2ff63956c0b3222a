#pragma once

#include <platform/graphics/Colors.h>

#include <QImage>
#include <QPoint>
#include <cstdint>

class QWidget;

namespace platform {

// Flag of the layered-window routine: blend the whole window with `alpha`.
constexpr uint32_t LWA_ALPHA = 2;

// Gives a top-level window constant alpha: `alpha` of 255 of it shows, the
// rest of what lies behind. The colour key is not used. On X11 it is the
// window's opacity (_NET_WM_WINDOW_OPACITY), which the compositing manager
// applies. Returns false when the window has no native window.
using LayeredAttributesProc = bool (*)(QWidget* window, TColor key, uint8_t alpha, uint32_t flags);

// The layered-window routine where the system blends windows itself, else
// nullptr. On X11 the system does exactly while a compositing manager runs,
// that is while the selection _NET_WM_CM_S<screen> has an owner. Ask once and
// keep the answer.
LayeredAttributesProc FindLayeredAttributesProc();

// Tests decide what FindLayeredAttributesProc finds: 1 the routine, 0 none,
// -1 (the default) what the system says.
void SetLayeredAttributesForTest(int available);

// Sends every request queued for the display server, so that a change of a
// window (a move) reaches it before the caller waits.
void FlushDisplay();

// Whether a mouse button is held down now, as the display server knows it:
// also while the window manager has the pointer (moving a window).
bool MouseButtonsHeld();

// Where the display server has the top-left corner of the top-level
// window's client area now, in logical pixels of the screen; the window's
// own idea of it (geometry()) where the server cannot be asked. The window's idea lags behind while
// its move by the window manager has not been reported yet.
QPoint ClientPositionOnScreen(const QWidget* window);

// Blocks the calling thread for `milliseconds`.
void Sleep(int milliseconds);

// What the desktop shows now: the primary screen as a picture, its top-left
// pixel at screen position (0, 0), every window on it included. A null image
// where the screen cannot be read (no screen, or a window system that does
// not let programs read it).
QImage CaptureDesktop();

// Tests make CaptureDesktop raise platform::Exception while `fail` holds.
void FailDesktopCaptureForTest(bool fail);

} // namespace platform
