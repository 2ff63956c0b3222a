#pragma once

#include <QRegion>

#include <vector>

namespace platform {

// A set of pixels as y-x banded rectangles: bands from top to bottom, none
// empty and none overlapping; in each band x intervals [x0, x1) from left to
// right, disjoint and not touching; and no two touching bands with the same
// intervals (they would be one band). This form is canonical: equal sets
// have equal bands. The layer's region handles hold these.
class BandedRegion {
public:
    enum class Op { And, Or, Xor, Diff };

    // [left, right) x [top, bottom); empty when either side is not positive.
    void setRect(int left, int top, int right, int bottom);
    void clear();
    bool empty() const { return m_bands.empty(); }
    bool isRect() const { return m_bands.size() == 1 && m_xs.size() == 2; }
    struct Bounds {
        int left, top, right, bottom;
    };
    // The extent of a region that is not empty.
    Bounds bounds() const;

    static BandedRegion combine(const BandedRegion& a, const BandedRegion& b, Op op);
    // Takes a rectangle away. A rectangle within the rows of one band, as the
    // one-row cuts of a mask are, changes that band in place, at the cost of
    // the band and the bands below it.
    void subtract(int left, int top, int right, int bottom);

    // The rectangles as QRegion::setRects takes them.
    QRegion toQRegion() const;

private:
    struct Band {
        int top;
        int bottom;
        int first; // index of the band's first number in m_xs
        int count; // numbers in the band, two an interval
    };

    const int* begin(const Band& b) const { return m_xs.data() + b.first; }
    const int* end(const Band& b) const { return m_xs.data() + b.first + b.count; }
    void appendBand(int top, int bottom, const int* from, const int* to);
    bool subtractInPlace(int left, int top, int right, int bottom);
    void moveFollowing(size_t band, int delta);
    void splitBand(size_t i, int y);
    void removeBand(size_t i);
    bool mergeWithNext(size_t i);
    int firstIntervalEndingAfter(const Band& b, int x) const;

    std::vector<Band> m_bands;
    std::vector<int> m_xs; // the intervals of all bands, in band order
};

} // namespace platform
