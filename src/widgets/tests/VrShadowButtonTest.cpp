/*
 * Tests a shadowed button's keys, accessible name and painting. The painting test places the
 * button on a pure red parent and counts red and white pixels in a grab of that parent: red means
 * the background shows through, white means caption. It goes from a filled face to a transparent
 * one and then to a pressed one, each picture building on the state before.
 */
#include <widgets/VrShadowButton.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using widgets::TVrShadowButton;

namespace {

// A button on a red parent, so that what it leaves unpainted shows red.
struct OnRed {
    OnRed()
    {
        parent.resize(120, 40);
        parent.setAutoFillBackground(true);
        parent.setPalette(QPalette(Qt::red));
        // The parent owns the button and deletes it, so the struct needs no destructor.
        button = new TVrShadowButton(&parent);
        button->setGeometry(10, 5, 85, 25);
        button->setText("Cancel");
        button->SetFontColor(platform::clWhite);
    }
    QImage shown() { return parent.grab().toImage(); }
    // Pixels inside the button's face that `is` accepts.
    template <class F>
    int count(const QImage& image, F is)
    {
        // The button covers x 10 to 94 and y 5 to 29. The loops stay inside its edges with 78
        // columns and 20 rows, 1560 pixels, of which a transparent face must leave over 1000 red.
        int n = 0;
        for (int y = 7; y < 27; ++y)
            for (int x = 12; x < 90; ++x)
                n += is(image.pixel(x, y));
        return n;
    }
    static bool red(QRgb c) { return qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0; }
    // Looser than the exact test for red, so that smoothed caption pixels count too.
    static bool white(QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; }
    QWidget parent;
    TVrShadowButton* button;
};

} // namespace

TEST(VrShadowButton, SpaceAndEnterClickTheFocusedButton)
{
    OnRed w;
    int clicks = 0;
    QObject::connect(w.button, &QAbstractButton::clicked, [&] { ++clicks; });
    w.parent.show();
    QApplication::setActiveWindow(&w.parent);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.parent));
    w.button->setFocus();
    EXPECT_TRUE(w.button->hasFocus());
    QTest::keyClick(w.button, Qt::Key_Space);
    QTest::keyClick(w.button, Qt::Key_Return);
    QTest::keyClick(w.button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 2) << "Space and Return; a keypad Enter is no plain key";

    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(w.button);
    ASSERT_NE(a11y, nullptr);
    EXPECT_EQ(a11y->role(), QAccessible::Button);
    EXPECT_EQ(a11y->text(QAccessible::Name), "Cancel");
}

TEST(VrShadowButton, ATransparentFaceShowsTheBackgroundBehindItsCaption)
{
    OnRed w;
    // This blue passes neither the red nor the white test, so the face itself adds to neither
    // count.
    w.button->SetColor(platform::RGB(0, 0, 160));
    const QImage filled = w.shown();
    EXPECT_EQ(w.count(filled, OnRed::red), 0) << "a filled face covers its area";
    EXPECT_GT(w.count(filled, OnRed::white), 20) << "the caption in the font colour";

    w.button->SetTransparent(true);
    const QImage clear = w.shown();
    EXPECT_GT(w.count(clear, OnRed::red), 1000) << "the background shows through";
    EXPECT_GT(w.count(clear, OnRed::white), 20);

    // Pressed, the face sinks onto its shadow: the caption moves down and right.
    w.button->setDown(true);
    const QImage down = w.shown();
    EXPECT_NE(down, clear);
}
