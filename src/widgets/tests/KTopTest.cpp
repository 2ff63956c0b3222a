/*
 * Checks how TKTop switches a form's topmost state: on construction, through the setter and the Qt
 * property, on destruction, and with owners that are not top-level widgets. OnTop reads the hint
 * from the form's QWindow, so the tests compare what was applied with the value TKTop stores.
 */
#include <widgets/KTop.h>

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

using widgets::TKTop;

namespace {

// A form that has no QWindow yet counts as not on top.
bool OnTop(const QWidget& form)
{
    return form.windowHandle() && form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace

TEST(KTop, NewInstanceMakesItsFormTopmostAtOnce)
{
    QWidget form;
    // Declared after the form so that it is destroyed first; otherwise the form, as its parent,
    // would delete an object on the stack.
    TKTop top(&form);
    EXPECT_TRUE(top.KTop());
    ASSERT_NE(form.windowHandle(), nullptr) << "the window is created for the switch";
    EXPECT_TRUE(OnTop(form));
    form.show();
    EXPECT_TRUE(OnTop(form)) << "showing keeps what was set before";
}

// The main window's way: True by the constructor, False right after, then
// shown; later switches act on the same window, which is never re-created.
TEST(KTop, SwitchesActOnTheSameShownWindow)
{
    QWidget form;
    TKTop top(&form);
    top.SetKTop(false);
    form.show();
    QWindow* window = form.windowHandle();
    // A re-created native window would normally get another id, so this is compared again at the
    // end.
    const WId id = form.winId();
    EXPECT_FALSE(OnTop(form));

    // The repeated true covers setting a value that is already in force.
    for (bool value : { true, true, false, true, false }) {
        top.SetKTop(value);
        EXPECT_EQ(top.KTop(), value);
        EXPECT_EQ(OnTop(form), value);
        EXPECT_TRUE(form.isVisible());
    }
    EXPECT_EQ(form.windowHandle(), window);
    EXPECT_EQ(form.winId(), id);
}

TEST(KTop, PropertyRoundTrip)
{
    QWidget form;
    TKTop top(&form);
    for (bool value : { false, true, false }) {
        // setProperty returns true only for a property declared with Q_PROPERTY, so a wrong name
        // stops the test here.
        ASSERT_TRUE(top.setProperty("KTop", value));
        EXPECT_EQ(top.property("KTop").toBool(), value);
        EXPECT_EQ(OnTop(form), value);
    }
}

TEST(KTop, OwnerThatIsNoFormOnlyStoresTheValue)
{
    QWidget form;
    auto* child = new QWidget(&form);
    QObject plain;
    // OwnerForm gives null for all three: a child widget, a plain object and no owner.
    for (QObject* owner : { static_cast<QObject*>(child), &plain, static_cast<QObject*>(nullptr) }) {
        TKTop top(owner);
        EXPECT_TRUE(top.KTop());
        top.SetKTop(false);
        EXPECT_FALSE(top.KTop());
        top.SetKTop(true);
        EXPECT_TRUE(top.KTop());
    }
    // Read after the loop, so the destructor's path is covered as well.
    EXPECT_EQ(child->windowHandle(), nullptr) << "no native window made for a child";
    EXPECT_FALSE(child->testAttribute(Qt::WA_NativeWindow));
    EXPECT_EQ(form.windowHandle(), nullptr) << "nor for the form it sits on";
}

TEST(KTop, DestroyingTheSwitchTakesTheFormOutOfTheTopmostBand)
{
    QWidget form;
    form.show();
    auto top = std::make_unique<TKTop>(&form);
    ASSERT_TRUE(OnTop(form));
    top.reset();
    EXPECT_FALSE(OnTop(form));
}

// The switch is a part of its form and goes with it.
TEST(KTop, FormDestroysItsSwitch)
{
    auto form = std::make_unique<QWidget>();
    form->show();
    // The form owns the switch through the parent link; the QPointer turns null once it is
    // deleted.
    QPointer<TKTop> top = new TKTop(form.get());
    form.reset();
    EXPECT_TRUE(top.isNull());
}
