#pragma once

#include "RirudovShapeException.h"

#include <platform/graphics/Bitmap.h>
#include <platform/graphics/Colors.h>

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <memory>

class QWidget;
class TRirudovSkin;

// Shapes another widget, its Target, from a mask bitmap: sizes the target to
// the mask and cuts the mask's invisible pixels away from it. Reads and
// writes the target's place and its own mask in a skin folder, under its own
// objectName(). The target is not owned; its destruction is noticed.
// Component API: the program makes no shape shifter; a shaped form loads
// the ones it owns, and the tests use it.
class TRirudovShapeShifter : public QObject {
    Q_OBJECT

public:
    explicit TRirudovShapeShifter(QObject* owner = nullptr);
    ~TRirudovShapeShifter() override;

    QWidget* Target() const { return FTarget; }
    // The old target loses its region; the new one (nullptr allowed, the same
    // one too) is stored and shaped.
    void SetTarget(QWidget* value);

    // Stored only: the next reshaping uses it.
    platform::TColor InvisibleColor() const { return FInvisibleColor; }
    void SetInvisibleColor(platform::TColor value) { FInvisibleColor = value; }

    // Every change of the mask reshapes the target.
    platform::TBitmap* Mask() const { return FMask.get(); }
    virtual void SetMask(const platform::TBitmap* value);

    TRirudovSkin* ShapeSkin() const { return FShapeSkin.get(); }

    // Writes folder/mask_<Name>.bmp, then, with a target, its left, top,
    // width and height into folder/coord.ini.
    virtual void SaveSkin(const QString& folder);
    // Reads the target's place back, then loads folder/mask_<Name>.bmp (which
    // sizes the target to the mask again).
    virtual void LoadSkin(const QString& folder);

    // The mask's change handler; `sender` is not used.
    void shapeIt(platform::TBitmap* sender);

private:
    void TargetDestroyed(QObject* target);

    platform::TColor FInvisibleColor = platform::clFuchsia;
    std::unique_ptr<TRirudovSkin> FShapeSkin;
    QWidget* FTarget = nullptr;
    std::unique_ptr<platform::TBitmap> FMask;
    QMetaObject::Connection m_targetWatch;
};
