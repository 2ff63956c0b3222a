#include <widgets/ScreenPlace.h>

#include <gtest/gtest.h>

using widgets::OnScreenPosition;
using widgets::ScreenLayout;

TEST(ScreenPlace, AStoredPlaceHoldsWhileTheGripsWidthAndHalfItsHeightAreOnAScreen)
{
    const QRect left(0, 0, 1024, 768), right(1024, 0, 800, 600);
    const QSize size(500, 300);
    const QRect grip(100, 0, 120, 25);
    const struct {
        QPoint stored;
        QPoint pointer;
        QPoint expected;
    } cases[] = {
        {{20, 20}, {5, 5}, {20, 20}},
        {{1100, 50}, {5, 5}, {1100, 50}},                  // on the second screen
        {{-100, 0}, {5, 5}, {-100, 0}},                    // the body off the edge, the grip on
        {{1024 - 220, 0}, {5, 5}, {1024 - 220, 0}},        // the grip's last column on the first screen
        {{1024 - 100, 0}, {5, 5}, {1024 - 100, 0}},        // its first one on the second...
        {{1024 - 180, 0}, {5, 5}, {262, 234}},             // ...but split across both: onto the pointer's screen
        {{5000, 5000}, {1300, 10}, {1024 + 150, 150}},     // the pointer's screen, centred
        {{-3000, -3000}, {5, 5}, {262, 234}},
        {{1100, 650}, {1300, 700}, {262, 234}},            // the pointer on no screen: the primary one
        {{1100, 590}, {1300, 10}, {1024 + 150, 150}},      // the grip's lower half below the second screen
        {{1100, 587}, {1300, 10}, {1100, 587}},            // its upper half and middle row on it
        {{300, -12}, {5, 5}, {300, -12}},                  // its upper half above the top edge
        {{300, -13}, {5, 5}, {262, 234}},
    };
    const ScreenLayout screens{{left, right}, {}, left};
    for (const auto& c : cases) {
        ScreenLayout layout = screens;
        layout.pointer = c.pointer;
        EXPECT_EQ(OnScreenPosition(c.stored, size, grip, layout), c.expected) << c.stored.x() << "," << c.stored.y();
    }
}

TEST(ScreenPlace, AWindowLargerThanTheScreenKeepsItsTopLeftOnIt)
{
    const ScreenLayout screens{{QRect(0, 0, 400, 300)}, {10, 10}, QRect(0, 0, 400, 300)};
    EXPECT_EQ(OnScreenPosition({900, 900}, {600, 500}, {100, 0, 120, 25}, screens), QPoint(0, 0));
    EXPECT_EQ(OnScreenPosition({900, 900}, {600, 500}, {100, 0, 120, 25}, ScreenLayout{}), QPoint(900, 900))
        << "no screen known: nothing better";
}
