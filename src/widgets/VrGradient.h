#pragma once

#include <platform/graphics/Colors.h>

#include <QWidget>

namespace widgets {

// A background panel filled with a linear gradient from its start colour to
// its end colour, top to bottom unless told otherwise. It paints its whole
// area, so the parts in front of it need no background of their own.
class TVrGradient : public QWidget {
    Q_OBJECT

public:
    enum class TGradientDirection { gdUpDown, gdLeftRight };

    explicit TVrGradient(QWidget* owner = nullptr);

    platform::TColor StartColor() const { return FStartColor; }
    void SetStartColor(platform::TColor color);
    platform::TColor EndColor() const { return FEndColor; }
    void SetEndColor(platform::TColor color);
    TGradientDirection Direction() const { return FDirection; }
    void SetDirection(TGradientDirection direction);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::TColor FStartColor = platform::clBtnFace;
    platform::TColor FEndColor = platform::clBlack;
    TGradientDirection FDirection = TGradientDirection::gdUpDown;
};

} // namespace widgets
