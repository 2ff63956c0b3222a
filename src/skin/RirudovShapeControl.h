#pragma once

#include "RirudovShapeException.h"
#include "SkinFolder.h"

#include <platform/graphics/Bitmap.h>
#include <platform/graphics/Colors.h>

#include <QString>
#include <QWidget>
#include <memory>

class TRirudovSkin;

// A child control whose outline is cut from its mask bitmap: the pixels of
// the invisible colour are cut away. It reads and writes its place in a skin
// folder's coord.ini, under the section named after its objectName(). It
// draws nothing itself; descendants paint their faces.
class TRirudovShapeControl : public QWidget {
    Q_OBJECT

public:
    explicit TRirudovShapeControl(QWidget* owner = nullptr);
    ~TRirudovShapeControl() override;

    platform::TColor InvisibleColor() const { return FInvisibleColor; }
    // A different colour reshapes the control from its unchanged mask.
    void SetInvisibleColor(platform::TColor value);

    // The outline. Every change of it (assigned, loaded, drawn on) reshapes
    // the control.
    platform::TBitmap* Mask() const { return FMask.get(); }
    // Copies the given bitmap into the control's mask (nullptr empties it).
    virtual void SetMask(const platform::TBitmap* value);

    // Builds and keeps the region of the current mask.
    TRirudovSkin* ShapeSkin() const { return FShapeSkin.get(); }

    // Caption layout for descendants that draw one; setting repaints.
    int Margin() const { return FMargin; }
    void SetMargin(int value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);

    // Writes left, top, width and height into folder/coord.ini. Raises
    // RirudovShapeException "Can not create folder: <folder>" when the folder
    // is missing and cannot be made. Component API: the program never saves
    // a skin (nor do the overrides in TRirudovShapeButton and
    // TRirudovShapeImage get called by it).
    virtual void SaveSkin(const QString& folder);
    // Reads them back, each defaulting to the current value, and repaints.
    virtual void LoadSkin(const QString& folder);

    // Applies the mask's region to the control, or removes the region when the
    // mask is empty. The mask's change handler; `sender` is not used.
    void shapeIt(platform::TBitmap* sender);

protected:
    bool event(QEvent* event) override;
    // The control's native window was (re)created: give it the kept region.
    void CreateWnd();

private:
    platform::TColor FInvisibleColor = platform::clFuchsia;
    std::unique_ptr<TRirudovSkin> FShapeSkin;
    bool FWordWrap = false;
    int FMargin = 0;
    std::unique_ptr<platform::TBitmap> FMask;
};
