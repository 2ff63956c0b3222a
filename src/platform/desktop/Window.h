#pragma once

class QMouseEvent;
class QWidget;

namespace platform {

// Puts the top-level window into the topmost band or takes it out, without
// unmapping, moving, resizing or activating it. A window not created yet is
// created, and takes the state when it is mapped; the state holds through
// hiding and showing. On X11 it is the window's _NET_WM_STATE_ABOVE, and the
// window's Qt::WindowStaysOnTopHint stays as it was: keep the state yourself.
// On Wayland, where the compositor alone decides the stacking, nothing is done.
void SetWindowTopmost(QWidget* window, bool topmost);

// From now on no top-level window of the program has a taskbar (or pager)
// button while the program's icon is shown in a tray: the windows that exist
// and every one shown later. While no tray shows the icon they keep their
// buttons, so that an iconified window can always be brought back.
void HideTaskbarButtons();

// The tray icon reports whether a tray shows it.
void SetTrayIconShown(bool shown);

// Moves the window with the pointer after the left press `press` on it, until
// the button is released: the window manager's own move where there is one,
// else the window follows the pointer itself.
void StartWindowMove(QWidget* window, const QMouseEvent* press);

// Prepares a top-level window that is to be cut to a shape, before it is
// created. On Wayland, which has no window shapes, the shape becomes the
// window's input region and the window is made translucent, so that only
// what it paints inside its shape shows; elsewhere nothing changes.
void PrepareShapedWindow(QWidget* window);

// Whether the window shows only what it paints (see PrepareShapedWindow):
// its painting must then clear what lies outside its shape.
bool PaintsOnTranslucentWindow(const QWidget* window);

} // namespace platform
