#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QWidget;

namespace widgets {

// The screens a window can be placed on: each one's area free of panels,
// the one under the pointer, and the primary one.
struct ScreenLayout {
    QList<QRect> available;
    QPoint pointer;
    QRect primary;
};

// Where a window of `size` stored at `stored` shows. `grip` is the part of
// the window (in its own coordinates) that must show on one screen for the
// window to be usable, e.g. its title-button row: its whole width and at
// least half its height (its middle row). The stored position holds while
// it leaves the grip on a screen; otherwise the window is
// centred on the screen under the pointer, or on the primary one when the
// pointer is on none (a screen unplugged, a smaller screen, a position
// written by hand).
QPoint OnScreenPosition(const QPoint& stored, const QSize& size, const QRect& grip, const ScreenLayout& screens);

// The layout of the screens the program runs on now.
ScreenLayout CurrentScreens();

// Moves `window` so that `grip` shows on a screen, by OnScreenPosition.
void KeepOnScreen(QWidget* window, const QRect& grip);

} // namespace widgets
