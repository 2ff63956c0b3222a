/*
 * Tests how Application words errors, survives them in guarded calls, reports its folder and
 * avoids stacked error boxes. The executable name and the error presenter are set through static
 * calls and outlast a single statement, so the tests put them back or replace them as they go. The
 * last test runs real message boxes and therefore needs a working QApplication and event loop.
 */
#include <TestSupport.h>
#include <platform/core/Application.h>
#include <platform/core/Exception.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using platform::Application;

TEST(Application, ErrorTextAddsAFullStopAfterCharactersSortingAfterIt)
{
    // The expected texts follow the character order around "." (0x2E): "?" is 0x3F and gains a
    // full stop, "," is 0x2C and does not. An empty message stays empty.
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Failed", "Failed."},
        {"Done.", "Done."},
        {"Ends in a space ", "Ends in a space "}, // space sorts before "."
        {"Ends with a comma,", "Ends with a comma,"},
        {"Question?", "Question?."},
        {"'x' is not a valid integer value", "'x' is not a valid integer value."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Application::ErrorText(QString::fromLatin1(c.message)), QString::fromLatin1(c.shown));
}

TEST(Application, GuardShowsTheErrorAndGoesOn)
{
    testsupport::ErrorBoxRecorder box;
    int after = 0;
    Application::Guard([] { throw platform::Exception("Failed to create key Glyphora"); });
    Application::Guard([] { throw std::runtime_error("plain error"); });
    // Runs after two failures, one of the program's own exception type and one plain
    // std::exception, to show that neither got past its guard.
    Application::Guard([&] { ++after; });
    EXPECT_EQ(after, 1);
    EXPECT_EQ(box.texts(), QStringList({"Failed to create key Glyphora.", "plain error."}));
    EXPECT_EQ(box.captions(), QStringList({"Glyphora", "Glyphora"}));
}

TEST(Application, ProgramFolderEndsWithASlash)
{
    Application::SetExeNameForTest(QStringLiteral("/opt/glyphora/lib/glyphora"));
    EXPECT_EQ(Application::ProgramFolder(), QStringLiteral("/opt/glyphora/lib/"));
    // An empty name drops the override, so the checks below see the real executable, which must be
    // named core_tests.
    Application::SetExeNameForTest({});
    EXPECT_TRUE(Application::ProgramFolder().endsWith(u'/'));
    EXPECT_TRUE(Application::ExeName().endsWith(QStringLiteral("core_tests")));
}

// The error box's own event loop runs handlers; an error shown meanwhile,
// even after another error shown through a presenter, stacks no second box.
TEST(Application, NoSecondBoxOpensWhileTheFirstIsUp)
{
    testsupport::ErrorBoxRecorder recorder;
    // Without a presenter the real QMessageBox opens, which is what this test has to count.
    Application::SetErrorPresenter(nullptr);
    const auto boxesUp = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<QMessageBox*>(w) && w->isVisible();
        return n;
    };
    int mostBoxesUp = 0;
    QTimer closer;
    // Fires inside the box's own event loop; it counts the visible boxes first and then closes the
    // active one, without which ShowException would never return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        mostBoxesUp = std::max(mostBoxesUp, boxesUp());
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->done(0);
    });
    closer.start(20);
    // Queued before the first box exists, so it runs once that box's loop is spinning.
    QTimer::singleShot(0, [] {
        Application::SetErrorPresenter([](const QString&, const QString&) {});
        Application::ShowException(std::make_exception_ptr(std::runtime_error("nested")));
        Application::SetErrorPresenter(nullptr);
        Application::ShowException(std::make_exception_ptr(std::runtime_error("while the box is up")));
    });
    Application::ShowException(std::make_exception_ptr(std::runtime_error("first")));
    // Exactly 1 also proves that the first box really appeared; 0 would mean none was seen.
    EXPECT_EQ(mostBoxesUp, 1);
}
