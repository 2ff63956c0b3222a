#include "RirudovShapeButton.h"

#include "ShapeButtonAccessible.h"
#include "ShapeFormUnit.h"

#include <platform/core/Application.h>
#include <platform/core/Files.h>
#include <platform/desktop/Sound.h>
#include <platform/graphics/DeviceScale.h>

#include <QEnterEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

namespace {

Qt::Alignment HorizontalFlag(TRirudovShapeButton::TAlignment alignment)
{
    switch (alignment) {
    case TRirudovShapeButton::TAlignment::taLeftJustify:
        return Qt::AlignLeft;
    case TRirudovShapeButton::TAlignment::taRightJustify:
        return Qt::AlignRight;
    case TRirudovShapeButton::TAlignment::taCenter:
        break;
    }
    return Qt::AlignHCenter;
}

// A face is copied as it is stored, with no transparency.
QImage Opaque(const QImage& image)
{
    return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image;
}

} // namespace

TRirudovShapeButton::TRirudovShapeButton(QWidget* owner)
    : TRirudovShapeControl(owner)
    , FPressedBmp(std::make_unique<platform::TBitmap>())
    , FOverBmp(std::make_unique<platform::TBitmap>())
    , FDisabledBmp(std::make_unique<platform::TBitmap>())
{
    ShapeButtonAccessible::Install();

    // The face covers the whole button: nothing is erased before it is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(40, 40);
}

TRirudovShapeButton::~TRirudovShapeButton() = default;

void TRirudovShapeButton::SetAlignment(TAlignment value)
{
    FAlignment = value;
    update();
}

void TRirudovShapeButton::SetPressedBmp(const platform::TBitmap* value)
{
    FPressedBmp->Assign(value);
}

void TRirudovShapeButton::SetOverBmp(const platform::TBitmap* value)
{
    FOverBmp->Assign(value);
}

void TRirudovShapeButton::SetDisabledBmp(const platform::TBitmap* value)
{
    FDisabledBmp->Assign(value);
}

void TRirudovShapeButton::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TRirudovShapeButton::SetColor(platform::TColor value)
{
    FColor = value;
    update();
}

void TRirudovShapeButton::SetMask(const platform::TBitmap* value)
{
    TRirudovShapeControl::SetMask(value);
    if (value) {
        resize(value->Width(), height());
        resize(width(), value->Height());
    }
}

const platform::TBitmap* TRirudovShapeButton::Face() const
{
    // 1. Pressed, even when that face is empty.
    if (m_leftDown)
        return FPressedBmp.get();
    // 2. Mouse over, when there is a hover face.
    if (FMouseOver && FOverBmp->Width() != 0)
        return FOverBmp.get();
    // 3. Enabled.
    if (isEnabled())
        return Mask();
    // 4. Disabled, even when that face is empty.
    return FDisabledBmp.get();
}

void TRirudovShapeButton::Click()
{
    if (!FDisableSound && platform::FileExists(FClickSound))
        PlayClickSound(FClickSound);
    if (OnClick)
        OnClick(this);
}

void TRirudovShapeButton::PlayClickSound(const QString& fileName)
{
    platform::PlaySoundAsync(fileName);
}

void TRirudovShapeButton::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    // Text without a background, in the button's font; Color fills only what
    // no face covers (DrawFace).
    canvas.setBrush(Qt::NoBrush);
    canvas.setFont(font());
    // The face, copied unscaled from its top-left corner.
    DrawFace(canvas, *Face());
    // The caption in a band one text line high, centred vertically.
    DrawCaption(canvas);
}

// Copies the face onto the button. Where it does not reach (an empty face,
// or one smaller than the button), the normal face shows, and where that
// does not reach either, Color.
TDeviceFace& TRirudovShapeButton::DeviceFaceOf(const platform::TBitmap& bitmap)
{
    if (&bitmap == FPressedBmp.get())
        return m_deviceFaces[1];
    if (&bitmap == FOverBmp.get())
        return m_deviceFaces[2];
    if (&bitmap == FDisabledBmp.get())
        return m_deviceFaces[3];
    return m_deviceFaces[0];
}

