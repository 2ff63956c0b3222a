/*
 * Checks how the tray icon treats its form when no tray exists, and which icon activations reach
 * the double-click handler. Each test starts from a visible form with minimising to the tray
 * switched on, so the missing tray alone decides that the form is iconified.
 */
#include <platform/desktop/TrayIcon.h>

#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using platform::TCoolTrayIcon;

namespace {

struct TrayFixture : testing::Test {
    TrayFixture()
    {
        QPixmap picture(16, 16);
        picture.fill(Qt::darkCyan);
        tray->SetIcon(QIcon(picture));
        tray->SetPopupMenu(&menu);
        tray->SetMinimizeToTray(true);
        tray->SetIconVisible(true);
        form.setGeometry(50, 50, 200, 100);
        form.show();
        // Waits until the form is really on screen, so that the tests change the state of a shown
        // window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    QWidget form;
    QMenu menu;
    // Members are built in order of declaration, so the form exists before the icon that takes it.
    TCoolTrayIcon* tray = new TCoolTrayIcon(&form);
};

} // namespace

// Offscreen there is no tray: minimising must leave a way back, so the form
// is iconified, not hidden, whoever minimises it.
TEST_F(TrayFixture, WithoutATrayMinimisingIconifies)
{
    ASSERT_FALSE(tray->TrayAvailable());
    tray->MinimizeApplication();
    EXPECT_TRUE(form.isMinimized());
    EXPECT_TRUE(form.isVisible());

    tray->ShowMainForm();
    EXPECT_FALSE(form.isMinimized());
    EXPECT_TRUE(form.isVisible());

    form.setWindowState(Qt::WindowMinimized); // as the window manager would
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
}

TEST_F(TrayFixture, ShowMainFormRestoresAHiddenMinimisedForm)
{
    // Hidden and minimised at once: showing the form alone would leave it iconified.
    form.setWindowState(Qt::WindowMinimized);
    form.hide();
    tray->ShowMainForm();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isMinimized());
}

TEST_F(TrayFixture, OnlyADoubleClickOnTheIconRunsOnDblClick)
{
    auto* icon = tray->findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->contextMenu(), &menu);
    EXPECT_TRUE(icon->toolTip().isEmpty());

    emit icon->activated(QSystemTrayIcon::DoubleClick); // before a handler is set
    int clicks = 0;
    tray->OnDblClick = [&] { ++clicks; };
    // Four activations are sent and one of them is a double click, hence the count of 1.
    for (auto reason : { QSystemTrayIcon::Trigger, QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick,
                         QSystemTrayIcon::DoubleClick })
        emit icon->activated(reason);
    EXPECT_EQ(clicks, 1);
}
