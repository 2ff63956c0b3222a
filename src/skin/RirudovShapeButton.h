#pragma once

#include "DeviceFace.h"
#include "RirudovShapeControl.h"

#include <platform/graphics/Bitmap.h>
#include <platform/graphics/Colors.h>

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// A push button drawn from bitmaps: its outline and normal face are the mask,
// and it shows its pressed face while the left button that went down on it is
// held, its hover face while the mouse is over it, and its disabled face when
// disabled. A click can play a WAV file. Looks, sound and place come from a
// skin folder.
class TRirudovShapeButton : public TRirudovShapeControl {
    Q_OBJECT

public:
    enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

    explicit TRirudovShapeButton(QWidget* owner = nullptr);
    ~TRirudovShapeButton() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

    // The faces. Setting one copies the given bitmap's image (the caller keeps
    // its bitmap) and does not repaint.
    platform::TBitmap* PressedBmp() const { return FPressedBmp.get(); }
    void SetPressedBmp(const platform::TBitmap* value);
    platform::TBitmap* OverBmp() const { return FOverBmp.get(); }
    void SetOverBmp(const platform::TBitmap* value);
    platform::TBitmap* DisabledBmp() const { return FDisabledBmp.get(); }
    void SetDisabledBmp(const platform::TBitmap* value);

    // Path of the WAV file a click plays; stored unchecked.
    const QString& ClickSound() const { return FClickSound; }
    void SetClickSound(const QString& value) { FClickSound = value; }
    bool DisableSound() const { return FDisableSound; }
    void SetDisableSound(bool value) { FDisableSound = value; }

    // Set when the mouse enters and when any mouse button goes down on the
    // button; cleared only when the mouse leaves.
    bool MouseOver() const { return FMouseOver; }

    // Text drawn over the face ("&" marks a mnemonic); a change repaints.
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& value);

    // Shown only where no face covers the button.
    platform::TColor Color() const { return FColor; }
    void SetColor(platform::TColor value);

    // Also sizes the button to the given bitmap.
    void SetMask(const platform::TBitmap* value) override;

    // Writes coord.ini geometry, <Name>.wav (copied from ClickSound) and the
    // four bitmaps pressedBmp_, overBmp_, disabledBmp_ and mask_<Name>.bmp.
    void SaveSkin(const QString& folder) override;
    // Reads them back: sound path, pressed face, optional hover and disabled
    // faces, mask (which also sizes the button), then coord.ini geometry.
    // On a high-resolution screen each bitmap's "@2x" companion is read
    // with it.
    void LoadSkin(const QString& folder) override;

    // The left button went down on the button and is still held, wherever
    // the pointer is now.
    bool Pressed() const { return m_leftDown; }

    // The rectangle the caption is drawn in and clipped to.
    QRect CaptionRect() const;

    // The face for the current state.
    const platform::TBitmap* Face() const;

    // Plays the click sound (when the file exists and sounds are on), then
    // raises OnClick.
    void Click();

    // Notifications; sender is the button.
    std::function<void(QObject* sender)> OnMouseEnter;
    std::function<void(QObject* sender)> OnMouseLeave;
    std::function<void(QObject* sender)> OnClick;
    std::function<void(QObject* sender)> OnDblClick;

protected:
    // Starts the click sound and returns at once.
    virtual void PlayClickSound(const QString& fileName);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void DrawFace(QPainter& canvas, const platform::TBitmap& face);
    // The device-resolution face kept for one of the four bitmaps.
    TDeviceFace& DeviceFaceOf(const platform::TBitmap& bitmap);
    // The mask, pressed, over and disabled faces at device resolution.
    std::array<TDeviceFace, 4> m_deviceFaces;
    void DrawCaption(QPainter& canvas);
    std::unique_ptr<platform::TBitmap> FPressedBmp;
    std::unique_ptr<platform::TBitmap> FOverBmp;
    std::unique_ptr<platform::TBitmap> FDisabledBmp;
    TAlignment FAlignment = TAlignment::taCenter;
    QString FClickSound;
    bool FDisableSound = false;
    bool FMouseOver = false;
    QString FCaption;
    platform::TColor FColor = platform::clBtnFace;

    bool m_leftDown = false;
    bool m_clickArmed = false; // a single left press: its release over the button clicks
};
