/*
 * Checks a link label from outside: the font it shows under the pointer, its focus frame, its
 * fitted height, and which clicks and keys hand its link to the desktop. Most tests share a
 * fixture label with a cyan normal font and a green focus font, so the colour read back tells
 * which one is in force. Input goes to the widget as synthetic events, and opened links are
 * collected by an OpenedUrls, which has to exist before the click. Drawing is judged by the pixels
 * of grabbed images.
 */
#include <TestSupport.h>
#include <widgets/ShelLink.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QTest>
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

// sendEvent runs the handlers before it returns, so the event can live on the stack and the caller
// can check the label at once. The real pointer does not move.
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
    // Each handler notes the colour in force when it is called, so the list proves the order of
    // font switch and event as well as that of the two events.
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

TEST_F(LinkLabel, KeyboardFocusShowsAFrameNotTheFocusFontAndSpaceOrEnterOpensTheLink)
{
    testsupport::OpenedUrls opened;
    label.SetLink(QStringLiteral("mailto:maker@example.org"));
    // Right alignment brings the caption's frame to the last pixel column, where the dots are
    // looked for. The background of (40, 40, 40) set next is neither black nor white, so it cannot
    // supply either value.
    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette dark = label.palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    label.setPalette(dark);
    label.setAutoFillBackground(true);
    // Reference for two checks: the focused picture must differ from it, and the one after
    // clearFocus must equal it again.
    const QImage unfocused = label.grab().toImage();
    label.move(400, 400); // away from the pointer
    label.show();
    label.activateWindow();
    // Only a widget in the active window has the focus, so activation must come first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&label));
    label.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(label.hasFocus());
    EXPECT_EQ(label.LabelFont().Color, QColor(Qt::cyan)) << "the focus is no hover";
    // A frame of black and white dots around the caption, at the right edge.
    const QImage focused = label.grab().toImage();
    const int x = focused.width() - 1;
    QSet<QRgb> edge;
    for (int y = 0; y < focused.height(); ++y)
        edge.insert(focused.pixel(x, y) & 0xFFFFFF);
    EXPECT_TRUE(edge.contains(0x000000) && edge.contains(0xFFFFFF)) << edge.size();
    EXPECT_NE(focused, unfocused);
    // The pointer passing over a focused label shows and takes back the hover font.
    Enter(label);
    EXPECT_EQ(label.LabelFont().Color, QColor(Qt::green));
    Leave(label);
    EXPECT_EQ(label.LabelFont().Color, QColor(Qt::cyan));

    Key(label, Qt::Key_Space);
    Key(label, Qt::Key_Return);
    EXPECT_EQ(opened.urls.size(), 2);
    label.clearFocus();
    EXPECT_EQ(label.grab().toImage(), unfocused);
    EXPECT_EQ(label.focusPolicy(), Qt::TabFocus) << "reached by Tab";
}

TEST(ShellLink, TheUnderlineRunsBelowTheDescenders)
{
    TShellLink link;
    link.setText(QStringLiteral("gypq"));
    QFont font = Underlined(Qt::black).Font;
    // The pixel size replaces the 8 points set by Underlined, so the result does not hang on the
    // screen's resolution.
    font.setPixelSize(11);
    link.SetLabelFont({font, Qt::black});
    link.setStyleSheet(QStringLiteral("background: white"));
    link.setGeometry(0, 0, 60, 8);
    link.FitHeight();
    const QImage picture = link.grab().toImage();
    // Rows by how many pixels of the caption's width are dark.
    const int width = link.fontMetrics().horizontalAdvance(link.text());
    QList<int> ink;
    for (int y = 0; y < picture.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < width; ++x)
            dark += qGray(picture.pixel(x, y)) < 128;
        ink << dark;
    }
    // The search starts at the bottom row, so advancing this reverse iterator moves up the
    // picture: next(last) is the row above the underline.
    const auto last = std::find_if(ink.rbegin(), ink.rend(), [](int d) { return d > 0; });
    ASSERT_NE(last, ink.rend());
    EXPECT_GE(*last, width - 2) << "the lowest dark row is the underline";
    // The descenders' tails end just above it, never on it.
    const int tails = std::max(*std::next(last), *std::next(last, 2));
    EXPECT_GT(tails, 0);
    EXPECT_LT(tails, width - 2);
}

TEST(ShellLink, FitHeightShowsTheWholeLineAboutTheMiddleAndStaysInItsParent)
{
    QWidget parent;
    parent.resize(200, 40);
    // The parent is 40 pixels high. At 10 there is room to grow both ways; at 0 and 30, growth
    // about the middle could cross the parent's edge, so only containment is checked there.
    for (const int top : {10, 0, 30}) {
        TShellLink link(&parent);
        link.setText(QStringLiteral("glyphora@example.org"));
        link.setFont(Underlined(Qt::cyan).Font);
        link.setGeometry(5, top, 150, 8);
        link.FitHeight();
        const QRect fitted = link.geometry();
        EXPECT_GE(fitted.height(), link.fontMetrics().height()) << top;
        EXPECT_TRUE(parent.rect().contains(fitted)) << top;
        EXPECT_EQ(fitted.left(), 5);
        EXPECT_EQ(fitted.width(), 150);
        if (top == 10) {
            // The label first covers rows 10 to 17, and QRect::center gives (10 + 17) / 2 = 13 in
            // whole numbers. An odd new height can shift that by one.
            EXPECT_LE(std::abs(fitted.center().y() - 13), 1) << "about the middle";
        }
    }
}

TEST_F(LinkLabel, ClickHandsTheLinkToTheDesktopAndNothingForEmptyOrOverlongLinks)
{
    struct Case {
        QString link;
        int opened;
    };
    // The fixed part has 20 characters, so 235 letters make 255, the longest link expected to
    // open. One more letter gives 256, which must open nothing.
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
        // ASSERT rather than EXPECT, as front() below needs a non-empty list.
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
    // This press lands inside the label; only the release after it, at x = 500, is beyond the
    // label's 185 pixels.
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
    // A link that would open is set first; with an empty one the last check would prove nothing
    // about the handler.
    label.SetLink(QStringLiteral("https://example.org/"));
    int calls = 0;
    label.OnClick = [&](QObject*) { ++calls; };
    testsupport::LeftClick(&label, QPointF(2, 2));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(opened.urls.isEmpty());
}

