/*
 * Checks the region handle functions by doing each operation twice, once on handles and once on
 * QRegion, and comparing the pixels. Results of the random tests must also be in canonical banded
 * form, since equal pixels alone would hide needless splitting. The fixture records the number of
 * live regions before each test and expects the same number after cleanup, so a leaked handle
 * fails the test that leaked it. Later tests cover bad handles, forced failures and the passing of
 * ownership to SetWindowRgn.
 */
#include <platform/graphics/Region.h>

#include "TestSupport.h"

#include <QRegion>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <set>
#include <vector>

using namespace platform;

namespace {

// The symmetric difference is empty exactly when both cover the same pixels, however each is cut
// into rectangles.
bool samePixels(const QRegion& a, const QRegion& b)
{
    return (a ^ b).isEmpty();
}

// The rectangles of a region must be what QRegion::setRects expects and the
// canonical banded form besides: bands top to bottom of one height each,
// rectangles in a band left to right and not touching, and no two touching
// bands with the same rectangles.
::testing::AssertionResult isCanonical(const QRegion& region)
{
    std::vector<QRect> rects(region.begin(), region.end());
    std::vector<std::pair<int, int>> band; // x extents of the band before
    std::vector<std::pair<int, int>> current;
    int bandTop = INT_MIN, bandBottom = INT_MIN, prevBottom = INT_MIN;
    // Runs one step past the last rectangle so that the final band is compared with the one above
    // it too.
    for (size_t i = 0; i <= rects.size(); ++i) {
        const bool newBand = i == rects.size() || rects[i].top() != bandTop;
        if (newBand && !current.empty()) {
            // Two 10 x 5 rectangles at (0, 0) and (0, 5) fail here: the first band ends at 5, the
            // second starts at 5, and both hold the extent (0, 10).
            if (prevBottom == bandTop && band == current)
                return ::testing::AssertionFailure() << "bands at y=" << bandTop << " should be one";
            band = current;
            prevBottom = bandBottom;
            current.clear();
        }
        if (i == rects.size())
            break;
        const QRect& r = rects[i];
        if (r.isEmpty())
            return ::testing::AssertionFailure() << "empty rectangle";
        if (newBand) {
            if (r.top() < bandBottom && bandBottom != INT_MIN)
                return ::testing::AssertionFailure() << "band at y=" << r.top() << " overlaps the one above";
            bandTop = r.top();
            bandBottom = r.bottom() + 1;
        } else {
            if (r.bottom() + 1 != bandBottom)
                return ::testing::AssertionFailure() << "rectangles of one band differ in height";
            // Extents are half-open, so a rectangle starting at 5 after one ending at 5 touches it
            // and should have been merged; a start at 6 leaves a gap and passes.
            if (r.left() <= current.back().second)
                return ::testing::AssertionFailure() << "rectangles touch or overlap at y=" << bandTop;
        }
        current.push_back({r.left(), r.right() + 1});
    }
    return ::testing::AssertionSuccess();
}

// Works out from the model what CombineRgn must return: a region that fills its bounding box is
// simple, and one that leaves out part of it is complex.
int expectedKind(const QRegion& q)
{
    if (q.isEmpty())
        return NULLREGION;
    return samePixels(q, QRegion(q.boundingRect())) ? SIMPLEREGION : COMPLEXREGION;
}

class RegionTest : public ::testing::Test {
protected:
    void SetUp() override { baseline = LiveRegionCount(); }
    void TearDown() override
    {
        // Hooks are disarmed first, because one still armed for DeleteObject would make a release
        // below fail and upset the count.
        for (RegionOp op : {RegionOp::CreateRectRgn, RegionOp::CombineRgn, RegionOp::DeleteObject,
                            RegionOp::SetWindowRgn})
            FailRegionOpForTest(op, -1);
        // Results are ignored, as a test may already have released a handle listed here.
        for (HRGN h : made)
            DeleteObject(h);
        EXPECT_EQ(LiveRegionCount(), baseline);
    }
    // For regions the test keeps: TearDown releases them. Handles that are deleted or given away
    // within a test come from CreateRectRgn directly. The check is EXPECT because ASSERT macros
    // need a function returning void.
    HRGN rect(int l, int t, int r, int b)
    {
        const HRGN h = CreateRectRgn(l, t, r, b);
        EXPECT_NE(h, NoRegion);
        made.push_back(h);
        return h;
    }