void TRirudovShapeButton::DrawFace(QPainter& canvas, const platform::TBitmap& face)
{
    QRegion uncovered(rect());
    const qreal ratio = canvas.device()->devicePixelRatioF();
    // On a form that composes its controls' faces (a glass form) every face
    // is first blended where the button lies.
    auto* form = qobject_cast<TRirudovShapeForm*>(parentWidget());
    const bool glass = form && form->ComposesControlFaces();
    const auto copy = [&](const platform::TBitmap& chosen) {
        const platform::TBitmap& bitmap = glass ? *form->composeControlImage(x(), y(), &chosen) : chosen;
        const QRect covered = QRect(QPoint(0, 0), bitmap.Image().size()) & rect();
        if (bitmap.Image().isNull() || covered.isEmpty() || !uncovered.intersects(covered))
            return;
        canvas.setClipRegion(uncovered);
        if (ratio == 1) {
            canvas.drawImage(covered.topLeft(), Opaque(bitmap.Image()), covered);
        } else {
            // The face at the device's resolution, pixel for pixel.
            const QImage device = glass ? TDeviceFace::Scale(bitmap.Image(), nullptr, ratio, InvisibleColor())
                                        : DeviceFaceOf(chosen).Image(bitmap.Image(), ratio, InvisibleColor());
            const int left = platform::DeviceEdge(covered.left(), ratio);
            const int top = platform::DeviceEdge(covered.top(), ratio);
            const QRect source(left, top, platform::DeviceEdge(covered.left() + covered.width(), ratio) - left,
                               platform::DeviceEdge(covered.top() + covered.height(), ratio) - top);
            canvas.drawImage(QRectF(covered), device, QRectF(source));
        }
        uncovered -= covered;
    };
    copy(face);
    if (&face != Mask())
        copy(*Mask());
    canvas.setClipping(false);
    for (const QRect& r : uncovered)
        canvas.fillRect(r, platform::toQColor(FColor));
}

// The caption's rectangle as the formatted-text routine lays it out: without
// wrapping the one-line band, so only the band of the first line shows and
// Margin plays no part; with wrapping, the block measured (always centred)
// between the margins, moved so that it is centred vertically.
QRect TRirudovShapeButton::CaptionRect() const
{
    const int bandHeight = QFontMetrics(font()).height();
    const int bandTop = (0 + height() - bandHeight) / 2;
    // The rectangle as edges, right and bottom exclusive.
    int left = 0, top = bandTop, right = width(), bottom = bandTop + bandHeight;
    if (WordWrap()) {
        left += Margin();
        right -= Margin();
        const QRect measured = QFontMetrics(font()).boundingRect(
            QRect(left, top, qMax(0, right - left), bottom - top),
            Qt::TextExpandTabs | Qt::TextShowMnemonic | Qt::AlignHCenter | Qt::TextWordWrap, FCaption);
        const int h = measured.height();
        right = left + measured.width();
        top = (height() - h) / 2;
        bottom = top + h;
    }
    return QRect(left, top, right - left, bottom - top);
}

// The caption, top-aligned in its rectangle and clipped to it.
void TRirudovShapeButton::DrawCaption(QPainter& canvas)
{
    if (FCaption.isEmpty())
        return;
    canvas.setPen(palette().color(QPalette::WindowText));
    int flags = int(HorizontalFlag(FAlignment)) | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextShowMnemonic;
    if (WordWrap())
        flags |= Qt::TextWordWrap;
    const QRect box = CaptionRect();
    canvas.setClipRect(box);
    canvas.drawText(box, flags, FCaption);
}

void TRirudovShapeButton::enterEvent(QEnterEvent* event)
{
    FMouseOver = true;
    update();
    TRirudovShapeControl::enterEvent(event);
    if (OnMouseEnter)
        platform::Application::Guard([this] { OnMouseEnter(this); });
}

void TRirudovShapeButton::leaveEvent(QEvent* event)
{
    FMouseOver = false;
    update();
    TRirudovShapeControl::leaveEvent(event);
    if (OnMouseLeave)
        platform::Application::Guard([this] { OnMouseLeave(this); });
}

