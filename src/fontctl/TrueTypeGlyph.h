#pragma once

#include <QColor>
#include <QImage>

namespace fontctl {

// The 12 × 12 mark of a TrueType family: a grey letter T at (0, 0) under a
// black one at (4, 3), on `background`.
QImage PrepareGlyph(const QColor& background);

// Sets the pixels of one letter T with its top left corner at (x, y).
void DrawLetterT(QImage& glyph, int x, int y, const QColor& color);

} // namespace fontctl
