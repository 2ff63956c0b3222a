/*
 * Checks TFocusRing in two ways: as a live ring following the focus between real windows, and as
 * DrawFrame painting into a plain image. The first test needs a platform where windows can become
 * active, since it waits for that before moving the focus.
 */
#include <widgets/FocusRing.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using widgets::TFocusRing;

TEST(FocusRing, FollowsTheFocusedControlOfItsWindowOnly)
{
    QWidget window;
    window.resize(200, 100);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(20, 10, 100, 22);
    auto* box = new QCheckBox(QStringLiteral("Bold"), &window);
    box->setGeometry(20, 50, 100, 18);
    // Created before any control has the focus, so its focusChanged connection sees each move
    // below.
    auto* ring = new TFocusRing(&window);
    QWidget other;
    auto* elsewhere = new QLineEdit(&other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    edit->setFocus();
    EXPECT_EQ(ring->widget(), edit);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(ring->geometry().contains(edit->geometry())) << "just outside the control";
    box->setFocus();
    EXPECT_EQ(ring->widget(), box);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    elsewhere->setFocus();
    EXPECT_EQ(ring->widget(), nullptr) << "another window's control";
}

TEST(FocusRing, TheFrameIsACheckerboardOfBlackAndWhite)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(QColor(90, 90, 90));
    {
        // The painter must end with this block, before the pixels are read.
        QPainter painter(&image);
        TFocusRing::DrawFrame(painter, image.rect(), 2);
    }
    for (int x = 0; x < 10; ++x)
        for (int y : {0, 1, 8, 9}) {
            // An even sum is black: (0, 0) is black, (1, 0) and (9, 8) are white.
            const QRgb want = (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
           
            EXPECT_EQ(image.pixel(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(image.pixel(5, 5), qRgb(90, 90, 90)) << "the inside is left alone";
}
