#include "RirudovShapeControl.h"

#include "RirudovSkin.h"

#include <platform/core/Application.h>
#include <platform/store/IniFile.h>
#include <platform/graphics/Region.h>

#include <QEvent>

TRirudovShapeControl::TRirudovShapeControl(QWidget* owner)
    : QWidget(owner)
    , FShapeSkin(std::make_unique<TRirudovSkin>())
    , FMask(std::make_unique<platform::TBitmap>())
{
    FMask->SetPixelFormat(platform::TPixelFormat::pfDevice);
    FMask->OnChange = [this](platform::TBitmap* sender) { shapeIt(sender); };
}

TRirudovShapeControl::~TRirudovShapeControl()
{
    FMask->OnChange = nullptr;
    FMask.reset();
    FShapeSkin.reset();
}

void TRirudovShapeControl::SetInvisibleColor(platform::TColor value)
{
    if (value == FInvisibleColor)
        return;
    FInvisibleColor = value;
    shapeIt(nullptr);
}

void TRirudovShapeControl::SetMask(const platform::TBitmap* value)
{
    FMask->Assign(value);
}

void TRirudovShapeControl::SetMargin(int value)
{
    FMargin = value;
    update();
}

void TRirudovShapeControl::SetWordWrap(bool value)
{
    FWordWrap = value;
    update();
}

void TRirudovShapeControl::shapeIt(platform::TBitmap*)
{
    // 1. A mask with pixels: rebuild the region from it and apply it.
    if (FMask->Width() > 0 && FMask->Height() > 0) {
        FShapeSkin->InvisibleColor = FInvisibleColor;
        FShapeSkin->Assign(FMask.get());
        if (!platform::SetWindowRgn(this, FShapeSkin->getRegion().release(), true))
            throw RirudovShapeException(QStringLiteral("TRirudovShapeControl.shapeIt: SetWindowRgn failed."));
        return;
    }
    // 2. An empty mask: the control is rectangular again. The skin is emptied
    //    too, so that a new native window gets no old outline from it.
    FShapeSkin->Assign(FMask.get());
    if (!platform::SetWindowRgn(this, platform::NoRegion, true))
        throw RirudovShapeException(QStringLiteral("TRirudovShapeControl.shapeIt: SetWindowRgn failed."));
}

bool TRirudovShapeControl::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WinIdChange && internalWinId() != 0)
        platform::Application::Guard([this] { CreateWnd(); });
    return result;
}

void TRirudovShapeControl::CreateWnd()
{
    // The region is not rebuilt: the skin hands out a copy of the one it keeps.
    if (FShapeSkin->Width() > 0 && FShapeSkin->Height() > 0) {
        if (!platform::SetWindowRgn(this, FShapeSkin->getRegion().release(), true))
            throw RirudovShapeException(QStringLiteral("TRirudovShapeControl.CreateWnd: SetWindowRgn failed."));
    }
}

void TRirudovShapeControl::SaveSkin(const QString& folder)
{
    // The folder, made when missing; the profile file is released on every way out.
    platform::TIniFile ini(skinformat::CoordIniFile(MakeSkinFolder(folder)));
    WriteSkinGeometry(ini, objectName(), QRect(pos(), size()));
}

void TRirudovShapeControl::LoadSkin(const QString& folder)
{
    // The folder's existence is not tested: a missing coord.ini reads as empty.
    const QString resolved = ResolveSkinFolder(folder);
    {
        // Each value is applied before the next is read.
        const platform::TIniFile ini(skinformat::CoordIniFile(resolved));
        ReadSkinGeometry(ini, objectName(), skinformat::kComponentKeys, *this);
    }
    // Repaint in the new place.
    update();
}
