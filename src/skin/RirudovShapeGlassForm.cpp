#include "RirudovShapeGlassForm.h"

#include "RirudovSkin.h"

#include <platform/core/Application.h>

#include <QApplication>
#include <QEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Where the window waits while the screen behind it is captured.
constexpr int AsideLeft = -3000;

// Copies the source's pixels from column `from` up to `to` of row `row`
// unchanged; both bitmaps are 24-bit and of the same width.
void CopySpan(TSpeedBitmap& target, const TSpeedBitmap& source, int row, int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, source.Width());
    if (to > from)
        std::memcpy(target.Bits + row * target.RowStride + 3 * from, source.Bits + row * source.RowStride + 3 * from,
                    size_t(3 * (to - from)));
}

// The three tables in the order of a pixel's stored bytes: blue, green, red.
using ByteTables = const uint8_t* const[3];

#if defined(__SSE2__)
// Looks up eight bytes at offset Base of a span whose (face, background)
// pairs `pairs` holds as little-endian 16-bit table indices.
template <int Base, int... K>
inline void LookUpEight(ByteTables tables, uchar* out, __m128i pairs, std::integer_sequence<int, K...>)
{
    ((out[Base + K] = tables[(Base + K) % 3][unsigned(_mm_extract_epi16(pairs, K))]), ...);
}
#endif

// Blends `pixels` pixels of a row: every output byte is its channel's table
// entry for (background byte, face byte). Sixteen pixels at a time the
// index pairs are formed by interleaving the two rows' bytes, which makes
// each index one 16-bit word; the look-ups themselves stay one per byte.
void BlendSpan(ByteTables tables, const uchar* back, const uchar* face, uchar* out, int pixels)
{
    int i = 0;
#if defined(__SSE2__)
    constexpr auto eight = std::make_integer_sequence<int, 8>();
    for (; i + 16 <= pixels; i += 16, back += 48, face += 48, out += 48) {
        const auto load = [](const uchar* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
        const __m128i f0 = load(face), f1 = load(face + 16), f2 = load(face + 32);
        const __m128i b0 = load(back), b1 = load(back + 16), b2 = load(back + 32);
        LookUpEight<0>(tables, out, _mm_unpacklo_epi8(f0, b0), eight);
        LookUpEight<8>(tables, out, _mm_unpackhi_epi8(f0, b0), eight);
        LookUpEight<16>(tables, out, _mm_unpacklo_epi8(f1, b1), eight);
        LookUpEight<24>(tables, out, _mm_unpackhi_epi8(f1, b1), eight);
        LookUpEight<32>(tables, out, _mm_unpacklo_epi8(f2, b2), eight);
        LookUpEight<40>(tables, out, _mm_unpackhi_epi8(f2, b2), eight);
    }
#endif
    for (; i < pixels; ++i, back += 3, face += 3, out += 3)
        for (int c = 0; c < 3; ++c)
            out[c] = tables[c][back[c] * 256 + face[c]];
}

} // namespace

TRirudovShapeGlassForm::TRirudovShapeGlassForm(QWidget* owner)
    // 3. The shaped form (built first, as a base): borderless, no region yet.
    : TRirudovShapeForm(owner)
{
    // 1. No position known yet, a quarter of the background in the blend, not
    //    layered: ScreenLeft, ScreenTop, Translucency and Layered as declared.
    // 2. Does the system blend windows?
    LayeredAttributesProc = platform::FindLayeredAttributesProc();
    Layered = LayeredAttributesProc != nullptr;
    // 4. The tables, once for the window's life.
    buildBlendTables();
    // 5. An empty work bitmap.
    WorkBitmap = std::make_unique<TSpeedBitmap>();
    WorkBitmap->SetPixelFormat(platform::TPixelFormat::pf24bit);
    // 6. Real translucency, or an empty backdrop to blend with.
    if (Layered) {
        winId();
        makeLayered(uint8_t(std::lround(255 - Translucency * 255)));
    } else {
        Backdrop = std::make_unique<TSpeedBitmap>();
        Backdrop->SetPixelFormat(platform::TPixelFormat::pf24bit);
    }
    // Every activation of the program captures the screen anew.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (!Layered && state == Qt::ApplicationActive)
            CaptureWhenReleased();
    });
    m_captureWait.setInterval(50);
    connect(&m_captureWait, &QTimer::timeout, this, [this] { CaptureWhenReleased(); });
}

