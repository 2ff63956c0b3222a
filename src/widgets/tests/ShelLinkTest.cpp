#include <TestSupport.h>
#include <widgets/ShelLink.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <gtest/gtest.h>

using widgets::TLabelFont;
using widgets::TShellLink;

namespace {

TLabelFont Underlined(const QColor& color)
{
    QFont font;
    font.setUnderline(true);
    font.setPointSize(8);
    return {font, color};
}

void Enter(QWidget& w)
{
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w.mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&w, &e);
}

void Leave(QWidget& w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}

void Key(QWidget& w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

struct LinkLabel : ::testing::Test {
    LinkLabel()
    {
        label.setText(QStringLiteral("email: maker@example.org"));
        label.SetLabelFont(Underlined(Qt::cyan));
        label.SetFocusFont(Underlined(Qt::green));
        label.resize(185, 13);
    }
    TShellLink label;
};

} // namespace

TEST_F(LinkLabel, PointerOverShowsTheFocusFontAndLeavingRestoresTheFontOfTheEntry)
{
    QStringList events;
    label.OnMouseEnter = [&](QObject* s) {
        EXPECT_EQ(s, &label);
        events << QStringLiteral("enter:") + label.LabelFont().Color.name();
    };
    label.OnMouseLeave = [&](QObject*) { events << QStringLiteral("leave:") + label.LabelFont().Color.name(); };

    Enter(label);
    EXPECT_EQ(label.LabelFont().Color, QColor(Qt::green));
    EXPECT_TRUE(label.LabelFont().Font.underline());
    // A font change made while the pointer is over the label does not survive the leave.
    label.SetLabelFont(Underlined(Qt::red));
    Leave(label);
    EXPECT_EQ(label.LabelFont().Color, QColor(Qt::cyan));
    EXPECT_EQ(events, (QStringList{"enter:#00ff00", "leave:#00ffff"})) << "events come after the font switch";
}

TEST_F(LinkLabel, KeyboardFocusShowsTheFocusFontAndSpaceOrEnterOpensTheLink)
{
    testsupport::OpenedUrls opened;
    label.SetLink(QStringLiteral("mailto:maker@example.org"));
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&label, &in);
    EXPECT_EQ(label.LabelFont().Color, QColor(Qt::green));
    // The pointer passing over a focused label leaves the focus font on.
    Enter(label);
    Leave(label);
    EXPECT_EQ(label.LabelFont().Color, QColor(Qt::green));

    Key(label, Qt::Key_Space);
    Key(label, Qt::Key_Return);
    EXPECT_EQ(opened.urls.size(), 2);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&label, &out);
    EXPECT_EQ(label.LabelFont().Color, QColor(Qt::cyan));
    EXPECT_EQ(label.focusPolicy(), Qt::TabFocus) << "reached by Tab";
}

TEST_F(LinkLabel, ClickHandsTheLinkToTheDesktopAndNothingForEmptyOrOverlongLinks)
{
    struct Case {
        QString link;
        int opened;
    };
    const QString at255 = QStringLiteral("https://example.org/") + QString(255 - 20, QLatin1Char('a'));
    const Case cases[] = {
        {QStringLiteral("mailto:maker@example.org"), 1},
        {QStringLiteral("https://example.org/"), 1},
        {QString(), 0},
        {at255, 1},
        {at255 + QLatin1Char('a'), 0},
    };
    for (const Case& c : cases) {
        testsupport::OpenedUrls opened;
        label.SetLink(c.link);
        testsupport::LeftClick(&label, QPointF(2, 2));
        ASSERT_EQ(opened.urls.size(), c.opened) << c.link.toStdString();
        if (c.opened) {
            EXPECT_EQ(opened.urls.front().toString(), c.link);
        }
    }
}

TEST_F(LinkLabel, OnlyALeftPressAndReleaseOverTheLabelIsAClick)
{
    testsupport::OpenedUrls opened;
    label.SetLink(QStringLiteral("https://example.org/"));
    QMouseEvent right(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&label, &right);
    QMouseEvent outside(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&label, &outside);
    QMouseEvent releaseAway(QEvent::MouseButtonRelease, QPointF(500, 2), QPointF(500, 2), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&label, &releaseAway);
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(LinkLabel, AccessibleAsALinkNamedByItsCaptionThatCanBePressed)
{
    testsupport::OpenedUrls opened;
    label.SetLink(QStringLiteral("mailto:maker@example.org"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Link);
    EXPECT_EQ(a->text(QAccessible::Name), label.text());
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened.urls.size(), 1);
}

TEST_F(LinkLabel, AHandlerAssignedLaterReplacesTheLinkClick)
{
    testsupport::OpenedUrls opened;
    label.SetLink(QStringLiteral("https://example.org/"));
    int calls = 0;
    label.OnClick = [&](QObject*) { ++calls; };
    testsupport::LeftClick(&label, QPointF(2, 2));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(opened.urls.isEmpty());
}

