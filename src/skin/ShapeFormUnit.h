#pragma once

#include "DeviceFace.h"
#include "RirudovShapeException.h"

#include <platform/graphics/Bitmap.h>

#include <QString>
#include <QWidget>
#include <memory>

class QPainter;
class TRirudovSkin;

// A frameless top-level window whose outline and face both come from one
// bitmap, its ShapeSkin: the window takes the bitmap's size, its magenta
// pixels are cut away, and the bitmap is painted as the whole face. A left
// press on the window's own surface moves the window.
class TRirudovShapeForm : public QWidget {
    Q_OBJECT

public:
    explicit TRirudovShapeForm(QWidget* owner = nullptr);
    ~TRirudovShapeForm() override;

    // The window's picture and shape. Every change of its picture reshapes
    // the window (through shapeIt). Its invisible colour stays magenta.
    TRirudovSkin* ShapeSkin() const { return FShapeSkin.get(); }

    bool Draggable() const { return FDraggable; }
    void SetDraggable(bool value) { FDraggable = value; }

    // Sizes the window to the skin, applies the skin's region and repaints at
    // once; with an empty skin, removes the region and keeps the size.
    virtual void shapeIt(platform::TBitmap* sender);

    // Whether the window blends the faces of the shaped controls placed
    // directly on it (a glass form does); composeControlImage gives the
    // blended look of a control at (left, top) whose own look is `bitmap`.
    virtual bool ComposesControlFaces() const { return false; }
    virtual const platform::TBitmap* composeControlImage(int /*left*/, int /*top*/, const platform::TBitmap* bitmap)
    {
        return bitmap;
    }

    // Applies a skin folder: the shaped controls placed directly on the
    // window, then the shape shifters it owns, then folder/mask_<Name>.bmp
    // (with mask_<Name>@2x.bmp on a high-resolution screen).
    // An error stops it where it occurs; what was applied stays.
    void LoadSkin(const QString& folder);

protected:
    // Draws the face; descendants may draw it otherwise.
    virtual void Paint(QPainter& canvas);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    // The native window was (re)created: give it the kept region.
    void CreateWnd();

    // The face at the device resolution of the window.
    TDeviceFace FDeviceFace;

private:
    std::unique_ptr<TRirudovSkin> FShapeSkin;
    bool FDraggable = false;
};
