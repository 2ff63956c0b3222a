/*
 * Checks that the shifter gives a target widget the size and window region of a mask, and takes
 * the region away when the target is replaced or the mask is emptied. Each test builds a scene
 * with a window, a target and a shifter, then compares the target's region with one computed pixel
 * by pixel from the same outline. The skin tests add the order of loading: geometry from the
 * shifter's own section first, then the mask, whose size wins.
 */
#include "SkinTestSupport.h"

#include <platform/store/IniFile.h>
#include <skin/RirudovSkin.h>
#include <skin/rirudovShapeShifter.h>

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace skintest;

namespace {

// The window is declared first because both initialisers pass its address. It owns the target, but
// a test may delete that earlier, since a destroyed child leaves its parent's list.
struct Scene {
    QWidget window;
    QWidget* target = new QWidget(&window);
    TRirudovShapeShifter* shifter = new TRirudovShapeShifter(&window);
    Scene()
    {
        window.resize(400, 300);
        target->setObjectName("Panel");
        // This size differs from the outline's 60 x 40, so taking the mask's size always shows.
        target->setGeometry(10, 20, 200, 100);
        shifter->setObjectName("Shaper");
    }
};

// One hole cuts the top left corner and the other lies inside, so a region that is only a bounding
// rectangle would not match.
const QImage Outline = MaskImage(60, 40, Qt::blue, {{0, 0, 10, 10}, {20, 15, 5, 5}});

} // namespace

TEST(ShapeShifter, ATargetTakesTheMasksSizeAndRegionAndLosesTheRegionWhenReplaced)
{
    Scene s;
    std::unique_ptr<platform::TBitmap> mask(NewBitmap(Outline));
    s.shifter->SetMask(mask.get()); // no target yet: nothing happens
    EXPECT_EQ(s.target->size(), QSize(200, 100));

    s.shifter->SetTarget(s.target);
    // Only the size comes from the mask; the position stays at 10, 20.
    EXPECT_EQ(s.target->geometry(), QRect(10, 20, 60, 40));
    EXPECT_TRUE(SamePixels(s.target->mask(), VisiblePixels(Outline)));

    // The same target again: its region is removed and applied anew.
    s.shifter->SetTarget(s.target);
    EXPECT_TRUE(SamePixels(s.target->mask(), VisiblePixels(Outline)));

    auto* other = new QWidget(&s.window);
    s.shifter->SetTarget(other);
    // An empty QWidget::mask() means the widget has no region and shows as a full rectangle.
    EXPECT_TRUE(s.target->mask().isEmpty());
    EXPECT_EQ(other->size(), QSize(60, 40));

    s.shifter->SetTarget(nullptr);
    EXPECT_TRUE(other->mask().isEmpty());
    EXPECT_EQ(s.shifter->Target(), nullptr);
}

TEST(ShapeShifter, AnEmptyMaskRemovesTheRegionAndKeepsTheTargetsSize)
{
    Scene s;
    std::unique_ptr<platform::TBitmap> mask(NewBitmap(Outline));
    // Target first and mask second, the reverse of the test above; either order shapes the target.
    s.shifter->SetTarget(s.target);
    s.shifter->SetMask(mask.get());
    s.shifter->SetMask(nullptr);
    EXPECT_TRUE(s.target->mask().isEmpty());
    // The size before shaping, 200 x 100, is not restored.
    EXPECT_EQ(s.target->size(), QSize(60, 40));
}

TEST(ShapeShifter, ANewInvisibleColourWaitsForTheNextReshaping)
{
    Scene s;
    std::unique_ptr<platform::TBitmap> mask(NewBitmap(Outline));
    s.shifter->SetTarget(s.target);
    s.shifter->SetMask(mask.get());

    // Blue is the outline's fill, so the new colour swaps the parts. After reshaping only the
    // holes are visible, 10 x 10 + 5 x 5 = 125 pixels.
    s.shifter->SetInvisibleColor(platform::RGB(0, 0, 255));
    EXPECT_TRUE(SamePixels(s.target->mask(), VisiblePixels(Outline)));
    s.shifter->SetTarget(s.target);
    EXPECT_TRUE(SamePixels(s.target->mask(), VisiblePixels(Outline, Qt::blue)));
}

TEST(ShapeShifter, ADestroyedTargetIsForgottenWhoeverOwnedIt)
{
    Scene s;
    std::unique_ptr<platform::TBitmap> mask(NewBitmap(Outline));
    // This widget has been a target before, so its destruction must not clear the pointer to the
    // one that replaced it.
    auto* first = new QWidget(&s.window);
    s.shifter->SetTarget(first);
    s.shifter->SetTarget(s.target);
    delete first; // an earlier target going away leaves the current one alone
    EXPECT_EQ(s.shifter->Target(), s.target);

    // From here on s.target dangles and only the shifter may be used.
    delete s.target;
    EXPECT_EQ(s.shifter->Target(), nullptr);
    s.shifter->SetMask(mask.get()); // nothing to shape, nothing to crash
    s.shifter->SetTarget(nullptr);
}

