#pragma once

#include "Paint.h"
#include "SkinSpec.h"

#include <QImage>
#include <QPainterPath>

namespace skinmaker {

// The form's outline: everything outside it (holes and notches included) is
// cut away.
QPainterPath formShape(const SkinSpec& skin);

// The form's face, magenta outside its outline: the picture of
// mask_MainForm.bmp.
QImage drawFormFace(const SkinSpec& skin, const FontFiles& fonts);

} // namespace skinmaker
