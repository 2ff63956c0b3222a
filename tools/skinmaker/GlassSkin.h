#pragma once

#include "Paint.h"

#include <QString>

namespace skinmaker {

// Writes the skin of the glass example (examples/glass) into `folder`
// (created when missing): mask_GlassForm.bmp, a frosted pane with rounded
// corners, a title and a round hole; the four looks of its ExitButton; and
// coord.ini with the button's place. Raises std::runtime_error.
void writeGlassSkin(const FontFiles& fonts, const QString& folder);

} // namespace skinmaker
