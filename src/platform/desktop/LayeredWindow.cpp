/*
 * Asks the X server directly for what Qt does not tell or knows only late: whether a compositing
 * manager runs, which buttons are down and where a window is. These queries share Qt's own
 * connection and wait for the server's reply. Without an X11 connection they fall back to Qt's
 * knowledge or to "no". Window opacity and the desktop picture go through Qt, and two file-wide
 * switches let tests override the compositor check and make the capture fail.
 */
#include "LayeredWindow.h"

#include <platform/core/Exception.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QtMath>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace platform {

namespace {

int forcedAvailable = -1;
bool failCapture = false;

// The caller owns an xcb reply and must release it with free; a failed request gives a null
// pointer, which each user checks.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&free)>;

// Null without an application object or on a platform other than X11. The connection stays Qt's,
// so callers must not close it.
xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether a compositing manager owns the selection of the program's screen.
bool CompositorRunning()
{
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return false;
    // The screen number is the one the connection was opened for: that of DISPLAY.
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    // The null name makes xcb read DISPLAY: ":0.1" gives screen 1 and so the selection
    // _NET_WM_CM_S1.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        screen = 0;
    std::free(host);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    // The 1 asks for the atom only if it already exists, so the check creates no atom on the
    // server.
    const auto atomCookie = xcb_intern_atom(connection, 1, uint16_t(name.size()), name.c_str());
    const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(connection, atomCookie, nullptr), &free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false; // nobody ever named the selection, so nobody owns it
    const auto ownerCookie = xcb_get_selection_owner(connection, atom->atom);
    const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(connection, ownerCookie, nullptr),
                                                       &free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

bool SetOpacity(QWidget* window, TColor, uint8_t alpha, uint32_t flags)
{
    if (!window || !window->isWindow() || window->winId() == 0)
        return false;
    // Qt takes opacity from 0 to 1, so an alpha of 128 becomes about 0.5. Without LWA_ALPHA the
    // opacity stays as it was and the call still succeeds.
    if (flags & LWA_ALPHA)
        window->setWindowOpacity(alpha / 255.0);
    return true;
}

} // namespace

LayeredAttributesProc FindLayeredAttributesProc()
{
    const bool found = forcedAvailable >= 0 ? forcedAvailable == 1 : CompositorRunning();
    return found ? &SetOpacity : nullptr;
}

void SetLayeredAttributesForTest(int available)
{
    forcedAvailable = available;
}

void FlushDisplay()
{
    if (xcb_connection_t* connection = X11Connection())
        xcb_flush(connection);
}

bool MouseButtonsHeld()
{
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return QGuiApplication::mouseButtons() != Qt::NoButton;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;
    const Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr), &free);
    // The reply's mask also carries modifier keys, and X reports the wheel as buttons 4 and 5, so
    // only the first three buttons are tested.
    constexpr uint16_t buttons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3;
    return pointer && (pointer->mask & buttons) != 0;
}

QPoint ClientPositionOnScreen(const QWidget* window)
{
    const QPoint known = window->geometry().topLeft();
    xcb_connection_t* connection = X11Connection();
    // internalWinId, unlike winId, does not create a native window as a side effect of asking.
    if (!connection || !window->internalWinId())
        return known;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return known;
    // Translates the window's own origin (0, 0) into root window coordinates, which come back in
    // device pixels.
    const Reply<xcb_translate_coordinates_reply_t> reply(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, xcb_window_t(window->internalWinId()), screen->root, 0, 0),
            nullptr),
        &free);
    if (!reply)
        return known;
    const qreal ratio = window->devicePixelRatioF();
    // At a ratio of 1.5 a device position of 300 becomes 200.
    return QPoint(qRound(reply->dst_x / ratio), qRound(reply->dst_y / ratio));
}

void Sleep(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

QImage CaptureDesktop()
{
    if (failCapture)
        throw Exception(QStringLiteral("The screen cannot be read"));
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    // Window 0 stands for the whole screen; a failed grab gives a null pixmap and so a null image.
    return screen->grabWindow(0).toImage();
}

void FailDesktopCaptureForTest(bool fail)
{
    failCapture = fail;
}

} // namespace platform
