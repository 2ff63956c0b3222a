#include "Window.h"

#include "Display.h"
#include "NetWmState.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform {

void SetWindowTopmost(QWidget* window, bool topmost)
{
    // The compositor alone stacks Wayland windows.
    if (IsWayland())
        return;
    // The window is created if need be, so that the state is in place when
    // it is first mapped. A mapped window stays mapped, in place and
    // inactive: only its _NET_WM_STATE_ABOVE changes.
    window->winId();
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    if (NetWmState* state = NetWmState::Instance())
        state->SetAbove(handle, topmost);
    else
        handle->setFlag(Qt::WindowStaysOnTopHint, topmost);
}

void HideTaskbarButtons()
{
    if (NetWmState* state = NetWmState::Instance())
        state->SkipTaskbar();
    // Elsewhere there is no taskbar button to take away.
}

void SetTrayIconShown(bool shown)
{
    if (NetWmState* state = NetWmState::Instance())
        state->SetTrayIconShown(shown);
}

namespace {

// Moves a window with the pointer until the left button is released, where
// no window manager does it.
class PointerFollower : public QObject {
public:
    PointerFollower(QWidget* window, QPoint offset)
        : QObject(window)
        , m_window(window)
        , m_offset(offset)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every mouse event reaches a QWindow first and then its widgets;
        // the window's copy is enough.
        if (m_done || !watched->isWindowType())
            return false;
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (move->buttons() & Qt::LeftButton)
                m_window->move(move->globalPosition().toPoint() - m_offset);
            else
                Finish(); // the release went elsewhere
        } else if (event->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Finish();
        }
        return false;
    }

    void Finish()
    {
        m_done = true;
        qApp->removeEventFilter(this);
        deleteLater();
    }

private:
    QWidget* m_window;
    QPoint m_offset;
    bool m_done = false;
};

QPointer<PointerFollower> following;

} // namespace

void StartWindowMove(QWidget* window, const QMouseEvent* press)
{
    window = window->window();
    if (following)
        following->Finish();
    // The window manager starts its move from where Qt believes the press
    // was on the screen. Qt's record of the window's place can be stale
    // (left at 0, 0 for a window created before it was first placed): the
    // window manager's move would then jump by that error, so the window
    // follows the pointer itself instead. The press's own screen position
    // came from the display server.
    QWindow* handle = window->windowHandle();
    const QPoint pressed = press->globalPosition().toPoint();
    const bool placeKnown = handle && handle->mapToGlobal(press->scenePosition().toPoint()) == pressed;
    if (placeKnown && handle->startSystemMove())
        return;
    following = new PointerFollower(window, press->globalPosition().toPoint() - window->frameGeometry().topLeft());
}

void PrepareShapedWindow(QWidget* window)
{
    if (IsWayland() && window->isWindow())
        window->setAttribute(Qt::WA_TranslucentBackground);
}

bool PaintsOnTranslucentWindow(const QWidget* window)
{
    return window->isWindow() && window->testAttribute(Qt::WA_TranslucentBackground);
}

} // namespace platform
