#pragma once

#include "Paint.h"
#include "SkinDesign.h"

#include <QImage>

namespace skinmaker {

// The form's face, magenta outside its outline: the picture of
// mask_MainForm.bmp.
QImage drawFormFace(const SkinDesign& skin, const FontFiles& fonts, int scale = 1);

} // namespace skinmaker
