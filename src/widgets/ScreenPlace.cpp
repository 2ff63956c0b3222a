#include "ScreenPlace.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace widgets {

QPoint OnScreenPosition(const QPoint& stored, const QSize& size, const QRect& grip, const ScreenLayout& screens)
{
    // 1. The stored place holds while the grip's middle row lies whole on a
    // screen: its full width, and at least half its height, can be used.
    const QRect placed = grip.translated(stored);
    const QRect middle(placed.left(), placed.top() + placed.height() / 2, placed.width(), 1);
    for (const QRect& area : screens.available)
        if (area.contains(middle))
            return stored;
    // 2. Otherwise the screen under the pointer, or the primary one.
    QRect target = screens.primary;
    for (const QRect& area : screens.available)
        if (area.contains(screens.pointer)) {
            target = area;
            break;
        }
    if (target.isEmpty())
        return stored; // no screen known: nothing better to offer
    // 3. Centred on it; a window larger than the screen keeps its top-left
    // corner (and with it the title buttons) on the screen.
    const int x = target.left() + std::max(0, (target.width() - size.width()) / 2);
    const int y = target.top() + std::max(0, (target.height() - size.height()) / 2);
    return {x, y};
}

ScreenLayout CurrentScreens()
{
    ScreenLayout layout;
    for (const QScreen* screen : QGuiApplication::screens())
        layout.available.append(screen->availableGeometry());
    layout.pointer = QCursor::pos();
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        layout.primary = primary->availableGeometry();
    return layout;
}

void KeepOnScreen(QWidget* window, const QRect& grip)
{
    const QPoint place = OnScreenPosition(window->pos(), window->frameGeometry().size(), grip, CurrentScreens());
    if (place != window->pos())
        window->move(place);
}

} // namespace widgets
