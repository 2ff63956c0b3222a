/*
 * Checks that a skin turns its picture into a region holding just the pixels that differ from its
 * invisible colour, and that it keeps its regions consistent when a region operation fails. Most
 * tests assign a picture with setMask, take the region with regionOf and compare it pixel by pixel
 * in holdsTheVisiblePixels. PeekSkin exposes the kept region and the work region for the tests
 * about ownership. The fixture counts live regions before and after each test, so a leaked or
 * doubly released handle shows up there. A table of failure cases makes chosen region operations
 * fail and checks message, state and count.
 */
#include <skin/RirudovShapeException.h>
#include <skin/RirudovSkin.h>

#include "BmpFiles.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPalette>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using namespace platform;

namespace {

// Holds no alpha byte, so pixels must be masked with 0xFFFFFF before they are compared with it.
constexpr QRgb Magenta = 0xFF00FF;

// Lets the tests look at the skin's regions.
struct PeekSkin : TRirudovSkin {
    using TRirudovSkin::Recalculate;
    using TRirudovSkin::Region;
    using TRirudovSkin::WorkRegion;
};

// The bitmap dies on return, so whatever the skin needs later has to be its own copy.
void setMask(TRirudovSkin& skin, const QImage& image)
{
    TBitmap mask;
    mask.SetImage(image);
    skin.Assign(&mask);
}

QRegion regionOf(TRirudovSkin& skin)
{
    platform::UniqueRegion h = skin.getRegion();
    const QRegion q = RegionToQRegion(h.get());
    // getRegion hands ownership to the caller. Deleting explicitly checks that the release
    // succeeds and keeps the live count even.
    EXPECT_TRUE(h.Delete());
    return q;
}

// The region holds exactly the pixels whose colour is not `key`.
::testing::AssertionResult holdsTheVisiblePixels(const QRegion& region, const QImage& image, QRgb key = Magenta)
{
    // Has to come first: the loop below uses the region's coordinates as indices into a buffer of
    // exactly w x h cells, and a rectangle outside the picture would write past it.
    if (!(region - QRegion(image.rect())).isEmpty())
        return ::testing::AssertionFailure() << "region reaches outside the picture";
    const int w = image.width();
    std::vector<char> inside(size_t(w) * size_t(image.height()), 0);
    for (const QRect& r : region)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                inside[size_t(y) * size_t(w) + size_t(x)] = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < w; ++x) {
            const bool visible = (image.pixel(x, y) & 0xFFFFFF) != key;
            if (bool(inside[size_t(y) * size_t(w) + size_t(x)]) != visible)
                return ::testing::AssertionFailure()
                    << "pixel (" << x << ", " << y << ") " << (visible ? "missing" : "not cut away");
        }
    return ::testing::AssertionSuccess();
}

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Takes the picture by value, so the caller's image stays unchanged.
QImage withPixels(QImage image, std::initializer_list<QPoint> points, QRgb colour = Magenta)
{
    for (const QPoint& p : points)
        image.setPixel(p, colour | 0xFF000000);
    return image;
}

QImage randomMask(std::mt19937& rng, int w, int h)
{
    QImage image = filled(w, h, qRgb(200, 180, 160));
    const int kind = int(rng() % 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For the long runs, the row number sets the length: row 4 uses blocks of 1 + 4 = 5
            // pixels, alternately invisible and visible. The random 0 to 2 added to x frays the
            // ends of the blocks.
            bool invisible;
            if (kind == 0) // noise
                invisible = rng() % 3 == 0;
            else if (kind == 1) // long runs of both kinds
                invisible = ((x + int(rng() % 3)) / (1 + (y % 23))) % 2 == 0;
            else // an ellipse with a hole, so runs repeat from row to row
                invisible = [&] {
                    // Scaled so that the ellipse touches the picture's edges at r = 1; the hole is
                    // the part where r is below 0.1.
                    const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
                    const double r = dx * dx + dy * dy;
                    return r > 1.0 || r < 0.1;
                }();
            // The near-key colours differ from magenta by one step in a single channel, so a
            // comparison with any tolerance would wrongly cut them away.
            if (invisible)
                image.setPixel(x, y, 0xFF000000 | Magenta);
            else if (rng() % 5 == 0) // near the key colour, but visible
                image.setPixel(x, y, rng() % 2 ? qRgb(254, 0, 255) : qRgb(255, 1, 255));
        }
    return image;
}

