#pragma once

#include "SkinDesign.h"

#include <QPainter>

namespace skinmaker {

// The frames the face draws around the places of the font list, the
// settings panel and the preview text (the controls cover the inside).
void drawControlFrames(QPainter& p, const SkinDesign& skin);

// The seat of a title button in the face: it shows around the button's
// cut-away corners.
void drawButtonSocket(QPainter& p, const SkinDesign& skin, const ButtonDesign& button);

} // namespace skinmaker
