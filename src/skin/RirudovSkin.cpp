#include "RirudovSkin.h"

#include "RirudovShapeException.h"
#include "speedBitmap.h"

#include <platform/core/Application.h>

#include <QApplication>

#include <cstdint>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace platform;

namespace {

[[noreturn]] void fail(const char* message)
{
    throw RirudovShapeException(QString::fromLatin1(message));
}

// The invisible colour as the three bytes of a 24-bit pixel, and as the
// same bytes repeated over 16 pixels for comparing them 16 at a time.
struct PixelKey {
    uchar blue;
    uchar green;
    uchar red;
#if defined(__SSE2__)
    __m128i pattern[3];
#endif

    explicit PixelKey(TColor rgb)
        : blue(uchar(rgb >> 16)), green(uchar(rgb >> 8)), red(uchar(rgb))
    {
#if defined(__SSE2__)
        uchar bytes[48];
        for (int i = 0; i < 48; i += 3) {
            bytes[i] = blue;
            bytes[i + 1] = green;
            bytes[i + 2] = red;
        }
        for (int i = 0; i < 3; ++i)
            pattern[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
#endif
    }

    bool matches(const uchar* pixel) const
    {
        return pixel[0] == blue && pixel[1] == green && pixel[2] == red;
    }
};

// The first pixel from x on whose colour is (`invisible`) or is not the key;
// `width` when there is none. Stretches of the other kind are passed over 16
// pixels at a time.
int nextPixel(const uchar* row, int x, int width, const PixelKey& key, bool invisible)
{
#if defined(__SSE2__)
    // Bit 3i stands for pixel i of the 16, its three bytes being bits 3i to 3i + 2.
    constexpr uint64_t pixelBits = 0x249249249249;
    for (; x + 16 <= width; x += 16) {
        const __m128i* p = reinterpret_cast<const __m128i*>(row + 3 * x);
        const uint64_t b0 = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(p), key.pattern[0])));
        const uint64_t b1 = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(p + 1), key.pattern[1])));
        const uint64_t b2 = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(p + 2), key.pattern[2])));
        const uint64_t equalBytes = b0 | b1 << 16 | b2 << 32;
        uint64_t found = equalBytes & (equalBytes >> 1) & (equalBytes >> 2) & pixelBits;
        if (!invisible)
            found = ~found & pixelBits;
        if (found)
            return x + __builtin_ctzll(found) / 3;
    }
#endif
    for (; x < width; ++x)
        if (key.matches(row + 3 * x) == invisible)
            return x;
    return width;
}

void reportDestroyFailure() noexcept
{
    // A destructor cannot raise; the failure goes to the error box like any
    // error escaping a handler, when there still is an application to show it.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        Application::ShowException(std::make_exception_ptr(
            RirudovShapeException(QStringLiteral("TRirudovSkin.destroy: DeleteObject failed."))));
}

} // namespace

TRirudovSkin::TRirudovSkin() = default;

TRirudovSkin::~TRirudovSkin()
{
    if (Region && !Region.Delete())
        reportDestroyFailure();
    if (WorkRegion && !WorkRegion.Delete())
        reportDestroyFailure();
}

void TRirudovSkin::Changed()
{
    // 1. Rebuild, except for the one change that Assign from a skin raises.
    if (Recalculate)
        calculateRegion();
    else
        Recalculate = true;
    // 2. Listeners see the new region.
    TBitmap::Changed();
}

