// Entry of every unit-test program: a fresh temporary home, the application
// title, and Qt on whatever platform the environment names (offscreen in ctest).
#include "TestSupport.h"

#include <platform/core/Application.h>

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    platform::Application::SetTitle(QStringLiteral("Glyphora"));
    testsupport::FailOnErrorBox();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