    int baseline = 0;
    std::vector<HRGN> made;
};

TEST_F(RegionTest, RandomOperationsMatchQRegion)
{
    // A fixed seed gives the same sequence on each run, so the round and step in a failure message
    // can be reproduced.
    std::mt19937 rng(20240611);
    auto coord = [&] { return int(rng() % 41) - 4; };
    auto randomRect = [&](QRect& q) {
        const int l = coord(), t = coord();
        // Often one row high, as the mask builder cuts them; sometimes empty.
        const int w = int(rng() % 14) - 1;
        const int h = rng() % 3 == 0 ? 1 : int(rng() % 14) - 1;
        // Width and height can be 0 or -1, and the handle side gets those corners as they are.
        // With l = 3 and w = -1 the edges are 3 and 2, which must give an empty region, not a
        // swapped one.
        q = (w > 0 && h > 0) ? QRect(l, t, w, h) : QRect();
        return rect(l, t, l + w, t + h);
    };
    const int modes[] = {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY};
    for (int round = 0; round < 40; ++round) {
        std::vector<HRGN> handles;
        std::vector<QRegion> expected;
        for (int i = 0; i < 4; ++i) {
            QRect q;
            handles.push_back(randomRect(q));
            expected.push_back(QRegion(q));
        }
        for (int step = 0; step < 60; ++step) {
            // dest, a and b are drawn independently, so the target is often one of its own
            // sources.
            const size_t dest = rng() % 4;
            const size_t a = rng() % 4;
            const int mode = modes[rng() % 5];
            HRGN second;
            QRegion qb;
            // Half of the steps bring in a new rectangle, so fresh area keeps arriving after
            // intersections and differences have shrunk the four regions.
            if (rng() % 2) {
                QRect q;
                second = randomRect(q);
                qb = QRegion(q);
            } else {
                const size_t b = rng() % 4;
                second = handles[b];
                qb = expected[b];
            }
            const QRegion qa = expected[a];
            QRegion result;
            switch (mode) {
            case RGN_AND: result = qa & qb; break;
            case RGN_OR: result = qa | qb; break;
            case RGN_XOR: result = qa ^ qb; break;
            case RGN_DIFF: result = qa - qb; break;
            default: result = qa; break;
            }
            // The result stays in handles[dest] and feeds later steps, so regions grow more
            // complex over the 60 steps. The checks follow at once to pin an error to the step
            // that caused it.
            const int kind = CombineRgn(handles[dest], handles[a], second, mode);
            expected[dest] = result;
            const QRegion got = RegionToQRegion(handles[dest]);
            ASSERT_TRUE(samePixels(got, result)) << "round " << round << " step " << step << " mode " << mode;
            ASSERT_TRUE(isCanonical(got)) << "round " << round << " step " << step;
            ASSERT_EQ(kind, expectedKind(result)) << "round " << round << " step " << step;
        }
    }
}

// The mask builder's way: one-row rectangles in scan order out of a full
// rectangle, then taller ones in no order.
TEST_F(RegionTest, CuttingRunsMatchesQRegion)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        const int W = 30 + int(rng() % 170), H = 20 + int(rng() % 100);
        const HRGN work = rect(0, 0, W, H);
        QRegion expected(0, 0, W, H);
        // Runs of each row as (start, end); rows often repeat the row above,
        // as the straight edges of a shape do.
        std::vector<std::pair<int, int>> runs;
        for (int y = 0; y < H; ++y) {
            // The first row needs runs of its own; later rows keep the old ones about two times in
            // three. Those equal rows must end up merged into one taller band, which isCanonical
            // checks.
            if (y == 0 || rng() % 3 == 0) {
                runs.clear();
                for (int x = int(rng() % 8); x < W;) {
                    const int len = 1 + int(rng() % 12);
                    runs.push_back({x, std::min(W, x + len)});
                    // The extra 1 keeps at least one column between runs: a run from 4 of length 5
                    // ends before 9, and the next starts at 10 or later. Odd rounds leave gaps of
                    // 1 to 3 columns, even rounds up to 40.
                    x += len + 1 + int(rng() % (round % 2 ? 3 : 40));
                }
            }
            for (auto [from, to] : runs) {
                const HRGN cut = CreateRectRgn(from, y, to, y + 1);
                ASSERT_NE(CombineRgn(work, work, cut, RGN_DIFF), ERROR);
                ASSERT_TRUE(DeleteObject(cut));
                expected -= QRegion(from, y, to - from, 1);
            }
        }
        ASSERT_TRUE(samePixels(RegionToQRegion(work), expected)) << "round " << round;
        ASSERT_TRUE(isCanonical(RegionToQRegion(work))) << "round " << round;
        for (int i = 0; i < 30; ++i) {
            // Starts from -5 up to W - 6 or H - 6 let cuts hang over every edge, where only the
            // part inside may change the region.
            const int l = int(rng() % W) - 5, t = int(rng() % H) - 5;
            const int w = 1 + int(rng() % 40), h = 1 + int(rng() % 30);
            const HRGN cut = CreateRectRgn(l, t, l + w, t + h);
            CombineRgn(work, work, cut, RGN_DIFF);
            DeleteObject(cut);
            expected -= QRegion(l, t, w, h);
            ASSERT_TRUE(samePixels(RegionToQRegion(work), expected)) << "round " << round << " cut " << i;
            ASSERT_TRUE(isCanonical(RegionToQRegion(work)));
        }
    }
}