// The region is built in a scratch region owned here, so that a failure
// leaves no half-cut region for getRegion to hand out.
void TRirudovSkin::calculateRegion()
{
    const int W = Width();
    const int H = Height();
    const TColor K = ColorToRGB(InvisibleColor);

    // 1. An empty picture: an empty work region; the kept region stays.
    if (W == 0 || H == 0) {
        WorkRegion.reset(CreateRectRgn(0, 0, W, H));
        return;
    }

    // 2. The working copy at 24 bits per pixel.
    std::optional<TSpeedBitmap> work;
    work.emplace();
    work->Assign(this);

    // 3. Start from the whole picture.
    WorkRegion.reset();
    UniqueRegion built(CreateRectRgn(0, 0, W, H));

    // 4. Cut each maximal run of invisible pixels, row by row. A run opens
    //    at a pixel of colour K and is cut at the first other pixel, or at W.
    //    A colour value with a top byte set is the colour of no pixel.
    auto cut = [&built](int left, int top, int right, int bottom) {
        UniqueRegion rect(CreateRectRgn(left, top, right, bottom));
        if (CombineRgn(built.get(), built.get(), rect.get(), RGN_DIFF) == ERROR)
            fail("TRirudovSkin.calculateRegion: CombineRgn failed.");
        if (!rect.Delete())
            fail("TRirudovSkin.calculateRegion: DeleteObject failed.");
    };
    if ((static_cast<uint32_t>(K) & 0xFF000000u) == 0) {
        const PixelKey key(K);
        for (int y = 0; y < H; ++y) {
            const uchar* row = work->Bits + y * work->RowStride;
            int x = 0;
            while (x < W) {
                const int runStart = nextPixel(row, x, W, key, true);
                if (runStart == W)
                    break;
                x = nextPixel(row, runStart, W, key, false);
                cut(runStart, y, x, y + 1);
            }
        }
    }

    // 5. Discard the working copy.
    work.reset();

    // 6. Release the previous region.
    if (Region && !Region.Delete())
        fail("TRirudovSkin.calculateRegion: DeleteObject failed.");

    // 7. Keep a copy of the built region.
    UniqueRegion kept(CreateRectRgn(0, 0, W, H));
    if (CombineRgn(kept.get(), built.get(), NoRegion, RGN_COPY) == ERROR)
        fail("TRirudovSkin.calculateRegion: CombineRgn failed.");
    Region = std::move(kept);

    // 8. The scratch region goes with `built`.
}

UniqueRegion TRirudovSkin::getRegion()
{
    // 1. A copy of the kept region; the size only makes a container.
    if (Region) {
        UniqueRegion copy(CreateRectRgn(0, 0, Width(), Height()));
        if (CombineRgn(copy.get(), Region.get(), NoRegion, RGN_COPY) == ERROR)
            fail("TRirudovSkin.getRegion: CombineRgn failed.");
        return copy;
    }
    // 2. No region kept yet: keep a copy of the work region and hand out the
    //    work region itself. A failed copy keeps nothing.
    UniqueRegion kept(CreateRectRgn(0, 0, Width(), Height()));
    if (CombineRgn(kept.get(), WorkRegion.get(), NoRegion, RGN_COPY) == ERROR)
        fail("TRirudovSkin.getRegion: CombineRgn failed.");
    Region = std::move(kept);
    return std::move(WorkRegion);
}

void TRirudovSkin::Assign(const TBitmap* source)
{
    const auto* skin = dynamic_cast<const TRirudovSkin*>(source);
    // Any other source: the picture only; its change rebuilds the region.
    if (!skin) {
        TBitmap::Assign(source);
        return;
    }
    if (skin == this) {
        // Its own region is already in place.
        Recalculate = false;
        TBitmap::Assign(source);
        Recalculate = true;
        return;
    }

    // 1. A copy of the source's region in a scratch region. Handing out a
    //    region may move the source's work region into its kept region.
    WorkRegion.reset();
    UniqueRegion copied(CreateRectRgn(0, 0, Width(), Height()));
    UniqueRegion obtained = const_cast<TRirudovSkin*>(skin)->getRegion();
    const int result = CombineRgn(copied.get(), obtained.get(), NoRegion, RGN_COPY);
    obtained.reset();
    if (result == ERROR)
        fail("TRirudovSkin.assign: CombineRgn failed.");

    // 2. The source's invisible colour.
    InvisibleColor = skin->InvisibleColor;

    // 3. Release the previous region.
    if (Region && !Region.Delete())
        fail("TRirudovSkin.assign: DeleteObject failed.");

    // 4. Keep the copied region; the scratch region goes with `copied`.
    UniqueRegion kept(CreateRectRgn(0, 0, Width(), Height()));
    if (CombineRgn(kept.get(), copied.get(), NoRegion, RGN_COPY) == ERROR)
        fail("TRirudovSkin.assign: CombineRgn failed.");
    Region = std::move(kept);
    copied.reset();

    // 5. The picture's change is not to rebuild it.
    Recalculate = false;

    // 6. The picture. Its notification resets Recalculate; should none come,
    //    the next change must still rebuild.
    TBitmap::Assign(source);
    Recalculate = true;
}