TEST(ShapeShifter, DestroyingTheShifterLeavesTheTargetItsRegion)
{
    Scene s;
    std::unique_ptr<platform::TBitmap> mask(NewBitmap(Outline));
    s.shifter->SetTarget(s.target);
    s.shifter->SetMask(mask.get());
    delete s.shifter;
    EXPECT_TRUE(SamePixels(s.target->mask(), VisiblePixels(Outline)));
}

TEST(ShapeShifter, FailingToRemoveTheOldTargetsRegionRaisesTheShiftersMessage)
{
    // Declared before the scene, so it is destroyed after it and disarms the hooks even when an
    // expectation fails.
    RegionHookReset reset;
    Scene s;
    s.shifter->SetTarget(s.target);
    // Armed only once the target is set, so the failure meets the removal of its region. Removal
    // comes before the pointer changes, which is why the old target is still there afterwards.
    platform::FailRegionOpForTest(platform::RegionOp::SetWindowRgn, 0);
    EXPECT_EQ(MessageOf<RirudovShapeException>([&] { s.shifter->SetTarget(nullptr); }),
              "TRirudovShapeMask.shapeIt: SetWindowRgn failed.");
    EXPECT_EQ(s.shifter->Target(), s.target);
}

TEST(ShapeShifter, LoadSkinPlacesTheTargetFromItsOwnSectionAndSizesItToTheMask)
{
    SkinFolder skin;
    skin.bmp("mask_Shaper.bmp", Outline);
    // [Panel] is a decoy under the target's name. The 500 x 500 is overridden by the mask's 60 x
    // 40, and a negative top is taken as it is.
    skin.text("coord.ini", "[Panel]\nleft=1\ntop=1\n[Shaper]\nleft=70\ntop=-30\nwidth=500\nheight=500\n");
    Scene s;
    s.shifter->SetTarget(s.target);
    s.shifter->LoadSkin(skin.path());
    EXPECT_EQ(s.target->geometry(), QRect(70, -30, 60, 40));
    EXPECT_TRUE(SamePixels(s.target->mask(), VisiblePixels(Outline)));
}

TEST(ShapeShifter, AMissingMaskEndsLoadSkinAfterTheGeometryWithTheOldShapeKept)
{
    SkinFolder first, second;
    first.bmp("mask_Shaper.bmp", Outline);
    second.text("coord.ini", "[Shaper]\nleft=5\ntop=6\nwidth=7\nheight=8\n");
    Scene s;
    s.shifter->SetTarget(s.target);
    s.shifter->LoadSkin(first.path());

    EXPECT_THROW(s.shifter->LoadSkin(second.path()), platform::EFOpenError);
    // The target now has the new rectangle with the old region, as the geometry was applied before
    // the mask failed to open.
    EXPECT_EQ(s.target->geometry(), QRect(5, 6, 7, 8));
    EXPECT_EQ(s.shifter->Mask()->Image().size(), Outline.size());
    EXPECT_TRUE(SamePixels(s.target->mask(), VisiblePixels(Outline)));
}

TEST(ShapeShifter, LoadSkinWithoutATargetStillLoadsTheMask)
{
    SkinFolder skin;
    // The case differs from mask_Shaper.bmp on purpose: the file must be found even where file
    // names are case-sensitive.
    skin.bmp("MASK_shaper.bmp", Outline);
    Scene s;
    s.shifter->LoadSkin(skin.path());
    EXPECT_EQ(s.shifter->Mask()->Image().size(), Outline.size());
    EXPECT_EQ(s.target->geometry(), QRect(10, 20, 200, 100));
}

TEST(ShapeShifter, SaveSkinWritesTheMaskAndWithATargetItsSection)
{
    SkinFolder lone, placed;
    std::unique_ptr<platform::TBitmap> mask(NewBitmap(Outline));
    Scene s;
    s.shifter->SetMask(mask.get());
    s.shifter->SaveSkin(lone.path());
    EXPECT_TRUE(SameImage(lone.image("mask_Shaper.bmp"), Outline));
    // "none" is the default passed in, returned because without a target no place is written.
    EXPECT_EQ(platform::TIniFile(lone.file("coord.ini")).ReadString("Shaper", "left", "none"), "none");

    s.shifter->SetTarget(s.target);
    s.target->move(15, 25);
    s.shifter->SaveSkin(placed.path());

    // A new scene starts at 10, 20 with 200 x 100, so the rectangle below can only come from the
    // saved skin.
    Scene again;
    again.shifter->SetTarget(again.target);
    again.shifter->LoadSkin(placed.path());
    EXPECT_EQ(again.target->geometry(), QRect(15, 25, 60, 40));
    EXPECT_TRUE(SamePixels(again.target->mask(), VisiblePixels(Outline)));
    EXPECT_EQ(platform::TIniFile(placed.file("coord.ini")).ReadString("Panel", "left", "none"), "none");
}
