#include "Region.h"

#include <QRect>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace platform {

namespace {

// A region as y-x banded rectangles: bands sorted from top to bottom, none
// empty, none overlapping; in each band the x intervals [x0, x1) sorted,
// disjoint and not touching; two bands that touch vertically never hold the
// same intervals (they would be one band). The intervals of all bands lie in
// one array in band order, two numbers an interval.
struct Band {
    int top;
    int bottom;
    int first; // index of the band's first number in RegionData::xs
    int count; // numbers in the band, twice its intervals
};

struct RegionData {
    std::vector<Band> bands;
    std::vector<int> xs;

    bool empty() const { return bands.empty(); }
    const int* begin(const Band& b) const { return xs.data() + b.first; }
    const int* end(const Band& b) const { return xs.data() + b.first + b.count; }

    void clear()
    {
        bands.clear();
        xs.clear();
    }

    void setRect(int left, int top, int right, int bottom)
    {
        clear();
        if (right <= left || bottom <= top)
            return;
        bands.push_back({top, bottom, 0, 2});
        xs.push_back(left);
        xs.push_back(right);
    }

    int kind() const
    {
        if (bands.empty())
            return NULLREGION;
        return bands.size() == 1 && xs.size() == 2 ? SIMPLEREGION : COMPLEXREGION;
    }