TEST_F(RegionTest, OperandsMayBeTheSameRegion)
{
    const HRGN a = rect(0, 0, 10, 10);
    const HRGN b = rect(5, 5, 15, 15);
    // dest is the rectangle taken away
    EXPECT_EQ(CombineRgn(b, a, b, RGN_DIFF), COMPLEXREGION);
    // CreateRectRgn takes corners but QRegion takes a size, so (5, 5, 10, 10) is the rectangle b
    // started as. What remains is an L of 100 - 25 = 75 pixels.
    EXPECT_TRUE(samePixels(RegionToQRegion(b), QRegion(0, 0, 10, 10) - QRegion(5, 5, 10, 10)));
    // Here one handle is target and both sources, so its old contents must be read in full before
    // being overwritten.
    EXPECT_EQ(CombineRgn(a, a, a, RGN_AND), SIMPLEREGION);
    EXPECT_EQ(RegionToQRegion(a), QRegion(0, 0, 10, 10));
    EXPECT_EQ(CombineRgn(a, a, a, RGN_XOR), NULLREGION);
    EXPECT_TRUE(RegionToQRegion(a).isEmpty());
}

TEST_F(RegionTest, RectanglesWithoutAreaAreEmpty)
{
    for (const QRect& r : {QRect(QPoint(0, 0), QPoint(-1, 9)), QRect(QPoint(5, 5), QPoint(14, 4)),
                           QRect(QPoint(3, 3), QPoint(1, 1))}) {
        // QRect corners are inclusive, hence the + 1. The three cases become a width of 0, a
        // height of 0, and a width and height of -1.
        const HRGN h = rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        EXPECT_TRUE(RegionToQRegion(h).isEmpty());
        EXPECT_EQ(CombineRgn(h, h, NoRegion, RGN_COPY), NULLREGION);
    }
}

TEST_F(RegionTest, ReleasedAndUnknownHandlesFail)
{
    const HRGN dest = rect(0, 0, 4, 4);
    const HRGN gone = CreateRectRgn(0, 0, 8, 8);
    ASSERT_TRUE(DeleteObject(gone));
    EXPECT_FALSE(DeleteObject(gone));
    // A released handle, the null handle and a number never handed out must fail alike in each
    // position: either source, the target, and DeleteObject.
    for (HRGN bad : {gone, NoRegion, HRGN(0x7fffffff)}) {
        EXPECT_EQ(CombineRgn(dest, bad, dest, RGN_OR), ERROR);
        EXPECT_EQ(CombineRgn(dest, dest, bad, RGN_DIFF), ERROR);
        EXPECT_EQ(CombineRgn(dest, bad, NoRegion, RGN_COPY), ERROR);
        EXPECT_EQ(CombineRgn(bad, dest, dest, RGN_COPY), ERROR);
        EXPECT_TRUE(RegionToQRegion(bad).isEmpty());
        EXPECT_FALSE(DeleteObject(bad));
    }
    EXPECT_EQ(CombineRgn(dest, dest, dest, 99), ERROR);
    EXPECT_EQ(RegionToQRegion(dest), QRegion(0, 0, 4, 4)); // untouched by the failures
}

TEST_F(RegionTest, HandlesAreNeverReusedAndAllAreCounted)
{
    std::set<HRGN> seen;
    for (int i = 0; i < 50; ++i) {
        // The first pass makes a 0 x 0 region, which still takes a handle of its own and counts as
        // live.
        const HRGN h = CreateRectRgn(0, 0, i, i);
        EXPECT_TRUE(seen.insert(h).second);
        EXPECT_EQ(LiveRegionCount(), baseline + 1);
        EXPECT_TRUE(DeleteObject(h));
    }
    rect(0, 0, 1, 1);
    rect(0, 0, 2, 2);
    EXPECT_EQ(LiveRegionCount(), baseline + 2);
}

