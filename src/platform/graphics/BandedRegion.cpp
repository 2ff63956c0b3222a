#include "BandedRegion.h"

#include <QRect>
#include <QVector>

#include <algorithm>
#include <array>
#include <climits>

namespace platform {

namespace {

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

bool inside(BandedRegion::Op op, bool a, bool b)
{
    switch (op) {
    case BandedRegion::Op::And: return a && b;
    case BandedRegion::Op::Or: return a || b;
    case BandedRegion::Op::Xor: return a != b;
    case BandedRegion::Op::Diff: return a && !b;
    }
    return false;
}

} // namespace

void BandedRegion::clear()
{
    m_bands.clear();
    m_xs.clear();
}

void BandedRegion::setRect(int left, int top, int right, int bottom)
{
    clear();
    if (right <= left || bottom <= top)
        return;
    m_bands.push_back({top, bottom, 0, 2});
    m_xs.push_back(left);
    m_xs.push_back(right);
}

BandedRegion::Bounds BandedRegion::bounds() const
{
    int left = INT_MAX;
    int right = INT_MIN;
    for (const Band& b : m_bands) {
        left = std::min(left, *begin(b));
        right = std::max(right, *(end(b) - 1));
    }
    return {left, m_bands.front().top, right, m_bands.back().bottom};
}

// Appends a band below the last one, merging the two when it continues the
// last one with the same intervals.
void BandedRegion::appendBand(int top, int bottom, const int* from, const int* to)
{
    if (from == to)
        return;
    if (!m_bands.empty()) {
        Band& last = m_bands.back();
        if (last.bottom == top && std::equal(begin(last), end(last), from, to)) {
            last.bottom = bottom;
            return;
        }
    }
    m_bands.push_back({top, bottom, static_cast<int>(m_xs.size()), static_cast<int>(to - from)});
    m_xs.insert(m_xs.end(), from, to);
}

// One sweep over the bands of both regions, from the top.
BandedRegion BandedRegion::combine(const BandedRegion& a, const BandedRegion& b, Op op)
{
    BandedRegion result;
    std::vector<int> row;
    size_t ia = 0;
    size_t ib = 0;
    int y = INT_MIN;
    for (;;) {
        while (ia < a.m_bands.size() && a.m_bands[ia].bottom <= y)
            ++ia;
        while (ib < b.m_bands.size() && b.m_bands[ib].bottom <= y)
            ++ib;
        const bool moreA = ia < a.m_bands.size();
        const bool moreB = ib < b.m_bands.size();
        if (!moreA && !moreB)
            break;
        const bool inA = moreA && a.m_bands[ia].top <= y;
        const bool inB = moreB && b.m_bands[ib].top <= y;
        if (!inA && !inB) {
            y = std::min(moreA ? a.m_bands[ia].top : INT_MAX, moreB ? b.m_bands[ib].top : INT_MAX);
            continue;
        }
        // The rows up to the next band edge of either region.
        int next = INT_MAX;
        if (moreA)
            next = std::min(next, inA ? a.m_bands[ia].bottom : a.m_bands[ia].top);
        if (moreB)
            next = std::min(next, inB ? b.m_bands[ib].bottom : b.m_bands[ib].top);
        row.clear();
        combineIntervals(inA ? a.begin(a.m_bands[ia]) : nullptr, inA ? a.end(a.m_bands[ia]) : nullptr,
                         inB ? b.begin(b.m_bands[ib]) : nullptr, inB ? b.end(b.m_bands[ib]) : nullptr,
                         [op](bool x, bool z) { return inside(op, x, z); }, row);
        result.appendBand(y, next, row.data(), row.data() + row.size());
        y = next;
    }
    return result;
}

void BandedRegion::subtract(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top || empty())
        return;
    if (subtractInPlace(left, top, right, bottom))
        return;
    BandedRegion cut;
    cut.setRect(left, top, right, bottom);
    *this = combine(*this, cut, Op::Diff);
}

// Shifts the numbers of the bands after `band` by `delta` places.
void BandedRegion::moveFollowing(size_t band, int delta)
{
    for (size_t i = band + 1; i < m_bands.size(); ++i)
        m_bands[i].first += delta;
}

