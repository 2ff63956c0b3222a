/*
 * Checks how a Qt platform is picked from the display variables, and whether the real probes tell
 * a display that answers from one that does not. The ChoosePlatform tests pass in made-up
 * environments and lists of names that count as opening, so their results do not depend on the
 * desktop they run under. A choice holds a platform, an error, or neither, which leaves the user's
 * own QT_QPA_PLATFORM standing. The probe test works on a real socket in a temporary folder
 * instead.
 */
#include <platform/desktop/Display.h>

#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// A display "opens" when its name is in the list.
platform::DisplayProbe Opening(QStringList names)
{
    // The list is captured by value, since the probe outlives the argument it was made from.
    return [names](const QString& name, const QProcessEnvironment&) { return names.contains(name); };
}

QProcessEnvironment Env(std::initializer_list<std::pair<const char*, const char*>> vars)
{
    // Starts empty rather than from the system environment, so the variables of the session
    // running the tests cannot leak into a case.
    QProcessEnvironment env;
    for (const auto& [key, value] : vars)
        env.insert(QString::fromLatin1(key), QString::fromLatin1(value));
    return env;
}

TEST(ChoosePlatform, PicksAPlatformFromTheDisplaysThatOpen)
{
    struct Case {
        const char* what;
        QProcessEnvironment env;
        QStringList xOpens, waylandOpens;
        // Empty both when the user's setting stands and when nothing can run; the error tells the
        // two apart.
        QByteArray platform;
        QString error;
    };
    const QString none = QStringLiteral("Glyphora needs a graphical desktop: DISPLAY is not set; "
                                        "WAYLAND_DISPLAY is not set.");
    // In the row with empty variables the probes accept the empty name, so the error can only come
    // from treating an empty variable as unset. For "xcb;wayland-egl" no X display is named but
    // "w" opens, so one entry is usable and the list stands. With "xcb:nograb" the display "w"
    // would open too, yet the user asked for X11 alone, so it is neither used nor mentioned.
    const std::vector<Case> cases = {
        {"X11 alone", Env({{"DISPLAY", ":1"}}), {":1"}, {}, "xcb", {}},
        {"Wayland with Xwayland runs on X11", Env({{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}}),
         {":1"}, {"wayland-0"}, "xcb", {}},
        {"Wayland alone runs natively", Env({{"WAYLAND_DISPLAY", "wayland-0"}}), {}, {"wayland-0"}, "wayland", {}},
        {"an X display that does not open gives way to Wayland",
         Env({{"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", "wayland-0"}}), {}, {"wayland-0"}, "wayland", {}},
        {"the user's own platform stands", Env({{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "w"}, {"QT_QPA_PLATFORM", "wayland"}}),
         {":1"}, {"w"}, {}, {}},
        {"a platform that needs no display stands", Env({{"QT_QPA_PLATFORM", "offscreen"}}), {}, {}, {}, {}},
        {"a list of the user's stands when one of it opens",
         Env({{"WAYLAND_DISPLAY", "w"}, {"QT_QPA_PLATFORM", "xcb;wayland-egl"}}), {}, {"w"}, {}, {}},
        {"no display at all", Env({}), {}, {}, {}, none},
        {"empty variables are unset", Env({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}), {""}, {""}, {}, none},
        {"displays that do not open", Env({{"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", "gone"}}), {}, {}, {},
         "Glyphora needs a graphical desktop: the display \":987\" named by DISPLAY cannot be opened; "
         "the display \"gone\" named by WAYLAND_DISPLAY cannot be opened."},
        {"the user's X11 without an X display names DISPLAY only",
         Env({{"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", "w"}, {"QT_QPA_PLATFORM", "xcb:nograb"}}), {}, {"w"}, {},
         "Glyphora needs a graphical desktop: the display \":987\" named by DISPLAY cannot be opened."},
    };
    // Every plugin counts as installed, so the rows differ by their displays and variables alone.
    const auto installed = [](const QString&) { return true; };
    for (const Case& c : cases) {
        const platform::PlatformChoice choice =
            platform::ChoosePlatform(c.env, Opening(c.xOpens), Opening(c.waylandOpens), installed);
        EXPECT_EQ(choice.platform, c.platform) << c.what;
        EXPECT_EQ(choice.error, c.error) << c.what;
    }
}

TEST(ChoosePlatform, WaylandWithoutQtsPluginSaysWhatToInstall)
{
    // Only the Wayland plugin is missing; any other platform counts as installed.
    const auto missing = [](const QString& platform) { return platform != QLatin1String("wayland"); };
    const platform::PlatformChoice choice =
        platform::ChoosePlatform(Env({{"WAYLAND_DISPLAY", "wayland-1"}}), Opening({}), Opening({"wayland-1"}), missing);
    EXPECT_EQ(choice.platform, QByteArray());
    EXPECT_EQ(choice.error, "Glyphora needs Qt's Wayland platform (Debian package qt6-wayland) to run on the display "
                            "\"wayland-1\" named by WAYLAND_DISPLAY, as DISPLAY names no X display.");
    // An X display needs no Wayland plugin.
    EXPECT_EQ(platform::ChoosePlatform(Env({{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-1"}}), Opening({":1"}),
                                       Opening({"wayland-1"}), missing).platform, "xcb");
}

TEST(DisplayProbes, OpenOnlyDisplaysThatAnswer)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QProcessEnvironment env = Env({});
    QProcessEnvironment withRuntime;
    withRuntime.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    // A listening socket stands for a compositor.
    const QByteArray path = (runtime.path() + QStringLiteral("/wayland-test")).toLocal8Bit();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zeroed first, because the copy below brings no terminator for the path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing here accepts: a connection to a listening Unix socket completes from its queue, so
    // the probes need no second thread to answer them.
    ASSERT_EQ(::listen(fd, 4), 0);

    EXPECT_TRUE(platform::CanOpenWaylandDisplay(QStringLiteral("wayland-test"), withRuntime));
    // A full path is used as it stands and needs no runtime folder.
    EXPECT_TRUE(platform::CanOpenWaylandDisplay(QString::fromLocal8Bit(path), env));
    EXPECT_FALSE(platform::CanOpenWaylandDisplay(QStringLiteral("wayland-test"), env)) << "no runtime folder";
    EXPECT_FALSE(platform::CanOpenWaylandDisplay(QStringLiteral("wayland-gone"), withRuntime));
    EXPECT_FALSE(platform::CanOpenWaylandDisplay(QString(200, u'w'), withRuntime)) << "name too long for a socket";
    ::close(fd);
    EXPECT_FALSE(platform::CanOpenXDisplay(QStringLiteral(":987"), env));
    EXPECT_FALSE(platform::CanOpenXDisplay(QStringLiteral("not a display"), env));
    // Looks at the Qt installation the test runs with, which must therefore have the xcb plugin.
    EXPECT_TRUE(platform::HasPlatformPlugin(QStringLiteral("xcb")));
    EXPECT_FALSE(platform::HasPlatformPlugin(QStringLiteral("nosuchplatform")));
}

} // namespace
