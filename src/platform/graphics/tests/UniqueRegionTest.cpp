/*
 * Uses the count of live regions to check that UniqueRegion releases what it owns exactly once
 * through moves, reassignment and scope end, and keeps ownership when a release fails.
 */
#include <platform/graphics/UniqueRegion.h>

#include <gtest/gtest.h>

using namespace platform;

TEST(UniqueRegion, ReleasesItsRegionOnceWhereverItEnds)
{
    const int before = LiveRegionCount();
    HRGN given = NoRegion;
    {
        UniqueRegion a(CreateRectRgn(0, 0, 4, 4));
        UniqueRegion b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(LiveRegionCount(), before + 1);
        // The emptied object can be given a new region, which the next assignment must release.
        a = UniqueRegion(CreateRectRgn(0, 0, 2, 2));
        a = std::move(b); // the 2 x 2 region goes
        EXPECT_EQ(LiveRegionCount(), before + 1);
        UniqueRegion c(CreateRectRgn(1, 1, 3, 3));
        given = c.release();
    }
    // Only the handle given away is left, for its new owner to release.
    EXPECT_EQ(LiveRegionCount(), before + 1);
    EXPECT_TRUE(DeleteObject(given));
}

TEST(UniqueRegion, ARegionWhoseReleaseFailedStaysOwned)
{
    const int before = LiveRegionCount();
    {
        UniqueRegion r(CreateRectRgn(0, 0, 4, 4));
        FailRegionOpForTest(RegionOp::DeleteObject, 0);
        EXPECT_FALSE(r.Delete());
        EXPECT_TRUE(r);
        EXPECT_TRUE(r.Delete());
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.Delete());
        // The failed Delete uses up the hook, so the destructor's own attempt succeeds and the
        // count returns to its start.
        UniqueRegion kept(CreateRectRgn(0, 0, 4, 4));
        FailRegionOpForTest(RegionOp::DeleteObject, 0);
        EXPECT_FALSE(kept.Delete());
    }
    EXPECT_EQ(LiveRegionCount(), before);
}