void TRirudovShapeGlassForm::CaptureWhenReleased()
{
    // A press that activates the window may start a drag, and the window
    // manager reports where a drag left the window only after the
    // activation: moving the window aside and back to the place it knows
    // would end the drag, or put the window back where the drag began. The
    // capture waits until every button is up and the window's place is the
    // one the display server has (two seconds at most).
    constexpr int MaxWaits = 40;
    const bool settled =
        !platform::MouseButtonsHeld() && platform::ClientPositionOnScreen(this) == geometry().topLeft();
    if (!settled && m_captureWaits < MaxWaits) {
        ++m_captureWaits;
        if (!m_captureWait.isActive())
            m_captureWait.start();
        return;
    }
    m_captureWaits = 0;
    m_captureWait.stop();
    platform::Application::Guard([this] { captureBackdrop(); });
}

TRirudovShapeGlassForm::~TRirudovShapeGlassForm() = default;

void TRirudovShapeGlassForm::shapeIt(platform::TBitmap* sender)
{
    TRirudovShapeForm::shapeIt(sender);
}

void TRirudovShapeGlassForm::makeLayered(uint8_t alpha)
{
    LayeredAttributesProc(this, 0, alpha, platform::LWA_ALPHA);
}

void TRirudovShapeGlassForm::buildBlendTables()
{
    const double a = Layered ? 0.0 : Translucency;
    for (int b = 0; b < 256; ++b) {
        for (int f = 0; f < 256; ++f) {
            const auto value = uint8_t(std::trunc(b * a + (1 - a) * f));
            RedTable[b * 256 + f] = value;
            GreenTable[b * 256 + f] = value;
            BlueTable[b * 256 + f] = value;
        }
    }
    ++BlendTableBuilds;
}

void TRirudovShapeGlassForm::captureBackdrop()
{
    // 1. Out of the way of its own picture, long enough for the screen to
    //    show what lies behind.
    const int left = x();
    move(AsideLeft, y());
    // 6. (part) The window comes back whatever happens.
    struct PutBack {
        TRirudovShapeGlassForm* form;
        int left;
        ~PutBack() { form->move(left, form->y()); }
    } putBack{this, left};
    platform::FlushDisplay();
    platform::Sleep(10);
    // 2. The desktop.
    const QImage desktop = platform::CaptureDesktop();
    // 3. A backdrop even if a layered window has none.
    if (!Backdrop)
        Backdrop = std::make_unique<TSpeedBitmap>();
    // 4.-5. The backdrop takes the desktop's size and picture, at 24 bits.
    Backdrop->SetImage(desktop);
    ++BackdropCaptures;
}

