#include "Window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

void SetWindowTopmost(QWidget* window, bool topmost)
{
    // The flag is switched on the QWindow: the X window stays mapped and in
    // place, and only _NET_WM_STATE_ABOVE changes. QWidget::setWindowFlag
    // would unmap the window and show a new one. Before the first show the
    // flag takes effect when the window is mapped.
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, topmost);
}

namespace {

// _NET_WM_STATE with SKIP_TASKBAR and SKIP_PAGER on the program's windows.
class TaskbarButtonHider : public QObject {
public:
    TaskbarButtonHider(xcb_connection_t* connection, QObject* parent)
        : QObject(parent)
        , m_connection(connection)
        , m_netWmState(Atom("_NET_WM_STATE"))
        , m_skipTaskbar(Atom("_NET_WM_STATE_SKIP_TASKBAR"))
        , m_skipPager(Atom("_NET_WM_STATE_SKIP_PAGER"))
    {
    }

    // A window is shown: Qt sends the Show event before it maps the window,
    // so a property written now is what the window manager reads when it
    // takes the window on. Window managers drop _NET_WM_STATE when a window
    // is withdrawn, so this is done at every show.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWindowType()) {
            auto* window = static_cast<QWindow*>(watched);
            if (Applies(window))
                WriteState(window->winId());
        }
        return false;
    }

    void HideExisting()
    {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (!window->handle() || !Applies(window))
                continue;
            WriteState(window->winId());
            // A window the window manager already manages takes the change
            // only through a request to the root window.
            if (window->isVisible())
                RequestState(window->winId());
        }
        xcb_flush(m_connection);
    }

private:
    // Popups and tooltips are never managed; every other top-level window
    // could get a button.
    static bool Applies(const QWindow* window)
    {
        if (window->parent())
            return false;
        const Qt::WindowType type = window->type();
        return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop
            && !(window->flags() & Qt::BypassWindowManagerHint);
    }

    xcb_atom_t Atom(const char* name) const
    {
        const auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(m_connection, cookie, nullptr), &free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The two states added to whatever the property holds already.
    void WriteState(WId id)
    {
        const auto window = xcb_window_t(id);
        std::vector<xcb_atom_t> atoms;
        const auto cookie = xcb_get_property(m_connection, 0, window, m_netWmState, XCB_ATOM_ATOM, 0, 1024);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &free);
        if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            atoms.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
        }
        bool changed = false;
        for (xcb_atom_t wanted : { m_skipTaskbar, m_skipPager }) {
            if (std::find(atoms.begin(), atoms.end(), wanted) == atoms.end()) {
                atoms.push_back(wanted);
                changed = true;
            }
        }
        if (changed)
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, m_netWmState, XCB_ATOM_ATOM, 32,
                                uint32_t(atoms.size()), atoms.data());
    }

    void RequestState(WId id)
    {
        const auto window = xcb_window_t(id);
        const auto cookie = xcb_get_geometry(m_connection, window);
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
            xcb_get_geometry_reply(m_connection, cookie, nullptr), &free);
        if (!geometry)
            return;
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_netWmState;
        message.data.data32[0] = 1; // _NET_WM_STATE_ADD
        message.data.data32[1] = m_skipTaskbar;
        message.data.data32[2] = m_skipPager;
        message.data.data32[3] = 1; // from an application
        xcb_send_event(m_connection, 0, geometry->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }

    xcb_connection_t* m_connection;
    xcb_atom_t m_netWmState;
    xcb_atom_t m_skipTaskbar;
    xcb_atom_t m_skipPager;
};

} // namespace

void HideTaskbarButtons()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return; // no X11: no taskbar button to take away here

    static QPointer<TaskbarButtonHider> hider;
    if (!hider) {
        hider = new TaskbarButtonHider(connection, qGuiApp);
        qGuiApp->installEventFilter(hider);
    }
    hider->HideExisting();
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
    if (QWindow* handle = window->windowHandle(); handle && handle->startSystemMove())
        return;
    following = new PointerFollower(window, press->globalPosition().toPoint() - window->frameGeometry().topLeft());
}

} // namespace platform
