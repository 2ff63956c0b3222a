#include "ShapeFormUnit.h"

#include "RirudovShapeControl.h"
#include "RirudovSkin.h"
#include "rirudovShapeShifter.h"

#include <platform/core/Application.h>
#include <platform/graphics/DeviceScale.h>
#include <platform/graphics/Region.h>
#include <platform/desktop/Window.h>

#include <QEvent>
#include <QList>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Direct children of `parent` of type T, in creation order, held so that a
// child deleted by an earlier load is skipped.
template <class T>
QList<QPointer<T>> DirectChildren(const QObject* parent)
{
    QList<QPointer<T>> result;
    for (QObject* child : parent->children())
        if (T* item = qobject_cast<T*>(child))
            result.append(item);
    return result;
}

} // namespace

TRirudovShapeForm::TRirudovShapeForm(QWidget* owner)
    // No frame, set before the window first shows.
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
    // The skin that is the window's picture and shape.
    , FShapeSkin(std::make_unique<TRirudovSkin>())
{
    FShapeSkin->SetPixelFormat(platform::TPixelFormat::pfDevice);
    // The face covers the window: nothing is erased before it is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Where the display has no window shapes, the shape is drawn instead.
    platform::PrepareShapedWindow(this);
    // The skin is empty: no region.
    shapeIt(nullptr);
    // From now on every change of the picture reshapes the window.
    FShapeSkin->OnChange = [this](platform::TBitmap* sender) { shapeIt(sender); };
    // The window moves by its body.
    FDraggable = true;
}

TRirudovShapeForm::~TRirudovShapeForm()
{
    FShapeSkin->OnChange = nullptr;
    FShapeSkin.reset();
}

void TRirudovShapeForm::shapeIt(platform::TBitmap*)
{
    const int w = FShapeSkin->Width();
    const int h = FShapeSkin->Height();
    if (w != 0 && h != 0) {
        // 1. The client area is exactly the picture.
        resize(w, height());
        resize(w, h);
        // 2. The skin's region as the window's shape.
        if (!platform::SetWindowRgn(this, FShapeSkin->getRegion().release(), true))
            throw RirudovShapeException(QStringLiteral("TRirudovShapeForm.shapeIt: SetWindowRgn failed."));
        // 3. The new face at once, not at the next paint.
        repaint();
        return;
    }
    // An empty skin: rectangular again, same size.
    if (!platform::SetWindowRgn(this, platform::NoRegion, true))
        throw RirudovShapeException(QStringLiteral("TRirudovShapeForm.shapeIt: SetWindowRgn failed."));
}

void TRirudovShapeForm::LoadSkin(const QString& folder)
{
    // 1. The folder made absolute.
    const QString resolved = ResolveSkinFolder(folder);
    // 2. The window's own geometry: a skin folder has no file for it, so the
    //    window stays where the user's settings put it and its size comes
    //    from its mask. Nothing to do.
    // 3. Shaped controls placed directly on the window.
    for (const QPointer<TRirudovShapeControl>& control : DirectChildren<TRirudovShapeControl>(this))
        if (control && !control->isWindow())
            control->LoadSkin(resolved);
    // 4. Shape shifters the window owns.
    for (const QPointer<TRirudovShapeShifter>& shifter : DirectChildren<TRirudovShapeShifter>(this))
        if (shifter)
            shifter->LoadSkin(resolved);
    // 5. The window's own mask; its change notification runs shapeIt.
    FDeviceFace.Load(skinformat::FaceFile(resolved, skinformat::Face::Mask, objectName()), *FShapeSkin,
                     platform::DevicePixelRatio(this));
}

void TRirudovShapeForm::Paint(QPainter& canvas)
{
    const QImage& face =
        FDeviceFace.Image(FShapeSkin->Image(), canvas.device()->devicePixelRatioF(), FShapeSkin->InvisibleColor);
    const QRect covered = QRect(QPoint(0, 0), FShapeSkin->Image().size()) & rect();
    // Where no picture lies (no skin yet, or a window larger than it) the
    // window background shows instead of whatever was there before.
    const QRegion uncovered = QRegion(rect()) - covered;
    for (const QRect& r : uncovered)
        canvas.fillRect(r, palette().window());
    if (!face.isNull())
        canvas.drawImage(0, 0, face);
}

void TRirudovShapeForm::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    // A translucent window shows what is painted: nothing outside the shape.
    if (platform::PaintsOnTranslucentWindow(this)) {
        canvas.setCompositionMode(QPainter::CompositionMode_Source);
        canvas.fillRect(rect(), Qt::transparent);
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (!mask().isEmpty())
            canvas.setClipRegion(mask());
    }
    Paint(canvas);
}

void TRirudovShapeForm::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // A press that a child control let through is no press on the window's
    // own surface; the cut-away part of a shaped control is the window's.
    if (childAt(event->position().toPoint()) != nullptr)
        return;
    event->accept();
    if (FDraggable && event->button() == Qt::LeftButton)
        platform::StartWindowMove(this, event);
}

bool TRirudovShapeForm::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WinIdChange && internalWinId() != 0)
        platform::Application::Guard([this] { CreateWnd(); });
    return result;
}

void TRirudovShapeForm::CreateWnd()
{
    if (FShapeSkin->Width() > 0 && FShapeSkin->Height() > 0) {
        if (!platform::SetWindowRgn(this, FShapeSkin->getRegion().release(), true))
            throw RirudovShapeException(QStringLiteral("TRirudovShapeForm.CreateWnd: SetWindowRgn failed."));
    }
}
