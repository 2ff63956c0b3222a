#include "rirudovShapeShifter.h"

#include "SkinFolder.h"
#include "RirudovSkin.h"

#include <platform/store/IniFile.h>
#include <platform/graphics/Region.h>

#include <QWidget>

namespace {

void SetTargetRegion(QWidget* target, platform::HRGN region)
{
    if (!platform::SetWindowRgn(target, region, true))
        throw RirudovShapeException(QStringLiteral("TRirudovShapeMask.shapeIt: SetWindowRgn failed."));
}

} // namespace

TRirudovShapeShifter::TRirudovShapeShifter(QObject* owner)
    : QObject(owner)
    , FShapeSkin(std::make_unique<TRirudovSkin>())
    , FMask(std::make_unique<platform::TBitmap>())
{
    FMask->SetPixelFormat(platform::TPixelFormat::pfDevice);
    FMask->OnChange = [this](platform::TBitmap* sender) { shapeIt(sender); };
}

// The target keeps the region it has.
TRirudovShapeShifter::~TRirudovShapeShifter()
{
    disconnect(m_targetWatch);
    FMask->OnChange = nullptr;
    FMask.reset();
    FShapeSkin.reset();
}

void TRirudovShapeShifter::SetMask(const platform::TBitmap* value)
{
    FMask->Assign(value);
}

void TRirudovShapeShifter::SetTarget(QWidget* value)
{
    // 1. The old target gets its full rectangle back.
    if (FTarget)
        SetTargetRegion(FTarget, platform::NoRegion);
    // 2. Stored, and watched so that its destruction is noticed whoever owns it.
    disconnect(m_targetWatch);
    FTarget = value;
    if (FTarget)
        m_targetWatch = connect(FTarget, &QObject::destroyed, this, &TRirudovShapeShifter::TargetDestroyed);
    // 3. The new target takes the mask's shape.
    shapeIt(nullptr);
}

void TRirudovShapeShifter::TargetDestroyed(QObject* target)
{
    // Forgotten without touching its region.
    if (target == FTarget) {
        disconnect(m_targetWatch);
        FTarget = nullptr;
    }
}

void TRirudovShapeShifter::shapeIt(platform::TBitmap*)
{
    // 1. Nothing to shape without a target.
    if (!FTarget)
        return;
    // 2. A mask with pixels: the target takes its size and region.
    if (FMask->Width() > 0 && FMask->Height() > 0) {
        FShapeSkin->InvisibleColor = FInvisibleColor;
        FShapeSkin->Assign(FMask.get());
        FTarget->resize(FShapeSkin->Width(), FTarget->height());
        FTarget->resize(FTarget->width(), FShapeSkin->Height());
        SetTargetRegion(FTarget, FShapeSkin->getRegion().release());
        return;
    }
    // 3. An empty mask: the target is rectangular again, same size.
    SetTargetRegion(FTarget, platform::NoRegion);
}

void TRirudovShapeShifter::SaveSkin(const QString& folder)
{
    // 1.-2. The folder, made when missing.
    const QString resolved = MakeSkinFolder(folder);
    // 3. The profile file, released on every way out.
    platform::TIniFile ini(skinformat::CoordIniFile(resolved));
    // 4. The mask, also without a target.
    FMask->SaveToFile(skinformat::FaceFile(resolved, skinformat::Face::Mask, objectName()));
    // 5. The target's place.
    if (FTarget)
        WriteSkinGeometry(ini, objectName(), QRect(FTarget->pos(), FTarget->size()));
}

void TRirudovShapeShifter::LoadSkin(const QString& folder)
{
    // 1. The folder's existence is not tested.
    const QString resolved = ResolveSkinFolder(folder);
    // 2. The profile file, released on every way out.
    const platform::TIniFile ini(skinformat::CoordIniFile(resolved));
    // 3. The target's place, each value applied before the next is read.
    if (FTarget)
        ReadSkinGeometry(ini, objectName(), skinformat::kComponentKeys, *FTarget);
    // 4. The mask, also without a target; shapeIt sizes the target to it again.
    FMask->LoadFromFile(skinformat::FaceFile(resolved, skinformat::Face::Mask, objectName()));
}
