#pragma once

#include "SkinDesign.h"

#include <QImage>
#include <QPainterPath>

namespace skinmaker {

// The outline of a title button, in its own coordinates.
QPainterPath buttonShape(ButtonShape shape, QSize size);

// The four looks of a title button, each magenta outside the outline. The
// normal face is the button's mask.
struct ButtonFaces {
    QImage normal;
    QImage over;
    QImage pressed;
    QImage disabled;
};

ButtonFaces drawButtonFaces(const SkinDesign& skin, const ButtonDesign& button, int scale = 1);

} // namespace skinmaker
