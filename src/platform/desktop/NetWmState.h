#pragma once

#include <QObject>

class QWindow;
struct xcb_connection_t;

namespace platform {

// The window-manager states of the program's top-level X11 windows that Qt
// does not keep itself: no taskbar and pager button, and the topmost band.
// They are written into _NET_WM_STATE before every mapping (window managers
// drop that property when a window is withdrawn) and requested from the
// window manager for a window already mapped.
//
// Stacking goes through here rather than through Qt's stay-on-top flag:
// a change of that flag makes Qt replace the X window at its next showing,
// and the new window has lost every state written by hand.
class NetWmState : public QObject {
public:
    // The program's one instance; null where the display is not X11.
    static NetWmState* Instance();

    // From now on, every applicable top-level window has neither button
    // while the tray icon is shown, and both while it is not.
    void SkipTaskbar();
    // Whether the program's icon is shown in a tray, so that a window
    // without a taskbar button can be brought back from there.
    void SetTrayIconShown(bool shown);
    void SetAbove(QWindow* window, bool above);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NetWmState(xcb_connection_t* connection, QObject* parent);
    unsigned Atom(const char* name) const;
    // The wanted states merged into the window's property; false when the
    // window has none of them.
    bool Write(QWindow* window);
    // The EWMH request to the root window: add (or remove) up to two states.
    void Request(QWindow* window, bool add, unsigned first, unsigned second);
    // Writes and requests the taskbar state of every applicable window.
    void ApplySkip();
    bool Skips() const { return m_skip && m_trayShown; }

    xcb_connection_t* m_connection;
    unsigned m_netWmState;
    unsigned m_skipTaskbar;
    unsigned m_skipPager;
    unsigned m_above;
    bool m_skip = false;
    bool m_trayShown;
};

} // namespace platform
