#pragma once

#include "ShapeFormUnit.h"
#include "speedBitmap.h"

#include <platform/desktop/LayeredWindow.h>

#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>

// A shaped window that shows its face translucently over what lies behind
// it. Where the system blends windows, the window gets constant alpha 191 of
// 255. Elsewhere it captures the screen behind itself whenever it or the
// program is activated, and paints its face blended with that capture, pixel
// by pixel through three tables; shaped buttons placed directly on it have
// their faces blended the same way.
class TRirudovShapeGlassForm : public TRirudovShapeForm {
    Q_OBJECT

public:
    explicit TRirudovShapeGlassForm(QWidget* owner = nullptr);
    ~TRirudovShapeGlassForm() override;

    // The blended look of a control at (left, top) of the window whose look
    // is `bitmap`. The result is the window's WorkBitmap: valid until the
    // next composition on this window.
    const platform::TBitmap* composeControlImage(int left, int top, const platform::TBitmap* bitmap) override;
    bool ComposesControlFaces() const override { return true; }

    void shapeIt(platform::TBitmap* sender) override;

protected:
    static constexpr int TableSize = 256 * 256;
    // Indexed by background value * 256 + face value.
    using BlendTable = std::array<uint8_t, TableSize>;

    // Gives the window constant alpha through the system's routine.
    void makeLayered(uint8_t alpha);
    // The result of every background and face value, once per window.
    void buildBlendTables();
    // Takes a picture of the screen with the window moved out of its way.
    void captureBackdrop();
    // Blends `source`, lying on the screen at (x, y), with the backdrop into
    // WorkBitmap and returns it. Where nothing lies behind it in the
    // backdrop (before the first capture, off the screen) the source's own
    // pixels are taken.
    TSpeedBitmap* composeImage(int x, int y, const TSpeedBitmap* source);
    // Paints the face blended as it lies at screen position (x, y).
    void paintBlended(QPainter& canvas, int x, int y);

    void Paint(QPainter& canvas) override;
    bool event(QEvent* event) override;

    // Receives every composed image.
    std::unique_ptr<TSpeedBitmap> WorkBitmap;
    // Weight of the background in the blend.
    double Translucency = 0.25;
    BlendTable RedTable{};
    BlendTable GreenTable{};
    BlendTable BlueTable{};
    // Remembered screen position of the window's top-left corner.
    int32_t ScreenLeft = 0;
    int32_t ScreenTop = 0;
    platform::LayeredAttributesProc LayeredAttributesProc = nullptr;
    // The system blends the window; decided once, at construction.
    bool Layered = false;
    // The captured screen; none while Layered.
    std::unique_ptr<TSpeedBitmap> Backdrop;

    // How often this window built its tables and captured the screen.
    int BlendTableBuilds = 0;
    int BackdropCaptures = 0;

private:
    void OnPositionChanging(const QPoint& position);
    // Captures the screen now, or once no mouse button is held.
    void CaptureWhenReleased();

    QTimer m_captureWait;
    int m_captureWaits = 0;
};