// Splits band i at y (top < y < bottom) into two bands with the same intervals.
void BandedRegion::splitBand(size_t i, int y)
{
    const Band old = m_bands[i];
    const int at = old.first + old.count;
    m_xs.insert(m_xs.begin() + at, old.count, 0);
    std::copy(m_xs.begin() + old.first, m_xs.begin() + at, m_xs.begin() + at);
    m_bands[i].bottom = y;
    m_bands.insert(m_bands.begin() + i + 1, Band{y, old.bottom, at, old.count});
    moveFollowing(i + 1, old.count);
}

void BandedRegion::removeBand(size_t i)
{
    const Band old = m_bands[i];
    m_xs.erase(m_xs.begin() + old.first, m_xs.begin() + old.first + old.count);
    moveFollowing(i, -old.count);
    m_bands.erase(m_bands.begin() + i);
}

// Merges band i + 1 into band i when they touch and hold the same intervals.
bool BandedRegion::mergeWithNext(size_t i)
{
    if (i + 1 >= m_bands.size())
        return false;
    const Band& a = m_bands[i];
    const Band& b = m_bands[i + 1];
    if (a.bottom != b.top || !std::equal(begin(a), end(a), begin(b), end(b)))
        return false;
    const int bottom = b.bottom;
    removeBand(i + 1);
    m_bands[i].bottom = bottom;
    return true;
}

// Index of the first interval of `b` that ends after x, counted in intervals.
int BandedRegion::firstIntervalEndingAfter(const Band& b, int x) const
{
    int lo = 0;
    int hi = b.count / 2;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (m_xs[size_t(b.first + 2 * mid + 1)] > x)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Subtracts [left, right) x [top, bottom) when it reaches no further down
// than one band; returns false, changing nothing, when it does.
bool BandedRegion::subtractInPlace(int left, int top, int right, int bottom)
{
    const auto it = std::upper_bound(m_bands.begin(), m_bands.end(), top,
                                     [](int y, const Band& b) { return y < b.bottom; });
    if (it == m_bands.end() || it->top >= bottom)
        return true; // no row in common
    if (it->bottom < bottom)
        return false;
    top = std::max(top, it->top); // rows above the band are outside already
    size_t i = static_cast<size_t>(it - m_bands.begin());

    // Which intervals the rectangle meets; none means nothing changes.
    const int from = firstIntervalEndingAfter(m_bands[i], left);
    int to = from;
    while (to < m_bands[i].count / 2 && m_xs[size_t(m_bands[i].first + 2 * to)] < right)
        ++to;
    if (from == to)
        return true;

    // The rows of the rectangle in a band of their own.
    if (m_bands[i].top < top) {
        splitBand(i, top);
        ++i;
    }
    if (m_bands[i].bottom > bottom)
        splitBand(i, bottom);

    // The intervals it meets give way to what is left of them.
    Band& band = m_bands[i];
    const int firstX = m_xs[size_t(band.first + 2 * from)];
    const int lastX = m_xs[size_t(band.first + 2 * to - 1)];
    std::array<int, 4> rest{};
    int restCount = 0;
    if (firstX < left) {
        rest[size_t(restCount++)] = firstX;
        rest[size_t(restCount++)] = left;
    }
    if (lastX > right) {
        rest[size_t(restCount++)] = right;
        rest[size_t(restCount++)] = lastX;
    }
    const int at = band.first + 2 * from;
    const int removed = 2 * (to - from);
    if (restCount < removed)
        m_xs.erase(m_xs.begin() + at + restCount, m_xs.begin() + at + removed);
    else if (restCount > removed)
        m_xs.insert(m_xs.begin() + at + removed, size_t(restCount - removed), 0);
    std::copy(rest.begin(), rest.begin() + restCount, m_xs.begin() + at);
    band.count += restCount - removed;
    moveFollowing(i, restCount - removed);

    // Canonical again: no empty band, no two alike that touch.
    if (m_bands[i].count == 0) {
        removeBand(i);
        return true;
    }
    mergeWithNext(i);
    if (i > 0)
        mergeWithNext(i - 1);
    return true;
}

QRegion BandedRegion::toQRegion() const
{
    QRegion result;
    if (empty())
        return result;
    QVector<QRect> rects;
    rects.reserve(static_cast<qsizetype>(m_xs.size() / 2));
    for (const Band& b : m_bands)
        for (const int* x = begin(b); x != end(b); x += 2)
            rects.append(QRect(x[0], b.top, x[1] - x[0], b.bottom - b.top));
    // Banded, merged and coalesced, as setRects requires.
    result.setRects(rects.constData(), static_cast<int>(rects.size()));
    return result;
}

} // namespace platform
