#include "Region.h"

#include "BandedRegion.h"
#include "XShape.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <vector>

namespace platform {

namespace {

struct Entry {
    HRGN handle;
    BandedRegion data;
};

struct Table {
    // Live regions in the order of their handles, which only grow.
    std::vector<Entry> live;
    HRGN lastHandle = NoRegion;
    // Storage of released regions, reused so that the mask builder's many
    // short-lived rectangles cost no allocation.
    std::vector<BandedRegion> spare;
    std::array<int, 4> failAfter{-1, -1, -1, -1};
};

Table& table()
{
    static Table t;
    return t;
}

// The entry of a live region, or the end of the table.
std::vector<Entry>::iterator locate(HRGN handle)
{
    auto& live = table().live;
    const auto it = std::lower_bound(live.begin(), live.end(), handle,
                                     [](const Entry& e, HRGN h) { return e.handle < h; });
    return it != live.end() && it->handle == handle ? it : live.end();
}

BandedRegion* find(HRGN handle)
{
    const auto it = locate(handle);
    return it == table().live.end() ? nullptr : &it->data;
}

// The test hook: true when this call is to fail.
bool failsNow(RegionOp op)
{
    int& left = table().failAfter[static_cast<size_t>(op)];
    if (left != 0)
        return false;
    left = -1;
    return true;
}

void countSuccess(RegionOp op)
{
    int& left = table().failAfter[static_cast<size_t>(op)];
    if (left > 0)
        --left;
}

bool release(HRGN handle)
{
    Table& t = table();
    const auto it = locate(handle);
    if (it == t.live.end())
        return false;
    if (t.spare.size() < 16) {
        it->data.clear();
        t.spare.push_back(std::move(it->data));
    }
    t.live.erase(it);
    return true;
}

void SetQtMask(QWidget* window, const QRegion* shape)
{
    if (!shape)
        window->clearMask();
    else if (shape->isEmpty())
        // Qt takes an empty mask for none; a pixel outside the window shows
        // nothing of it, as the empty region asks.
        window->setMask(QRegion(-1, -1, 1, 1));
    else
        window->setMask(*shape);
    // A shown top-level window's new shape reaches the display only with the
    // next request to it.
    if (window->isWindow() && window->isVisible())
        window->update();
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    if (failsNow(RegionOp::CreateRectRgn))
        return NoRegion;
    Table& t = table();
    if (t.lastHandle == UINT32_MAX)
        return NoRegion; // every handle has been given out once
    BandedRegion data;
    if (!t.spare.empty()) {
        data = std::move(t.spare.back());
        t.spare.pop_back();
    }
    data.setRect(left, top, right, bottom);
    t.live.push_back(Entry{++t.lastHandle, std::move(data)});
    countSuccess(RegionOp::CreateRectRgn);
    return t.lastHandle;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode)
{
    if (failsNow(RegionOp::CombineRgn))
        return ERROR;
    BandedRegion* d = find(dest);
    const BandedRegion* a = find(src1);
    const BandedRegion* b = mode == RGN_COPY ? nullptr : find(src2);
    if (!d || !a || (mode != RGN_COPY && !b))
        return ERROR;

    using Op = BandedRegion::Op;
    switch (mode) {
    case RGN_COPY:
        if (d != a)
            *d = *a;
        break;
    case RGN_DIFF:
        if (b->isRect()) {
            // Taken first: dest may be the rectangle itself.
            const BandedRegion::Bounds cut = b->bounds();
            if (d != a)
                *d = *a;
            d->subtract(cut.left, cut.top, cut.right, cut.bottom);
        } else {
            *d = BandedRegion::combine(*a, *b, Op::Diff);
        }
        break;
    case RGN_AND:
        *d = BandedRegion::combine(*a, *b, Op::And);
        break;
    case RGN_OR:
        *d = BandedRegion::combine(*a, *b, Op::Or);
        break;
    case RGN_XOR:
        *d = BandedRegion::combine(*a, *b, Op::Xor);
        break;
    default:
        return ERROR;
    }
    countSuccess(RegionOp::CombineRgn);
    if (d->empty())
        return NULLREGION;
    return d->isRect() ? SIMPLEREGION : COMPLEXREGION;
}

bool DeleteObject(HRGN region)
{
    if (failsNow(RegionOp::DeleteObject))
        return false;
    if (!release(region))
        return false;
    countSuccess(RegionOp::DeleteObject);
    return true;
}

QRegion RegionToQRegion(HRGN region)
{
    const BandedRegion* d = find(region);
    return d ? d->toQRegion() : QRegion();
}

int LiveRegionCount()
{
    return static_cast<int>(table().live.size());
}

bool SetWindowRgn(QWidget* window, HRGN region, bool redraw)
{
    const bool fail = failsNow(RegionOp::SetWindowRgn);
    const bool valid = region == NoRegion || find(region) != nullptr;
    const QRegion shape = RegionToQRegion(region);
    // The window takes the region over, whatever comes of it.
    if (region != NoRegion)
        release(region);
    if (fail || !valid || !window)
        return false;

    // A top-level X11 window gets its shape straight from here; others
    // through Qt's mask.
    switch (SetX11BoundingShape(window, region == NoRegion ? nullptr : &shape)) {
    case XShapeResult::Refused:
        return false;
    case XShapeResult::Set:
        break;
    case XShapeResult::NotX11:
        SetQtMask(window, region == NoRegion ? nullptr : &shape);
        break;
    }
    if (redraw)
        window->update();
    countSuccess(RegionOp::SetWindowRgn);
    return true;
}

void FailRegionOpForTest(RegionOp op, int successes)
{
    table().failAfter[static_cast<size_t>(op)] = successes < 0 ? -1 : successes;
}

} // namespace platform