class RirudovSkinTest : public ::testing::Test {
protected:
    void SetUp() override { baseline = LiveRegionCount(); }
    void TearDown() override
    {
        // Disarms whatever failure a test left set, so the failure cannot reach the next test.
        for (RegionOp op : {RegionOp::CreateRectRgn, RegionOp::CombineRgn, RegionOp::DeleteObject})
            FailRegionOpForTest(op, -1);
        EXPECT_EQ(LiveRegionCount(), baseline);
    }
    int baseline = 0;
};

TEST_F(RirudovSkinTest, RegionIsEveryPixelNotOfTheInvisibleColour)
{
    // The names tell which run layout each mask exercises. The edges matter most: a run that ends
    // at the last column has no visible pixel after it to close it, and a mask one pixel wide has
    // only such runs.
    const struct {
        const char* name;
        QImage mask;
    } cases[] = {
        {"no invisible pixel", filled(20, 7, qRgb(1, 2, 3))},
        {"every pixel invisible", filled(20, 7, Magenta)},
        {"one pixel", withPixels(filled(20, 7, 0), {{9, 3}})},
        {"runs up to the right edge", withPixels(filled(20, 3, 0), {{17, 0}, {18, 0}, {19, 0}, {19, 2}})},
        {"two runs one pixel apart", withPixels(filled(20, 1, 0), {{3, 0}, {4, 0}, {6, 0}, {7, 0}})},
        {"near the key colour", withPixels(filled(20, 2, Magenta), {{5, 1}}, qRgb(254, 0, 255))},
        {"one pixel wide", withPixels(filled(1, 4, 0), {{0, 1}, {0, 2}})},
        {"long runs across 16-pixel blocks", withPixels(filled(70, 2, Magenta), {{15, 0}, {16, 0}, {47, 1}, {48, 1}, {69, 1}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRirudovSkin skin;
        setMask(skin, c.mask);
        EXPECT_TRUE(holdsTheVisiblePixels(regionOf(skin), c.mask));
    }
    // The same skin goes from a region without cuts to an empty one, so nothing of the earlier
    // region may survive the rebuild.
    TRirudovSkin skin;
    setMask(skin, filled(20, 7, qRgb(1, 2, 3)));
    EXPECT_EQ(regionOf(skin), QRegion(0, 0, 20, 7));
    setMask(skin, filled(20, 7, Magenta));
    EXPECT_TRUE(regionOf(skin).isEmpty());
}

TEST_F(RirudovSkinTest, RandomMasksMatchPixelForPixel)
{
    std::mt19937 rng(99);
    TRirudovSkin skin; // one skin, rebuilt for every mask
    for (int i = 0; i < 150; ++i) {
        // The first 100 masks are small, 1 to 70 wide and 1 to 9 high, and reach every width up to
        // 70. The other 50 are 100 to 299 wide and 50 to 149 high.
        const int w = i < 100 ? 1 + i % 70 : 100 + int(rng() % 200);
        const int h = i < 100 ? 1 + int(rng() % 9) : 50 + int(rng() % 100);
        const QImage mask = randomMask(rng, w, h);
        setMask(skin, mask);
        ASSERT_TRUE(holdsTheVisiblePixels(regionOf(skin), mask)) << "mask " << i << ": " << w << " x " << h;
    }
}

TEST_F(RirudovSkinTest, MasksOfEveryFormatAreComparedAt24Bits)
{
    QTemporaryDir dir;
    // The cut pixels are not symmetric: (0, 0) and (1, 0) have no counterpart in the bottom row,
    // so a picture read upside down would fail.
    const QImage picture = withPixels(filled(9, 4, qRgb(0, 128, 0)), {{0, 0}, {1, 0}, {8, 3}, {4, 2}});
    auto file = [&](const char* name, const testsupport::BmpFormat& encoding) {
        const QString path = dir.path() + "/" + name;
        testsupport::writeFile(path, testsupport::encodeBmp(picture, encoding));
        return path;
    };

    // Palette and 24-bit files, bottom-up as stored and top-down: row 0 is the top.
    for (const auto& [name, encoding] : {std::pair{"p8.bmp", testsupport::BmpFormat{8, 0, 40}},
                                     std::pair{"rle4.bmp", testsupport::BmpFormat{4, 2, 40}},
                                     std::pair{"b24.bmp", testsupport::BmpFormat{24, 0, 40}},
                                     std::pair{"t24.bmp", testsupport::BmpFormat{24, 0, 40, true}},
                                     std::pair{"b32.bmp", testsupport::BmpFormat{32, 0, 40}}}) {
        SCOPED_TRACE(name);
        TRirudovSkin skin;
        skin.LoadFromFile(file(name, encoding));
        EXPECT_TRUE(holdsTheVisiblePixels(regionOf(skin), picture));
    }

    // A 16-bit file reads magenta as (248, 0, 248): visible, unless that is the key.
    TRirudovSkin skin16;
    skin16.LoadFromFile(file("m16.bmp", testsupport::BmpFormat{16, 0, 40}));
    // No pixel equals the default key after the loss of precision, so the region is the full 9 x 4
    // rectangle.
    EXPECT_EQ(regionOf(skin16), QRegion(0, 0, 9, 4));
    TBitmap mask16;
    mask16.LoadFromFile(dir.path() + "/m16.bmp");
    // Set before Assign, since changing the colour alone does not rebuild the region.
    skin16.InvisibleColor = RGB(248, 0, 248);
    skin16.Assign(&mask16);
    EXPECT_TRUE(holdsTheVisiblePixels(regionOf(skin16), picture));

    // The fourth byte of a 32-bit pixel plays no part; nor does which palette
    // entry holds the colour.
    QImage argb(9, 4, QImage::Format_ARGB32);
    QImage indexed(9, 4, QImage::Format_Indexed8);
    // Entries 1 and 2 are both magenta, and the loop below uses them in turn by column. Comparing
    // palette indices instead of colours would miss half of them.
    indexed.setColorTable({qRgb(0, 128, 0), qRgb(255, 0, 255), qRgb(255, 0, 255)});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool key = (picture.pixel(x, y) & 0xFFFFFF) == Magenta;
            // The invisible pixels get differing fourth bytes: 0, 40 and 160 in columns 0, 1 and
            // 4, and in column 8 the remainder of 320 by 256, which is 64.
            argb.setPixel(x, y, key ? qRgba(255, 0, 255, (x * 40) % 256) : qRgba(0, 128, 0, 7));
            indexed.setPixel(x, y, key ? 1 + x % 2 : 0);
        }
    for (const QImage& image : {argb, indexed}) {
        TRirudovSkin skin;
        setMask(skin, image);
        EXPECT_TRUE(holdsTheVisiblePixels(regionOf(skin), picture)) << image.format();
    }
}

TEST_F(RirudovSkinTest, SystemColourIsLookedUpAndOtherTopBytesMatchNothing)
{
    // The palette belongs to the whole application, so it is put back below before the remaining
    // checks run.
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Button, QColor(12, 34, 56));
    QApplication::setPalette(palette);
    const QImage mask = withPixels(filled(6, 3, Magenta), {{2, 1}, {3, 1}}, qRgb(12, 34, 56));
    TRirudovSkin skin;
    skin.InvisibleColor = clBtnFace;
    setMask(skin, mask);
    // qRgb sets the top byte to FF, and the helper compares 24-bit values, so that byte is
    // stripped from the key. Magenta pixels count as visible here, as the key is another colour.
    EXPECT_TRUE(holdsTheVisiblePixels(regionOf(skin), mask, qRgb(12, 34, 56) & 0xFFFFFF));
    QApplication::setPalette(saved);

    // The lower three bytes are magenta in each of these colours, yet the non-zero top byte keeps
    // them from matching, so nothing is cut from a wholly magenta picture.
    for (TColor colour : {TColor(0x01FF00FF), TColor(0x02FF00FF), TColor(0x7FFF00FF)}) {
        skin.InvisibleColor = colour;
        setMask(skin, filled(6, 3, Magenta));
        EXPECT_EQ(regionOf(skin), QRegion(0, 0, 6, 3)) << std::hex << colour;
    }
}

TEST_F(RirudovSkinTest, ListenersSeeTheNewRegion)
{
    TRirudovSkin skin;
    QRegion seen;
    int changes = 0;
    // The listener asks for the region from inside the notification, so the skin must have
    // finished rebuilding before it calls OnChange.
    skin.OnChange = [&](TBitmap*) {
        ++changes;
        seen = regionOf(skin);
    };
    const QImage mask = withPixels(filled(8, 8, 0), {{0, 0}, {7, 7}});
    setMask(skin, mask);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(holdsTheVisiblePixels(seen, mask));
    skin.SetWidth(4); // a resize rebuilds as well
    EXPECT_EQ(changes, 2);
    // Cutting the width to 4 drops the invisible pixel at (7, 7); the one at (0, 0) remains.
    EXPECT_TRUE(holdsTheVisiblePixels(seen, mask.copy(0, 0, 4, 8)));
}

TEST_F(RirudovSkinTest, ChangingTheInvisibleColourAloneKeepsTheRegion)
{
    const QImage mask = withPixels(filled(5, 5, qRgb(255, 255, 255)), {{1, 1}});
    TRirudovSkin skin;
    setMask(skin, mask);
    skin.InvisibleColor = clWhite;
    // The region still reflects magenta: white pixels stay in it although white is now the key.
    // Only the next assignment applies the new colour and leaves just (1, 1).
    EXPECT_TRUE(holdsTheVisiblePixels(regionOf(skin), mask));
    setMask(skin, mask);
    EXPECT_TRUE(holdsTheVisiblePixels(regionOf(skin), mask, 0xFFFFFF));
}

TEST_F(RirudovSkinTest, AssignFromASkinCopiesRegionAndColourWithoutRebuilding)
{
    const QImage mask = withPixels(filled(10, 4, qRgb(255, 255, 255)), {{2, 2}, {3, 2}});
    TRirudovSkin source;
    setMask(source, mask);
    PeekSkin skin;
    skin.InvisibleColor = clWhite; // would cut nearly everything if the region were rebuilt
    setMask(skin, filled(3, 3, 0));
    QRegion seen;
    int changes = 0;
    skin.OnChange = [&](TBitmap*) {
        ++changes;
        seen = regionOf(skin);
    };
    skin.Assign(&source);
    // Taking over picture, colour and region together raises a single notification, and `seen`
    // shows that the region was already in place by then.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(holdsTheVisiblePixels(seen, mask));
    EXPECT_EQ(skin.InvisibleColor, clFuchsia);
    EXPECT_EQ(skin.Image(), source.Image());
    // Rebuilding is suspended only while the copy runs. If the flag stayed off, later changes of
    // the picture would keep an outdated region.
    EXPECT_TRUE(skin.Recalculate);
    EXPECT_EQ(skin.WorkRegion.get(), NoRegion);

    // The next change rebuilds again, with the colour taken over.
    skin.SetHeight(3);
    // `seen` was refreshed by the listener when the height changed. Had the skin kept white as its
    // key, nearly everything would have been cut.
    EXPECT_TRUE(holdsTheVisiblePixels(seen, mask.copy(0, 0, 10, 3)));

    // Assigning a skin to itself must not release the region before it has been copied.
    skin.Assign(&skin);
    EXPECT_TRUE(holdsTheVisiblePixels(regionOf(skin), mask.copy(0, 0, 10, 3)));
}

TEST_F(RirudovSkinTest, EmptyPictureKeepsTheRegionItHad)
{
    const QImage mask = withPixels(filled(6, 6, 0), {{3, 3}});
    PeekSkin skin;
    setMask(skin, mask);
    skin.Assign(nullptr);
    EXPECT_TRUE(skin.Empty());
    // An empty picture leaves an empty work region beside the kept one; getRegion still answers
    // with a copy of the kept one.
    EXPECT_NE(skin.WorkRegion.get(), NoRegion);
    EXPECT_TRUE(RegionToQRegion(skin.WorkRegion.get()).isEmpty());
    EXPECT_TRUE(holdsTheVisiblePixels(regionOf(skin), mask));
    // The two are the kept region and the work region. The copy made by regionOf has already been
    // deleted.
    EXPECT_EQ(LiveRegionCount(), baseline + 2);
}

TEST_F(RirudovSkinTest, SkinThatWasNeverNonEmptyHandsOutItsEmptyWorkRegion)
{
    PeekSkin skin;
    TBitmap wide;
    // Only the width is set, so the height stays 0 and the bitmap counts as empty.
    wide.SetWidth(5);
    skin.Assign(&wide);
    const HRGN work = skin.WorkRegion.get();
    ASSERT_NE(work, NoRegion);
    platform::UniqueRegion given = skin.getRegion();
    // The same handle shows that the work region itself changed owner. The skin must then forget
    // it, or it would be released twice.
    EXPECT_EQ(given.get(), work);
    EXPECT_TRUE(RegionToQRegion(given.get()).isEmpty());
    EXPECT_EQ(skin.WorkRegion.get(), NoRegion);
    EXPECT_NE(skin.Region.get(), NoRegion);
    // Releasing the region given away must not touch the one the skin kept, which the next line
    // copies.
    given.reset();
    EXPECT_TRUE(regionOf(skin).isEmpty()); // now a copy of the kept empty region
}

struct FailureCase {
    const char* name;
    std::function<void(PeekSkin& skin, TRirudovSkin& other)> prepare;
    RegionOp op;
    // How many calls of `op` succeed before one fails; -1 injects no failure, for cases that fail
    // by themselves.
    int successes;
    std::function<void(PeekSkin& skin, TRirudovSkin& other)> act;
    const char* message;
    std::function<void(PeekSkin& skin)> check; // the skin after the failure
    int stillLive; // regions left behind: none, a release the hook failed is tried again
};

// The number of runs decides which call fails: `holed` has two, the pair in row 1 and the single
// pixel in row 2, `other` has one and `solid` has none.
const QImage holed = withPixels(filled(6, 4, 0), {{1, 1}, {2, 1}, {4, 2}});
const QImage solid = filled(6, 4, 0);
const QImage other = withPixels(filled(6, 4, 0), {{0, 0}});

void keepsHoled(PeekSkin& skin)
{
    EXPECT_TRUE(holdsTheVisiblePixels(regionOf(skin), holed));
}

// The counts follow the order of calls. While `holed` is rebuilt, two CombineRgn calls cut its two
// runs, so 2 successes make the third fail, the one that keeps the result. With `solid` no run
// rectangle is released, so the first DeleteObject meets the previous region. In Assign from a
// skin, the first CombineRgn belongs to the source's getRegion, so 1 success fails the copy after
// it and 2 fail the step that stores it.
const FailureCase failureCases[] = {
    {"cutting a run", [](PeekSkin& s, TRirudovSkin&) { setMask(s, holed); }, RegionOp::CombineRgn, 0,
     [](PeekSkin& s, TRirudovSkin&) { setMask(s, other); }, "TRirudovSkin.calculateRegion: CombineRgn failed.",
     keepsHoled, 0},
    {"releasing a run rectangle", [](PeekSkin& s, TRirudovSkin&) { setMask(s, holed); }, RegionOp::DeleteObject, 0,
     [](PeekSkin& s, TRirudovSkin&) { setMask(s, other); }, "TRirudovSkin.calculateRegion: DeleteObject failed.",
     keepsHoled, 0},
    {"releasing the previous region", [](PeekSkin& s, TRirudovSkin&) { setMask(s, holed); }, RegionOp::DeleteObject, 0,
     [](PeekSkin& s, TRirudovSkin&) { setMask(s, solid); }, "TRirudovSkin.calculateRegion: DeleteObject failed.",
     keepsHoled, 0},
    {"keeping the built region", [](PeekSkin& s, TRirudovSkin&) { setMask(s, holed); }, RegionOp::CombineRgn, 2,
     [](PeekSkin& s, TRirudovSkin&) { setMask(s, holed); }, "TRirudovSkin.calculateRegion: CombineRgn failed.",
     [](PeekSkin& s) {
         // The old region is gone and no wrong one takes its place.
         EXPECT_EQ(s.Region.get(), NoRegion);
         EXPECT_EQ(s.WorkRegion.get(), NoRegion);
         // With neither a kept nor a work region left, asking for the region raises an exception
         // instead of returning an empty one.
         EXPECT_THROW(s.getRegion(), RirudovShapeException);
     },
     0},
    {"copying the kept region", [](PeekSkin& s, TRirudovSkin&) { setMask(s, holed); }, RegionOp::CombineRgn, 0,
     [](PeekSkin& s, TRirudovSkin&) { s.getRegion(); }, "TRirudovSkin.getRegion: CombineRgn failed.", keepsHoled, 0},
    {"copying the work region of an empty picture", [](PeekSkin& s, TRirudovSkin&) { s.Assign(nullptr); },
     RegionOp::CombineRgn, 0, [](PeekSkin& s, TRirudovSkin&) { s.getRegion(); },
     "TRirudovSkin.getRegion: CombineRgn failed.",
     [](PeekSkin& s) {
         EXPECT_EQ(s.Region.get(), NoRegion);
         // The work region is given away only once a copy has been kept, so after the failed copy
         // it still belongs to the skin.
         EXPECT_NE(s.WorkRegion.get(), NoRegion);
     },
     0},
    {"a skin that never had a picture", [](PeekSkin&, TRirudovSkin&) {}, RegionOp::CombineRgn, -1,
     [](PeekSkin& s, TRirudovSkin&) { s.getRegion(); }, "TRirudovSkin.getRegion: CombineRgn failed.",
     [](PeekSkin& s) { EXPECT_EQ(s.Region.get(), NoRegion); }, 0},
    {"copying the source's region",
     [](PeekSkin& s, TRirudovSkin& o) {
         setMask(s, holed);
         s.InvisibleColor = clWhite; // shows whether the source's colour was taken over
         setMask(o, other);
     },
     RegionOp::CombineRgn, 1, [](PeekSkin& s, TRirudovSkin& o) { s.Assign(&o); },
     "TRirudovSkin.assign: CombineRgn failed.",
     [](PeekSkin& s) {
         keepsHoled(s);
         // The colour changes only after the source's region has been copied, so a failure there
         // leaves the skin's region and colour matching.
         EXPECT_EQ(s.InvisibleColor, clWhite);
     },
     0},
    {"keeping the copied region", [](PeekSkin& s, TRirudovSkin& o) { setMask(s, holed); setMask(o, other); },
     RegionOp::CombineRgn, 2, [](PeekSkin& s, TRirudovSkin& o) { s.Assign(&o); },
     "TRirudovSkin.assign: CombineRgn failed.", [](PeekSkin& s) { EXPECT_EQ(s.Region.get(), NoRegion); }, 0},
    {"releasing the region before assigning", [](PeekSkin& s, TRirudovSkin& o) { setMask(s, holed); setMask(o, other); },
     RegionOp::DeleteObject, 1, [](PeekSkin& s, TRirudovSkin& o) { s.Assign(&o); },
     "TRirudovSkin.assign: DeleteObject failed.", keepsHoled, 0},
    {"a source without a region", [](PeekSkin& s, TRirudovSkin&) { setMask(s, holed); }, RegionOp::CombineRgn, -1,
     [](PeekSkin& s, TRirudovSkin& o) { s.Assign(&o); }, "TRirudovSkin.getRegion: CombineRgn failed.", keepsHoled, 0},
};

TEST_F(RirudovSkinTest, RegionFailuresRaiseTheirMessages)
{
    for (const FailureCase& c : failureCases) {
        SCOPED_TRACE(c.name);
        {
            // The inner scope destroys both skins before the live regions are counted.
            PeekSkin skin;
            TRirudovSkin source;
            c.prepare(skin, source);
            int changes = 0;
            // Attached after `prepare`, so only a notification from the failing action would be
            // counted; there must be none.
            skin.OnChange = [&](TBitmap*) { ++changes; };
            FailRegionOpForTest(c.op, c.successes);
            try {
                c.act(skin, source);
                ADD_FAILURE() << "no failure";
            } catch (const RirudovShapeException& e) {
                EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
            }
            // Disarmed before `check`, which takes the region again and would otherwise meet the
            // same failure.
            FailRegionOpForTest(c.op, -1);
            EXPECT_EQ(changes, 0);
            c.check(skin);
        }
        // The expected leftovers go into the fixture's baseline as well, so that TearDown compares
        // with the same figure.
        baseline += c.stillLive;
        EXPECT_EQ(LiveRegionCount(), baseline);
    }
}

TEST_F(RirudovSkinTest, FailedReleaseOnDestructionIsShownInTheErrorBox)
{
    testsupport::ErrorBoxRecorder box;
    {
        TRirudovSkin skin;
        setMask(skin, holed);
        // Armed last, so that the destructor at the end of this block is the first to meet the
        // failure. It reports to the error box, as an exception leaving a destructor would end the
        // program.
        FailRegionOpForTest(RegionOp::DeleteObject, 0);
    }
    EXPECT_EQ(box.texts(), QStringList{"TRirudovSkin.destroy: DeleteObject failed."});
}

} // namespace