TSpeedBitmap* TRirudovShapeGlassForm::composeImage(int x, int y, const TSpeedBitmap* source)
{
    TSpeedBitmap& work = *WorkBitmap;
    const int width = source->Width();
    const int height = source->Height();

    if (Layered) {
        uchar pixel[3];
        // A1. Sized to the source.
        work.SetWidth(width);
        work.SetHeight(height);
        // A2. Through the tables, which give back the face: the system blends.
        for (int j = 0; j < height; ++j) {
            for (int i = 0; i < width; ++i) {
                source->getPixel(i, j, pixel);
                work.setPixel(i, j,
                              uint32_t(RedTable[255 * 256 + pixel[2]]) << 16
                                  | uint32_t(GreenTable[255 * 256 + pixel[1]]) << 8
                                  | BlueTable[255 * 256 + pixel[0]]);
            }
        }
        return &work;
    }

    // B1. Nothing to blend with.
    if (!Backdrop) {
        work.Assign(source);
        return &work;
    }
    // A window frame shifts the client area on the screen.
    const int borderX = (frameGeometry().width() - this->width()) / 2;
    const int borderY = frameGeometry().height() - this->height() - borderX;
    // B2. Sized to the source.
    work.SetWidth(width);
    work.SetHeight(height);
    // B3. Not beyond the right or bottom edge of the backdrop.
    int lastX = width - 1;
    int lastY = height - 1;
    if (Backdrop->Width() - 1 < x + lastX + borderX)
        lastX = Backdrop->Width() - 1 - x - borderX;
    if (Backdrop->Height() - 1 < y + lastY + borderY)
        lastY = Backdrop->Height() - 1 - y - borderY;
    // B4. Not before its left or top edge.
    const int firstX = x + borderX < 0 ? -(x + borderX) : 0;
    const int firstY = y + borderY < 0 ? -(y + borderY) : 0;
    // B5. Blend what lies on the backdrop.
    const bool blended = lastY >= firstY && lastX >= firstX;
    //     Row by row, straight in the 24-bit pixel memory.
    if (blended) {
        ByteTables tables = {BlueTable.data(), GreenTable.data(), RedTable.data()};
        for (int j = firstY; j <= lastY; ++j)
            BlendSpan(tables, Backdrop->Bits + (y + j + borderY) * Backdrop->RowStride + 3 * (x + firstX + borderX),
                      source->Bits + j * source->RowStride + 3 * firstX, work.Bits + j * work.RowStride + 3 * firstX,
                      lastX - firstX + 1);
    }
    // B6. The rest shows the source as it is, not what an earlier
    //     composition left in WorkBitmap.
    for (int j = 0; j < height; ++j) {
        if (!blended || j < firstY || j > lastY) {
            CopySpan(work, *source, j, 0, width);
        } else {
            CopySpan(work, *source, j, 0, firstX);
            CopySpan(work, *source, j, lastX + 1, width);
        }
    }
    return &work;
}

void TRirudovShapeGlassForm::paintBlended(QPainter& canvas, int x, int y)
{
    TSpeedBitmap face;
    face.Assign(ShapeSkin());
    const QImage& result = composeImage(x, y, &face)->Image();
    // Where the face does not reach (no skin yet), the window background.
    const QRect covered = QRect(QPoint(0, 0), result.size()) & rect();
    for (const QRect& r : QRegion(rect()) - covered)
        canvas.fillRect(r, palette().window());
    const qreal ratio = canvas.device()->devicePixelRatioF();
    if (result.isNull())
        return;
    if (ratio == 1)
        canvas.drawImage(QPoint(0, 0), result, covered);
    else
        canvas.drawImage(QPoint(0, 0), TDeviceFace::Scale(result.copy(covered), nullptr, ratio, ShapeSkin()->InvisibleColor));
}

void TRirudovShapeGlassForm::Paint(QPainter& canvas)
{
    paintBlended(canvas, ScreenLeft, ScreenTop);
}

const platform::TBitmap* TRirudovShapeGlassForm::composeControlImage(int left, int top, const platform::TBitmap* bitmap)
{
    TSpeedBitmap look;
    look.Assign(bitmap);
    return composeImage(ScreenLeft + left, ScreenTop + top, &look);
}

void TRirudovShapeGlassForm::OnPositionChanging(const QPoint& position)
{
    if (Layered || position.x() == 0 || position.y() == 0)
        return;
    ScreenLeft = position.x();
    ScreenTop = position.y();
    // The controls on the window are blended where they now lie, too: an
    // update of the window alone does not repaint its opaque children.
    update();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->update();
}

bool TRirudovShapeGlassForm::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
        // Only the position is taken; the move goes no further.
        OnPositionChanging(frameGeometry().topLeft());
        return true;
    case QEvent::WindowActivate: {
        const bool result = TRirudovShapeForm::event(event);
        if (!Layered)
            CaptureWhenReleased();
        return result;
    }
    default:
        return TRirudovShapeForm::event(event);
    }
}
