#include "TrayIcon.h"

#include <platform/core/Application.h>
#include "Display.h"
#include "Window.h"

#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace platform {

TCoolTrayIcon::TCoolTrayIcon(QWidget* mainForm)
    : QObject(mainForm)
    , m_mainForm(mainForm)
    , m_icon(new QSystemTrayIcon(this))
    , m_trayWatch(new QTimer(this))
{
    m_trayWatch->setInterval(1000);
    connect(m_trayWatch, &QTimer::timeout, this, &TCoolTrayIcon::ReportShown);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick && OnDblClick)
            OnDblClick();
    });
    m_mainForm->installEventFilter(this);
}

TCoolTrayIcon::~TCoolTrayIcon() = default;

void TCoolTrayIcon::SetIcon(const QIcon& icon)
{
    m_icon->setIcon(icon);
}

void TCoolTrayIcon::SetPopupMenu(QMenu* menu)
{
    // The tray opens its context menu at the pointer on the right button.
    m_menu = menu;
    m_icon->setContextMenu(menu);
}

void TCoolTrayIcon::SetMinimizeToTray(bool on)
{
    m_minimizeToTray = on;
}

void TCoolTrayIcon::SetIconVisible(bool visible)
{
    // On Wayland only a tray reached over D-Bus takes the icon; without one
    // the icon stays hidden, and minimising iconifies the window.
    if (visible && IsWayland() && !TrayAvailable())
        return;
    m_icon->setVisible(visible);
    if (visible)
        m_trayWatch->start();
    else
        m_trayWatch->stop();
    ReportShown();
}

void TCoolTrayIcon::ReportShown()
{
    const bool shown = m_icon->isVisible() && TrayAvailable();
    if (shown != m_shown) {
        m_shown = shown;
        SetTrayIconShown(shown);
    }
}

bool TCoolTrayIcon::TrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// Hiding is safe only where the icon can bring the form back.
bool TCoolTrayIcon::HidesToTray() const
{
    return m_minimizeToTray && m_icon->isVisible() && TrayAvailable();
}

void TCoolTrayIcon::MinimizeApplication()
{
    if (HidesToTray())
        HideToTray();
    else
        m_mainForm->showMinimized();
}

void TCoolTrayIcon::HideToTray()
{
    for (QWidget* form : Application::Forms()) {
        if (form != m_mainForm && form->isVisible() && !form->isModal()) {
            m_hiddenAlong.append(form);
            form->hide();
        }
    }
    m_mainForm->hide();
}

void TCoolTrayIcon::ShowMainForm()
{
    // A form hidden while minimised would be mapped iconic again.
    m_mainForm->setWindowState(m_mainForm->windowState() & ~Qt::WindowMinimized);
    m_mainForm->show();
    for (const QPointer<QWidget>& form : std::exchange(m_hiddenAlong, {}))
        if (form)
            form->show();
}

void TCoolTrayIcon::BringToFront()
{
    m_mainForm->raise();
    m_mainForm->activateWindow();
}

bool TCoolTrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    // The window manager minimised the form (its own button or keys): with
    // a tray, the form goes there instead. Hidden after the state change is
    // through, not inside its notification.
    if (watched == m_mainForm && event->type() == QEvent::WindowStateChange && m_mainForm->isMinimized()
        && HidesToTray()) {
        QTimer::singleShot(0, this, [this] {
            if (m_mainForm->isMinimized() && m_mainForm->isVisible() && HidesToTray())
                HideToTray();
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
