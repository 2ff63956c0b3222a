#pragma once

#include <platform/graphics/Colors.h>

#include <QAbstractButton>

namespace widgets {

// A push button drawn as a face with a soft shadow below and to the right;
// pressed, the face sinks onto its shadow. A transparent one leaves its face
// unfilled, so the background (a gradient) shows through, and draws only its
// rim, shadow and caption. The caption is drawn in the font colour. It takes
// the keyboard focus and answers Space and Enter like any button.
class TVrShadowButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TVrShadowButton(QWidget* owner = nullptr);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    platform::TColor Color() const { return FColor; }
    void SetColor(platform::TColor value);
    platform::TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(platform::TColor value);
    // How far the shadow falls, in pixels.
    int ShadowDepth() const { return FShadowDepth; }
    void SetShadowDepth(int value);
    platform::TColor FontColor() const;
    void SetFontColor(platform::TColor value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool FTransparent = false;
    platform::TColor FColor = platform::clBtnFace;
    platform::TColor FShadowColor = platform::clBlack;
    int FShadowDepth = 3;
};

} // namespace widgets
