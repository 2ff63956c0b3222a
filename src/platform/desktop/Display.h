#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <functional>

namespace platform {

// Which of Qt's window system platforms the program runs on.
struct PlatformChoice {
    // The value for QT_QPA_PLATFORM; empty: leave the environment as it is.
    QByteArray platform;
    // Not empty when no usable display was found: one line for the user.
    QString error;
};

// Whether a display of the given name (DISPLAY's or WAYLAND_DISPLAY's value)
// can be opened now.
using DisplayProbe = std::function<bool(const QString& name, const QProcessEnvironment& env)>;

bool CanOpenXDisplay(const QString& name, const QProcessEnvironment& env);
bool CanOpenWaylandDisplay(const QString& name, const QProcessEnvironment& env);

// Whether Qt has the platform plugin (a name such as "wayland") installed.
using PluginProbe = std::function<bool(const QString& platform)>;
bool HasPlatformPlugin(const QString& platform);

// The platform for the environment `env`. The user's own QT_QPA_PLATFORM is
// kept. Otherwise an X display wins, also on a Wayland desktop through
// Xwayland, since window shapes, stay-on-top, the tray and the missing
// taskbar button all need X11; with no X display a Wayland one is used.
// With neither, `error` says which variables were tried; with a Wayland
// display only and Qt's Wayland plugin missing, it says what to install.
PlatformChoice ChoosePlatform(const QProcessEnvironment& env,
                              const DisplayProbe& canOpenX = CanOpenXDisplay,
                              const DisplayProbe& canOpenWayland = CanOpenWaylandDisplay,
                              const PluginProbe& hasPlugin = HasPlatformPlugin);

// Chooses the platform for the process's environment before the application
// object exists and sets QT_QPA_PLATFORM to it; when there is no display,
// prints the reason on standard error and returns false.
bool PrepareDisplay();

// Whether the program runs natively on Wayland, where the compositor places
// windows itself and offers no window shapes and no stacking or taskbar
// states.
bool IsWayland();

} // namespace platform
