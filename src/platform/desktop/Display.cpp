/*
 * Finds a display the program can really use before Qt starts. PrepareDisplay hands the process
 * environment to ChoosePlatform, which tries the named displays by connecting to them and returns
 * one of three outcomes: a platform to set, an error to print, or neither, which leaves the
 * environment untouched. The probes are passed in as functions, so the choice itself depends only
 * on its arguments.
 */
#include "Display.h"
#include "LocalSocket.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdio>

namespace platform {

namespace {

constexpr auto kX = "DISPLAY";
constexpr auto kWayland = "WAYLAND_DISPLAY";

// What was tried of one display variable, for the error line.
QString Tried(const QProcessEnvironment& env, const char* variable)
{
    const QString name = env.value(QString::fromLatin1(variable));
    if (name.isEmpty())
        return QStringLiteral("%1 is not set").arg(QLatin1String(variable));
    // No second probe is made here: callers list a variable only after Opens failed for it, so a
    // name that is not empty is one that could not be opened.
    return QStringLiteral("the display \"%1\" named by %2 cannot be opened").arg(name, QLatin1String(variable));
}

QString NoDisplay(const QProcessEnvironment& env, QList<const char*> variables)
{
    QStringList tried;
    for (const char* variable : variables)
        tried << Tried(env, variable);
    return QStringLiteral("Glyphora needs a graphical desktop: %1.").arg(tried.join(QStringLiteral("; ")));
}

bool Opens(const QProcessEnvironment& env, const char* variable, const DisplayProbe& probe)
{
    const QString name = env.value(QString::fromLatin1(variable));
    return !name.isEmpty() && probe(name, env);
}

// The platform's name without its options ("xcb:foo" is "xcb").
QString PlatformName(const QString& entry)
{
    return entry.section(u':', 0, 0).trimmed();
}

} // namespace

bool CanOpenXDisplay(const QString& name, const QProcessEnvironment&)
{
    xcb_connection_t* connection = xcb_connect(name.toLocal8Bit().constData(), nullptr);
    // xcb_connect reports failure through the state of the connection it returns, so the error
    // check decides. That object has to be released by xcb_disconnect after a failure too.
    const bool opened = connection && xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

bool CanOpenWaylandDisplay(const QString& name, const QProcessEnvironment& env)
{
    // A relative name is a socket in the runtime folder.
    QString path = name;
    if (!path.startsWith(u'/')) {
        const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
        if (runtime.isEmpty())
            return false;
        // With XDG_RUNTIME_DIR as /run/user/1000, "wayland-0" becomes /run/user/1000/wayland-0.
        path = runtime + u'/' + name;
    }
    sockaddr_un address;
    return LocalSocketAddress(path, address) && ConnectsTo(address);
}

bool HasPlatformPlugin(const QString& platform)
{
    const QDir folder(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    // The wildcard admits plugin variants: "wayland" matches libqwayland-egl.so as well as
    // libqwayland.so.
    return !folder.entryList({QStringLiteral("libq%1*.so").arg(platform)}, QDir::Files).isEmpty();
}

PlatformChoice ChoosePlatform(const QProcessEnvironment& env, const DisplayProbe& canOpenX,
                              const DisplayProbe& canOpenWayland, const PluginProbe& hasPlugin)
{
    // The user's own choice stands. Only when every platform it lists needs
    // a display that cannot be opened is there nothing to run on.
    const QString own = env.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (!own.trimmed().isEmpty()) {
        QList<const char*> tried;
        // One usable entry is enough, and the whole list is then left to Qt. For "wayland;xcb"
        // with only an X display open, the first entry adds WAYLAND_DISPLAY to `tried` and the
        // second returns an empty choice.
        for (const QString& entry : own.split(u';', Qt::SkipEmptyParts)) {
            const QString name = PlatformName(entry);
            if (name == QLatin1String("xcb")) {
                if (Opens(env, kX, canOpenX))
                    return {};
                tried << kX;
            } else if (name.startsWith(QLatin1String("wayland"))) {
                if (Opens(env, kWayland, canOpenWayland))
                    return {};
                tried << kWayland;
            } else {
                return {}; // offscreen, vnc and the like need no desktop
            }
        }
        return {{}, NoDisplay(env, tried)};
    }
    if (Opens(env, kX, canOpenX))
        return {"xcb", {}};
    if (Opens(env, kWayland, canOpenWayland)) {
        // Checked only after X has failed, which the message relies on when it speaks of DISPLAY.
        if (!hasPlugin(QStringLiteral("wayland")))
            return {{}, QStringLiteral("Glyphora needs Qt's Wayland platform (Debian package qt6-wayland) to run on "
                                       "the display \"%1\" named by WAYLAND_DISPLAY, as DISPLAY names no X display.")
                            .arg(env.value(QLatin1String(kWayland)))};
        return {"wayland", {}};
    }
    return {{}, NoDisplay(env, {kX, kWayland})};
}

bool PrepareDisplay()
{
    const PlatformChoice choice = ChoosePlatform(QProcessEnvironment::systemEnvironment());
    if (!choice.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", choice.error.toLocal8Bit().constData());
        return false;
    }
    // An empty platform must not be written, as it would wipe out the user's own QT_QPA_PLATFORM.
    if (!choice.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice.platform);
    return true;
}

bool IsWayland()
{
    // The prefix also covers names such as "wayland-egl". Before the application object exists the
    // name is empty and the answer is false.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace platform