// Any button: hover flag and repaint. The press is the button's own: it does
// not reach the window beneath (which would start moving it).
void TRirudovShapeButton::mousePressEvent(QMouseEvent* event)
{
    FMouseOver = true;
    update();
    event->accept();
    if (event->button() == Qt::LeftButton) {
        m_leftDown = true;
        m_clickArmed = true;
    }
}

// The second press of a double click raises OnDblClick; its release makes no
// second click.
void TRirudovShapeButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    FMouseOver = true;
    update();
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_leftDown = true;
    m_clickArmed = false;
    if (OnDblClick)
        platform::Application::Guard([this] { OnDblClick(this); });
}

// Any button: repaint, MouseOver unchanged. A left release over the button
// after a single press on it is a click.
void TRirudovShapeButton::mouseReleaseEvent(QMouseEvent* event)
{
    update();
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const bool click = m_clickArmed && rect().contains(event->position().toPoint());
    m_leftDown = false;
    m_clickArmed = false;
    if (click)
        platform::Application::Guard([this] { Click(); });
}

void TRirudovShapeButton::changeEvent(QEvent* event)
{
    TRirudovShapeControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A disabled button gets no release: a press in progress ends here.
        if (!isEnabled())
            m_leftDown = m_clickArmed = false;
        update();
    } else if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        update();
    }
}

void TRirudovShapeButton::SaveSkin(const QString& folder)
{
    using skinformat::Face;
    // Folder and coord.ini geometry.
    TRirudovShapeControl::SaveSkin(folder);
    // The folder made absolute.
    const QString resolved = ResolveSkinFolder(folder);
    const QString name = objectName();
    // The sound, not checked: no sound, a missing one or the very same file copy nothing.
    platform::CopyFile(FClickSound, skinformat::SoundFile(resolved, name), false);
    // All four faces, empty ones too.
    FPressedBmp->SaveToFile(skinformat::FaceFile(resolved, Face::Pressed, name));
    FOverBmp->SaveToFile(skinformat::FaceFile(resolved, Face::Over, name));
    FDisabledBmp->SaveToFile(skinformat::FaceFile(resolved, Face::Disabled, name));
    Mask()->SaveToFile(skinformat::FaceFile(resolved, Face::Mask, name));
}

void TRirudovShapeButton::LoadSkin(const QString& folder)
{
    using skinformat::Face;
    // 1. The folder made absolute.
    const QString resolved = ResolveSkinFolder(folder);
    const QString name = objectName();
    const qreal ratio = platform::DevicePixelRatio(this);
    // 2. The sound path, whether or not the file exists.
    FClickSound = skinformat::SoundFile(resolved, name);
    // 3. The pressed face, required.
    DeviceFaceOf(*FPressedBmp).Load(skinformat::FaceFile(resolved, Face::Pressed, name), *FPressedBmp, ratio);
    // 4. The hover face, optional; one of an earlier skin does not remain.
    const QString over = skinformat::FaceFile(resolved, Face::Over, name);
    if (platform::FileExists(over)) {
        DeviceFaceOf(*FOverBmp).Load(over, *FOverBmp, ratio);
    } else {
        FOverBmp->SetWidth(0);
        FOverBmp->SetHeight(0);
    }
    // 5. The disabled face, optional; without one it stays as it was.
    const QString disabled = skinformat::FaceFile(resolved, Face::Disabled, name);
    if (platform::FileExists(disabled))
        DeviceFaceOf(*FDisabledBmp).Load(disabled, *FDisabledBmp, ratio);
    // 6. The mask, required; the base reshapes the button from it.
    DeviceFaceOf(*Mask()).Load(skinformat::FaceFile(resolved, Face::Mask, name), *Mask(), ratio);
    // 7. The mask's size.
    resize(width(), Mask()->Height());
    resize(Mask()->Width(), height());
    // 8. The coord.ini section; one that gives a size overrides the mask's.
    TRirudovShapeControl::LoadSkin(resolved);
}
