#include "NetWmState.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QVariant>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

// Where a window's wanted topmost state is kept: on the QWindow itself, so
// it lives exactly as long as the window.
constexpr char kAbove[] = "_glyphora_above";

template <typename T>
using Reply = std::unique_ptr<T, decltype(&free)>;

// Popups and tooltips are never managed; every other top-level window could
// get a button.
bool TakesButtons(const QWindow* window)
{
    const Qt::WindowType type = window->type();
    return !window->parent() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop
        && !(window->flags() & Qt::BypassWindowManagerHint);
}

} // namespace

NetWmState* NetWmState::Instance()
{
    static QPointer<NetWmState> instance;
    if (!instance) {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return nullptr;
        instance = new NetWmState(connection, qGuiApp);
        qGuiApp->installEventFilter(instance);
    }
    return instance;
}

NetWmState::NetWmState(xcb_connection_t* connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_netWmState(Atom("_NET_WM_STATE"))
    , m_skipTaskbar(Atom("_NET_WM_STATE_SKIP_TASKBAR"))
    , m_skipPager(Atom("_NET_WM_STATE_SKIP_PAGER"))
    , m_above(Atom("_NET_WM_STATE_ABOVE"))
    // Until the tray icon reports, a tray on the desktop stands for it: the
    // icon is shown there as soon as the program runs.
    , m_trayShown(QSystemTrayIcon::isSystemTrayAvailable())
{
}

void NetWmState::SkipTaskbar()
{
    m_skip = true;
    ApplySkip();
}

void NetWmState::SetTrayIconShown(bool shown)
{
    if (shown == m_trayShown)
        return;
    m_trayShown = shown;
    if (m_skip)
        ApplySkip();
}

void NetWmState::ApplySkip()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->handle() || !TakesButtons(window))
            continue;
        Write(window);
        if (window->isVisible())
            Request(window, Skips(), m_skipTaskbar, m_skipPager);
    }
    xcb_flush(m_connection);
}

void NetWmState::SetAbove(QWindow* window, bool above)
{
    window->setProperty(kAbove, above);
    Write(window);
    if (window->isVisible())
        Request(window, above, m_above, XCB_ATOM_NONE);
    xcb_flush(m_connection);
}

// Qt sends a window its Show event just before it maps it, so what is
// written now is what the window manager reads when it takes the window on.
// But a window manager that has not yet finished withdrawing the window
// from its last hiding clears the property after this; the requests sent
// once the window is mapped reach it after the map and set the states
// again.
bool NetWmState::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWindowType())
        return false;
    auto* window = static_cast<QWindow*>(watched);
    if (!Write(window))
        return false;
    QMetaObject::invokeMethod(
        this,
        [this, shown = QPointer<QWindow>(window)] {
            if (!shown || !shown->isVisible() || !shown->handle())
                return;
            if (m_skip && TakesButtons(shown))
                Request(shown, Skips(), m_skipTaskbar, m_skipPager);
            if (const QVariant above = shown->property(kAbove); above.isValid())
                Request(shown, above.toBool(), m_above, XCB_ATOM_NONE);
            xcb_flush(m_connection);
        },
        Qt::QueuedConnection);
    return false;
}

unsigned NetWmState::Atom(const char* name) const
{
    const auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name);
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr), &free);
    return reply ? reply->atom : unsigned(XCB_ATOM_NONE);
}

bool NetWmState::Write(QWindow* window)
{
    const QVariant above = window->property(kAbove);
    const bool ours = m_skip && TakesButtons(window);
    if (!ours && !above.isValid())
        return false; // nothing of ours on this window
    const auto id = xcb_window_t(window->winId());

    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(m_connection, 0, id, m_netWmState, XCB_ATOM_ATOM, 0, 1024);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr), &free);
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        atoms.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    const std::vector<xcb_atom_t> before = atoms;
    auto set = [&atoms](xcb_atom_t state, bool on) {
        const auto at = std::find(atoms.begin(), atoms.end(), state);
        if (on && at == atoms.end())
            atoms.push_back(state);
        else if (!on && at != atoms.end())
            atoms.erase(at);
    };
    if (ours) {
        set(m_skipTaskbar, Skips());
        set(m_skipPager, Skips());
    }
    if (above.isValid())
        set(m_above, above.toBool());
    if (atoms != before)
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, m_netWmState, XCB_ATOM_ATOM, 32,
                            uint32_t(atoms.size()), atoms.data());
    return true;
}

void NetWmState::Request(QWindow* window, bool add, unsigned first, unsigned second)
{
    const auto id = xcb_window_t(window->winId());
    const auto cookie = xcb_get_geometry(m_connection, id);
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(m_connection, cookie, nullptr), &free);
    if (!geometry)
        return;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = m_netWmState;
    message.data.data32[0] = add ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
    message.data.data32[1] = first;
    message.data.data32[2] = second;
    message.data.data32[3] = 1; // from an application
    xcb_send_event(m_connection, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

} // namespace platform
