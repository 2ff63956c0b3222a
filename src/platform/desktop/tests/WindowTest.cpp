#include <platform/desktop/Window.h>

#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A frameless window that moves by its body, as the skinned forms do.
class DragForm : public QWidget {
public:
    DragForm()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(100, 100, 200, 120);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            platform::StartWindowMove(this, event);
    }
};

// Mouse input as the platform delivers it: to the window, at a point given
// on the screen (the window moves under the pointer while it is dragged).
void Press(QWindow* window, QPoint global)
{
    QTest::mousePress(window, Qt::LeftButton, {}, global - window->position());
}
void MoveTo(QWindow* window, QPoint global)
{
    QTest::mouseMove(window, global - window->position());
}
void Release(QWindow* window, QPoint global)
{
    QTest::mouseRelease(window, Qt::LeftButton, {}, global - window->position());
}

} // namespace

// Offscreen there is no window manager's move, so the window follows the
// pointer itself, keeping the pressed point under it, until the release.
TEST(StartWindowMove, WindowFollowsThePointerUntilRelease)
{
    DragForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWindow* window = form.windowHandle();
    ASSERT_FALSE(window->startSystemMove());

    Press(window, {130, 110});
    MoveTo(window, {150, 140});
    EXPECT_EQ(form.pos(), QPoint(120, 130));
    MoveTo(window, {90, 60});
    EXPECT_EQ(form.pos(), QPoint(60, 50));
    Release(window, {90, 60});
    MoveTo(window, {150, 100});
    EXPECT_EQ(form.pos(), QPoint(60, 50)) << "moves after the release leave the window";

    // A new press starts from where the window is now.
    Press(window, {70, 70});
    MoveTo(window, {75, 80});
    EXPECT_EQ(form.pos(), QPoint(65, 60));
    Release(window, {75, 80});
}

// A release that never reached the program: the next move without the
// button ends the follow.
TEST(StartWindowMove, MoveWithoutTheButtonEndsTheFollow)
{
    DragForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWindow* window = form.windowHandle();

    Press(window, {110, 110});
    MoveTo(window, {120, 120});
    ASSERT_EQ(form.pos(), QPoint(110, 110));
    QMouseEvent buttonless(QEvent::MouseMove, QPointF(10, 10), QPointF(400, 400), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
    QCoreApplication::sendEvent(window, &buttonless);
    QMouseEvent late(QEvent::MouseMove, QPointF(10, 10), QPointF(500, 500), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(window, &late);
    EXPECT_EQ(form.pos(), QPoint(110, 110));
    Release(window, {120, 120});
}
