#pragma once

#include "Paint.h"
#include "SkinSpec.h"

#include <QImage>

namespace skinmaker {

// The form's face, magenta outside its outline: the picture of
// mask_MainForm.bmp.
QImage drawFormFace(const SkinSpec& skin, const FontFiles& fonts);

} // namespace skinmaker
