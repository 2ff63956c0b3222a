#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace platform {

// The program's icon in the notification area. With minimise-to-tray on,
// minimising the main form (by the program or by the window manager) hides
// it and leaves the icon; where the desktop offers no tray, the form is
// iconified normally instead, so it can always be brought back. A tray that
// appears later is used from then on; whether a tray shows the icon is
// reported on, for the windows' taskbar buttons.
class TCoolTrayIcon : public QObject {
    Q_OBJECT

public:
    explicit TCoolTrayIcon(QWidget* mainForm);
    ~TCoolTrayIcon() override;

    void SetIcon(const QIcon& icon);
    // Opened at the pointer by the right button on the icon.
    void SetPopupMenu(QMenu* menu);
    void SetMinimizeToTray(bool on);
    void SetIconVisible(bool visible);
    bool TrayAvailable() const;

    // Minimises the application (see above). Going to the tray, the other
    // forms that are shown go along and come back with the main form.
    void MinimizeApplication();
    // Shows the main form again: restored to normal and made visible.
    void ShowMainForm();
    // Brings the program's main form to the front and activates it.
    void BringToFront();

    // A double click on the icon.
    std::function<void()> OnDblClick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HidesToTray() const;
    void HideToTray();
    void ReportShown();

    QWidget* m_mainForm;
    QSystemTrayIcon* m_icon;
    QMenu* m_menu = nullptr;
    bool m_minimizeToTray = false;
    // Trays come and go without notice: looked at every second while the
    // icon is to be shown.
    QTimer* m_trayWatch;
    std::optional<bool> m_shown; // as last reported
    QList<QPointer<QWidget>> m_hiddenAlong;
};

} // namespace platform