    // Appends a band below the last one, merging it into the last one when
    // it continues it with the same intervals.
    void appendBand(int top, int bottom, const int* from, const int* to)
    {
        if (from == to)
            return;
        if (!bands.empty()) {
            Band& last = bands.back();
            if (last.bottom == top && std::equal(begin(last), end(last), from, to)) {
                last.bottom = bottom;
                return;
            }
        }
        bands.push_back({top, bottom, static_cast<int>(xs.size()), static_cast<int>(to - from)});
        xs.insert(xs.end(), from, to);
    }
};

// Combines two interval lists by walking their edges left to right: inside
// the result wherever `inside(inA, inB)` holds. Touching intervals come out
// as one.
template <class Inside>
void combineIntervals(const int* a, const int* aEnd, const int* b, const int* bEnd, Inside inside,
                      std::vector<int>& out)
{
    bool inA = false;
    bool inB = false;
    bool inOut = false;
    while (a != aEnd || b != bEnd) {
        const int x = std::min(a != aEnd ? *a : INT_MAX, b != bEnd ? *b : INT_MAX);
        if (a != aEnd && *a == x) {
            inA = !inA;
            ++a;
        }
        if (b != bEnd && *b == x) {
            inB = !inB;
            ++b;
        }
        const bool now = inside(inA, inB);
        if (now != inOut) {
            out.push_back(x);
            inOut = now;
        }
    }
}

// The general operation: one sweep over the bands of both regions.
template <class Inside>
RegionData combine(const RegionData& a, const RegionData& b, Inside inside)
{
    RegionData result;
    std::vector<int> row;
    size_t ia = 0;
    size_t ib = 0;
    int y = INT_MIN;
    for (;;) {
        while (ia < a.bands.size() && a.bands[ia].bottom <= y)
            ++ia;
        while (ib < b.bands.size() && b.bands[ib].bottom <= y)
            ++ib;
        const bool moreA = ia < a.bands.size();
        const bool moreB = ib < b.bands.size();
        if (!moreA && !moreB)
            break;
        const bool inA = moreA && a.bands[ia].top <= y;
        const bool inB = moreB && b.bands[ib].top <= y;
        if (!inA && !inB) {
            y = std::min(moreA ? a.bands[ia].top : INT_MAX, moreB ? b.bands[ib].top : INT_MAX);
            continue;
        }
        int next = INT_MAX;
        if (moreA)
            next = std::min(next, inA ? a.bands[ia].bottom : a.bands[ia].top);
        if (moreB)
            next = std::min(next, inB ? b.bands[ib].bottom : b.bands[ib].top);
        row.clear();
        const int* a0 = inA ? a.begin(a.bands[ia]) : nullptr;
        const int* a1 = inA ? a.end(a.bands[ia]) : nullptr;
        const int* b0 = inB ? b.begin(b.bands[ib]) : nullptr;
        const int* b1 = inB ? b.end(b.bands[ib]) : nullptr;
        combineIntervals(a0, a1, b0, b1, inside, row);
        result.appendBand(y, next, row.data(), row.data() + row.size());
        y = next;
    }
    return result;
}

// --- Cutting one rectangle out in place ------------------------------------
//
// The mask builder cuts one-pixel-high rectangles in scan order. Each cut
// touches one band near the end of the arrays, so changing the region in
// place costs the size of that band, where a new region per cut would cost
// the whole region.

// Shifts the numbers of the bands after `band` by `delta` places.
void moveFollowing(RegionData& d, size_t band, int delta)
{
    for (size_t i = band + 1; i < d.bands.size(); ++i)
        d.bands[i].first += delta;
}

// Splits band i at y (top < y < bottom) into two bands with the same intervals.
void splitBand(RegionData& d, size_t i, int y)
{
    const Band old = d.bands[i];
    const int at = old.first + old.count;
    d.xs.insert(d.xs.begin() + at, old.count, 0);
    std::copy(d.xs.begin() + old.first, d.xs.begin() + at, d.xs.begin() + at);
    d.bands[i].bottom = y;
    d.bands.insert(d.bands.begin() + i + 1, Band{y, old.bottom, at, old.count});
    moveFollowing(d, i + 1, old.count);
}

void removeBand(RegionData& d, size_t i)
{
    const Band old = d.bands[i];
    d.xs.erase(d.xs.begin() + old.first, d.xs.begin() + old.first + old.count);
    moveFollowing(d, i, -old.count);
    d.bands.erase(d.bands.begin() + i);
}

// Merges band i + 1 into band i when they touch and hold the same intervals.
bool mergeWithNext(RegionData& d, size_t i)
{
    if (i + 1 >= d.bands.size())
        return false;
    const Band& a = d.bands[i];
    const Band& b = d.bands[i + 1];
    if (a.bottom != b.top || !std::equal(d.begin(a), d.end(a), d.begin(b), d.end(b)))
        return false;
    const int bottom = b.bottom;
    removeBand(d, i + 1);
    d.bands[i].bottom = bottom;
    return true;
}

// Index of the first interval of band `b` that ends after x, counted in intervals.
int firstIntervalEndingAfter(const RegionData& d, const Band& b, int x)
{
    int lo = 0;
    int hi = b.count / 2;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (d.xs[b.first + 2 * mid + 1] > x)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Subtracts [left, right) x [top, bottom) when it lies within the rows of one
// band; returns false (changing nothing) when it does not, for the general
// operation to do it.
bool subtractRectInPlace(RegionData& d, int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top || d.empty())
        return true;
    const auto it = std::upper_bound(d.bands.begin(), d.bands.end(), top,
                                     [](int y, const Band& b) { return y < b.bottom; });
    if (it == d.bands.end() || it->top >= bottom)
        return true; // no row in common
    if (it->bottom < bottom)
        return false; // reaches below the band
    top = std::max(top, it->top); // rows above the band are outside already
    size_t i = static_cast<size_t>(it - d.bands.begin());

    // Which intervals the rectangle meets; none means nothing changes.
    const int from = firstIntervalEndingAfter(d, d.bands[i], left);
    int to = from;
    while (to < d.bands[i].count / 2 && d.xs[d.bands[i].first + 2 * to] < right)
        ++to;
    if (from == to)
        return true;

    // Isolate the rows of the rectangle in a band of their own.
    if (d.bands[i].top < top) {
        splitBand(d, i, top);
        ++i;
    }
    if (d.bands[i].bottom > bottom)
        splitBand(d, i, bottom);

    // Replace the intervals it meets by what is left of them.
    Band& band = d.bands[i];
    const int firstX = d.xs[band.first + 2 * from];
    const int lastX = d.xs[band.first + 2 * to - 1];
    std::array<int, 4> rest{};
    int restCount = 0;
    if (firstX < left) {
        rest[restCount++] = firstX;
        rest[restCount++] = left;
    }
    if (lastX > right) {
        rest[restCount++] = right;
        rest[restCount++] = lastX;
    }
    const int at = band.first + 2 * from;
    const int removed = 2 * (to - from);
    if (restCount < removed)
        d.xs.erase(d.xs.begin() + at + restCount, d.xs.begin() + at + removed);
    else if (restCount > removed)
        d.xs.insert(d.xs.begin() + at + removed, restCount - removed, 0);
    std::copy(rest.begin(), rest.begin() + restCount, d.xs.begin() + at);
    band.count += restCount - removed;
    moveFollowing(d, i, restCount - removed);

    // Keep the bands canonical: no empty band, no two alike that touch.
    if (d.bands[i].count == 0) {
        removeBand(d, i);
        return true;
    }
    mergeWithNext(d, i);
    if (i > 0)
        mergeWithNext(d, i - 1);
    return true;
}

// --- The handle table --------------------------------------------------------

struct Entry {
    HRGN handle;
    RegionData data;
};

struct Table {
    // Live regions in the order of their handles, which only grow.
    std::vector<Entry> live;
    HRGN lastHandle = NoRegion;
    // Storage of released regions, reused so that the mask builder's many
    // short-lived rectangles cost no allocation.
    std::vector<RegionData> spare;
    std::array<int, 4> failAfter{-1, -1, -1, -1};
};

Table& table()
{
    static Table t;
    return t;
}

RegionData* find(HRGN handle)
{
    auto& live = table().live;
    const auto it = std::lower_bound(live.begin(), live.end(), handle,
                                     [](const Entry& e, HRGN h) { return e.handle < h; });
    if (it == live.end() || it->handle != handle || handle == NoRegion)
        return nullptr;
    return &it->data;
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
    const auto it = std::lower_bound(t.live.begin(), t.live.end(), handle,
                                     [](const Entry& e, HRGN h) { return e.handle < h; });
    if (it == t.live.end() || it->handle != handle || handle == NoRegion)
        return false;
    if (t.spare.size() < 16) {
        it->data.clear();
        t.spare.push_back(std::move(it->data));
    }
    t.live.erase(it);
    return true;
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    if (failsNow(RegionOp::CreateRectRgn))
        return NoRegion;
    Table& t = table();
    if (t.lastHandle == UINT32_MAX)
        return NoRegion; // every handle has been given out once
    RegionData data;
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
    RegionData* d = find(dest);
    const RegionData* a = find(src1);
    const RegionData* b = mode == RGN_COPY ? nullptr : find(src2);
    if (!d || !a || (mode != RGN_COPY && !b))
        return ERROR;

    switch (mode) {
    case RGN_COPY:
        if (d != a)
            *d = *a;
        break;
    case RGN_DIFF:
        if (b->kind() == SIMPLEREGION) {
            // Taken first: dest may be the rectangle itself.
            const int left = b->xs[0], right = b->xs[1];
            const int top = b->bands.front().top, bottom = b->bands.front().bottom;
            if (d != a)
                *d = *a;
            if (!subtractRectInPlace(*d, left, top, right, bottom)) {
                RegionData rect;
                rect.setRect(left, top, right, bottom);
                *d = combine(*d, rect, [](bool x, bool y) { return x && !y; });
            }
        } else {
            *d = combine(*a, *b, [](bool x, bool y) { return x && !y; });
        }
        break;
    case RGN_AND:
        *d = combine(*a, *b, [](bool x, bool y) { return x && y; });
        break;
    case RGN_OR:
        *d = combine(*a, *b, [](bool x, bool y) { return x || y; });
        break;
    case RGN_XOR:
        *d = combine(*a, *b, [](bool x, bool y) { return x != y; });
        break;
    default:
        return ERROR;
    }
    countSuccess(RegionOp::CombineRgn);
    return d->kind();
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
    QRegion result;
    const RegionData* d = find(region);
    if (!d || d->empty())
        return result;
    QVector<QRect> rects;
    rects.reserve(static_cast<qsizetype>(d->xs.size() / 2));
    for (const Band& b : d->bands)
        for (const int* x = d->begin(b); x != d->end(b); x += 2)
            rects.append(QRect(x[0], b.top, x[1] - x[0], b.bottom - b.top));
    // The rectangles are banded, merged and coalesced as setRects requires.
    result.setRects(rects.constData(), static_cast<int>(rects.size()));
    return result;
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

    if (region == NoRegion)
        window->clearMask();
    else if (shape.isEmpty())
        // Qt takes an empty mask for none; a pixel outside the window shows
        // nothing of it, as the empty region asks.
        window->setMask(QRegion(-1, -1, 1, 1));
    else
        window->setMask(shape);
    // A shown top-level window's new shape reaches the display only with the
    // next request to it.
    if (redraw || (window->isWindow() && window->isVisible()))
        window->update();
    countSuccess(RegionOp::SetWindowRgn);
    return true;
}

void FailRegionOpForTest(RegionOp op, int successes)
{
    table().failAfter[static_cast<size_t>(op)] = successes < 0 ? -1 : successes;
}

} // namespace platform