// The number given to the hook is how many calls may still succeed before one fails: 2 allows two,
// 0 fails the next call, and -1 disarms it. After that one failure the hook is spent.
TEST_F(RegionTest, FailHookFailsAfterTheGivenSuccesses)
{
    const HRGN a = rect(0, 0, 5, 5);
    struct Case {
        RegionOp op;
        std::function<bool()> call; // true on success
    };
    const std::vector<Case> cases = {
        {RegionOp::CreateRectRgn, [&] { const HRGN h = CreateRectRgn(0, 0, 2, 2); if (h) made.push_back(h); return h != NoRegion; }},
        {RegionOp::CombineRgn, [&] { return CombineRgn(a, a, NoRegion, RGN_COPY) != ERROR; }},
        {RegionOp::DeleteObject, [&] {
             // Creating the region must not use up the count, which is armed for DeleteObject
             // alone.
             const HRGN h = CreateRectRgn(0, 0, 2, 2);
             if (DeleteObject(h))
                 return true;
             made.push_back(h); // still live: a failed release releases nothing
             return false;
         }},
        {RegionOp::SetWindowRgn, [&] { QWidget w; return SetWindowRgn(&w, CreateRectRgn(0, 0, 2, 2), false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        FailRegionOpForTest(c.op, 2);
        EXPECT_TRUE(c.call());
        EXPECT_TRUE(c.call());
        EXPECT_FALSE(c.call());
        EXPECT_TRUE(c.call()); // the hook is used up
        // Armed to fail the very next call, then disarmed before any call is made, so the pending
        // failure must be dropped.
        FailRegionOpForTest(c.op, 0);
        FailRegionOpForTest(c.op, -1);
        EXPECT_TRUE(c.call()); // disarmed
    }
    // Only successful calls count towards the hook.
    FailRegionOpForTest(RegionOp::CombineRgn, 1);
    // Fails because of its null handle and leaves the count at 1. The next call uses up that one
    // success, and the third is failed by the hook.
    EXPECT_EQ(CombineRgn(a, NoRegion, NoRegion, RGN_COPY), ERROR);
    EXPECT_NE(CombineRgn(a, a, NoRegion, RGN_COPY), ERROR);
    EXPECT_EQ(CombineRgn(a, a, NoRegion, RGN_COPY), ERROR);
    EXPECT_EQ(RegionToQRegion(a), QRegion(0, 0, 5, 5));
}

TEST_F(RegionTest, SetWindowRgnShapesTheWidgetAndTakesTheRegion)
{
    QWidget parent;
    auto* child = new QWidget(&parent);
    child->resize(20, 10);
    QWidget top;
    top.resize(20, 10);
    // Covers both a child widget and a top-level window.
    for (QWidget* w : {child, &top}) {
        const HRGN donut = CreateRectRgn(0, 0, 20, 10);
        const HRGN hole = rect(5, 3, 15, 7);
        CombineRgn(donut, donut, hole, RGN_DIFF);
        // Copied before the call, because the handle is no longer valid afterwards.
        const QRegion shape = RegionToQRegion(donut);
        EXPECT_TRUE(SetWindowRgn(w, donut, true));
        EXPECT_EQ(w->mask(), shape);
        EXPECT_TRUE(RegionToQRegion(donut).isEmpty()); // released

        // An empty region leaves nothing of the window.
        EXPECT_TRUE(SetWindowRgn(w, CreateRectRgn(0, 0, 0, 0), true));
        // Qt takes an empty mask to mean no mask at all, so hiding everything needs a mask that is
        // not empty but lies outside the widget.
        EXPECT_FALSE(w->mask().isEmpty());
        EXPECT_FALSE(w->mask().intersects(w->rect()));

        EXPECT_TRUE(SetWindowRgn(w, NoRegion, true));
        EXPECT_TRUE(w->mask().isEmpty());
    }
    // The two left are the hole regions, one per widget, which the fixture still owns.
    EXPECT_EQ(LiveRegionCount(), baseline + 2);
}

TEST_F(RegionTest, FailedSetWindowRgnLeavesTheShapeAndStillTakesTheRegion)
{
    QWidget w;
    w.resize(10, 10);
    // This 5 x 5 shape must survive the three failures below: a released handle, a null widget and
    // a forced failure.
    ASSERT_TRUE(SetWindowRgn(&w, CreateRectRgn(0, 0, 5, 5), false));
    const HRGN gone = CreateRectRgn(0, 0, 2, 2);
    DeleteObject(gone);
    EXPECT_FALSE(SetWindowRgn(&w, gone, true));
    EXPECT_FALSE(SetWindowRgn(nullptr, CreateRectRgn(0, 0, 2, 2), true));
    FailRegionOpForTest(RegionOp::SetWindowRgn, 0);
    EXPECT_FALSE(SetWindowRgn(&w, CreateRectRgn(0, 0, 8, 8), true));
    EXPECT_EQ(w.mask(), QRegion(0, 0, 5, 5));
    EXPECT_EQ(LiveRegionCount(), baseline); // every region given was released
}

} // namespace
