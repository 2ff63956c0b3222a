/*
 * Ties a system tray icon's lifetime to the main form through Qt parent ownership.
 */
#include "TrayIcon.h"

#include <QSystemTrayIcon>
#include <QWidget>

namespace platform {

TCoolTrayIcon::TCoolTrayIcon(QWidget* mainForm)
    : QObject(mainForm)
    , m_mainForm(mainForm)
    , m_icon(new QSystemTrayIcon(this))
{
}

TCoolTrayIcon::~TCoolTrayIcon() = default;

bool TCoolTrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    // The base returns false, so no event is stopped here.
    return QObject::eventFilter(watched, event);
}

} // namespace platform
