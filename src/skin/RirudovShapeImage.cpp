#include "RirudovShapeImage.h"

#include <platform/core/Files.h>
#include <platform/graphics/DeviceScale.h>

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {

// Pictures scaled to at most this many pixels are kept scaled between paints;
// larger ones are scaled while drawn.
constexpr qint64 MaxCachedPixels = 4 * 1024 * 1024;

} // namespace

TRirudovShapeImage::TRirudovShapeImage(QWidget* owner)
    : TRirudovShapeControl(owner)
    , FPicture(std::make_unique<platform::TPicture>())
{
    FPicture->OnChange = [this] { pictureUpdated(); };
    FPicture->OnProgress = [this](platform::TProgressStage stage, int percent, bool redrawNow, const QRect& rect,
                                  const QString& message) { pictureProgress(stage, percent, redrawNow, rect, message); };
    resize(40, 40);
}

TRirudovShapeImage::~TRirudovShapeImage()
{
    FPicture->OnChange = nullptr;
    FPicture->OnProgress = nullptr;
}

void TRirudovShapeImage::SetPicture(const platform::TPicture* value)
{
    FPicture->Assign(value);
}

void TRirudovShapeImage::SetAutoSize(bool value)
{
    FAutoSize = value;
    pictureUpdated();
}

void TRirudovShapeImage::SetSwitch(bool& field, bool value)
{
    if (field == value)
        return;
    field = value;
    pictureUpdated();
}

void TRirudovShapeImage::SetStretch(bool value)
{
    SetSwitch(FStretch, value);
}

void TRirudovShapeImage::SetCenter(bool value)
{
    SetSwitch(FCenter, value);
}

void TRirudovShapeImage::SetTransparent(bool value)
{
    SetSwitch(FTransparent, value);
}

void TRirudovShapeImage::SetProportionalStretch(bool value)
{
    SetSwitch(FProportionalStretch, value);
}

QRect TRirudovShapeImage::drawRect() const
{
    const int pw = FPicture->Width();
    const int ph = FPicture->Height();
    const int w = width();
    const int h = height();
    // Scaled, proportions kept, until it touches the control on one axis.
    if (FStretch && FProportionalStretch) {
        if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0)
            return QRect(0, 0, 0, 0);
        const double rw = double(pw) / w;
        const double rh = double(ph) / h;
        const double s = rw > rh ? rw : rh;
        // Rounded to nearest, halves to even.
        const int dw = int(std::nearbyint(pw / s));
        const int dh = int(std::nearbyint(ph / s));
        const int left = FCenter ? (w - dw) / 2 : 0;
        const int top = FCenter ? (h - dh) / 2 : 0;
        return QRect(left, top, dw, dh);
    }
    // Stretched to the whole control.
    if (FStretch)
        return QRect(0, 0, w, h);
    // Centred at its own size; a larger picture is cut off on both sides.
    if (FCenter)
        return QRect((w - pw) / 2, (h - ph) / 2, pw, ph);
    return QRect(0, 0, pw, ph);
}

void TRirudovShapeImage::paintEvent(QPaintEvent*)
{
    struct Restore {
        bool& flag;
        bool saved;
        ~Restore() { flag = saved; }
    } restore{FDrawing, FDrawing};
    FDrawing = true;
    const QRect r = drawRect();
    if (FPicture->Empty() || r.isEmpty() || FPicture->Image().isNull())
        return;
    QPainter painter(this);
    // Scaled once to the device pixels it covers.
    const qreal ratio = devicePixelRatioF();
    const QSize device = platform::DeviceSize(r.size(), ratio);
    if (qint64(device.width()) * device.height() <= MaxCachedPixels) {
        QImage scaled = Scaled(device);
        scaled.setDevicePixelRatio(ratio);
        painter.drawImage(r.topLeft(), scaled);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(r, FPicture->DrawImage());
    }
}

const QImage& TRirudovShapeImage::Scaled(const QSize& size) const
{
    if (m_scaled.size() != size) {
        const QImage& image = FPicture->DrawImage();
        m_scaled = image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return m_scaled;
}

void TRirudovShapeImage::pictureUpdated()
{
    m_scaled = QImage();
    // Size to the mask; the picture's own size plays no part.
    if (FAutoSize && Mask()->Width() > 0 && Mask()->Height() > 0)
        setGeometry(x(), y(), Mask()->Width(), Mask()->Height());
    if (!FPicture->Empty()) {
        // The graphic's transparency switch; icons keep their own.
        if (FPicture->Kind() != platform::TGraphicKind::Icon)
            FPicture->SetTransparent(FTransparent);
        // Opaque when the picture covers the whole control.
        const bool covers = !FPicture->DrawsTransparent() && drawRect().contains(rect());
        setAttribute(Qt::WA_OpaquePaintEvent, covers);
    } else {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    if (!FDrawing)
        update();
}

void TRirudovShapeImage::pictureProgress(platform::TProgressStage stage, int percent, bool redrawNow,
                                         const QRect& rect, const QString& message)
{
    // Paint the part decoded so far at once.
    if (IncrementalDisplay && redrawNow)
        repaint();
    if (OnProgress)
        OnProgress(this, stage, percent, redrawNow, rect, message);
}

void TRirudovShapeImage::SaveSkin(const QString& folder)
{
    using skinformat::Face;
    using skinformat::FaceFile;
    // Geometry, and the folder made when missing.
    TRirudovShapeControl::SaveSkin(folder);
    const QString resolved = ResolveSkinFolder(folder);
    // The picture in its own format; other kinds are not written.
    if (FPicture->Kind() == platform::TGraphicKind::Jpeg)
        FPicture->SaveToFile(FaceFile(resolved, Face::Picture, objectName(), ".jpg"));
    else if (FPicture->Kind() == platform::TGraphicKind::Bitmap)
        FPicture->SaveToFile(FaceFile(resolved, Face::Picture, objectName()));
    // The outline.
    Mask()->SaveToFile(FaceFile(resolved, Face::Mask, objectName()));
}

void TRirudovShapeImage::LoadSkin(const QString& folder)
{
    using skinformat::Face;
    using skinformat::FaceFile;
    const QString resolved = ResolveSkinFolder(folder);
    // The picture: the JPEG before the bitmap; none keeps the current one.
    const QString jpeg = FaceFile(resolved, Face::Picture, objectName(), ".jpg");
    const QString bitmap = FaceFile(resolved, Face::Picture, objectName());
    if (platform::FileExists(jpeg))
        FPicture->LoadFromFile(jpeg);
    else if (platform::FileExists(bitmap))
        FPicture->LoadFromFile(bitmap);
    // The outline, which must exist.
    Mask()->LoadFromFile(FaceFile(resolved, Face::Mask, objectName()));
    // The place from coord.ini.
    TRirudovShapeControl::LoadSkin(resolved);
}
