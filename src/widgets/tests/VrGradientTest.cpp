/*
 * Paints a gradient widget into an image and compares single pixels with the colours expected
 * there. One test runs from a start colour down to the default black, the other from left to right
 * between a system colour and white. Both draw through Painted, whose fixed size of 60 by 100
 * makes row 99 and column 59 the last ones.
 */
#include <widgets/VrGradient.h>

#include <QImage>

#include <cstdlib>
#include <gtest/gtest.h>

using widgets::TVrGradient;
using Direction = TVrGradient::TGradientDirection;

namespace {

// Within a few steps of the colour: the gradient's first and last rows sit
// half a row inside its ends.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

QImage Painted(TVrGradient& gradient)
{
    gradient.resize(60, 100);
    return gradient.grab().toImage();
}

} // namespace

TEST(VrGradient, RunsFromTheStartColourAtTheTopToBlackAtTheBottom)
{
    TVrGradient gradient;
    EXPECT_EQ(gradient.EndColor(), platform::clBlack);
    EXPECT_EQ(gradient.Direction(), Direction::gdUpDown);
    gradient.SetStartColor(platform::RGB(200, 100, 40));
    const QImage image = Painted(gradient);

    EXPECT_TRUE(Near(image.pixelColor(30, 0), QColor(200, 100, 40))) << "start colour at the top";
    // The middle of row 50 lies at 50.5 of 100, so red is about 200 * 0.495 = 99, within the
    // tolerance of 3 around 100.
    EXPECT_TRUE(Near(image.pixelColor(30, 50), QColor(100, 50, 20))) << "half way";
    EXPECT_TRUE(Near(image.pixelColor(30, 99), Qt::black)) << "black at the bottom";
    // Each row is one colour; each row lower is no lighter.
    for (int y = 1; y < 100; ++y) {
        EXPECT_EQ(image.pixelColor(0, y), image.pixelColor(59, y)) << y;
        // Neighbouring rows may be equal, since rounding can give both the same value.
        EXPECT_LE(image.pixelColor(0, y).red(), image.pixelColor(0, y - 1).red()) << y;
    }
}

TEST(VrGradient, LeftToRightAndSystemColours)
{
    TVrGradient gradient;
    gradient.SetStartColor(platform::clBtnFace);
    gradient.SetEndColor(platform::clWhite);
    gradient.SetDirection(Direction::gdLeftRight);
    const QImage image = Painted(gradient);

    EXPECT_TRUE(Near(image.pixelColor(0, 50), platform::toQColor(platform::clBtnFace)));
    EXPECT_TRUE(Near(image.pixelColor(59, 50), Qt::white));
    EXPECT_EQ(image.pixelColor(30, 0), image.pixelColor(30, 99)) << "each column is one colour";
}
