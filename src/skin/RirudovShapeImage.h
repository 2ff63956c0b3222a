#pragma once

#include "RirudovShapeControl.h"

#include <platform/graphics/Picture.h>

#include <functional>
#include <memory>

// A picture (bitmap, JPEG image or icon) inside a control whose outline is
// cut from its mask. It shows the picture at its own size, centred,
// stretched to the control, or scaled with its proportions kept, and saves
// and loads its picture and mask in a skin folder. It paints no background
// of its own. An empty picture, or a control without width or height, shows
// nothing.
class TRirudovShapeImage : public TRirudovShapeControl {
    Q_OBJECT

public:
    using TProgressEvent = std::function<void(TRirudovShapeImage* sender, platform::TProgressStage stage, int percent,
                                              bool redrawNow, const QRect& rect, const QString& message)>;

    explicit TRirudovShapeImage(QWidget* owner = nullptr);
    ~TRirudovShapeImage() override;

    platform::TPicture* Picture() const { return FPicture.get(); }
    // Copies the given picture into the control's own.
    void SetPicture(const platform::TPicture* value);

    bool AutoSize() const { return FAutoSize; }
    // Sizes the control to its mask; runs even when the value is unchanged.
    void SetAutoSize(bool value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool ProportionalStretch() const { return FProportionalStretch; }
    void SetProportionalStretch(bool value);
    bool Drawing() const { return FDrawing; }

    bool IncrementalDisplay = false;
    TProgressEvent OnProgress;

    // Where the picture goes, in client coordinates.
    virtual QRect drawRect() const;

    // Geometry into coord.ini, the picture by its kind as picture_<Name>.jpg
    // or .bmp (icons are not written), the mask as mask_<Name>.bmp.
    void SaveSkin(const QString& folder) override;
    // picture_<Name>.jpg, else picture_<Name>.bmp when present, then the
    // mask mask_<Name>.bmp (which must exist), then the geometry.
    void LoadSkin(const QString& folder) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void pictureProgress(platform::TProgressStage stage, int percent, bool redrawNow, const QRect& rect,
                                 const QString& message);

private:
    void pictureUpdated();
    // Sets a switch; a real change runs pictureUpdated.
    void SetSwitch(bool& field, bool value);
    const QImage& Scaled(const QSize& size) const;

    std::unique_ptr<platform::TPicture> FPicture;
    bool FAutoSize = false;
    bool FStretch = false;
    bool FCenter = false;
    bool FTransparent = false;
    bool FProportionalStretch = false;
    bool FDrawing = false;
    // The picture scaled to the last size drawn, kept until either changes.
    mutable QImage m_scaled;
};
