#pragma once

#include <QImage>

class QPainter;

namespace skinmaker {

// The program's icon at `size` x `size` pixels: a blue outline "G" on a
// rounded graphite tile, with type-design guide lines and on-curve points at
// the larger sizes. src/app/icons/glyphora.svg draws the same design.
QImage drawIcon(int size);

// The icons' rounded graphite tile, on a painter scaled to 256 units.
void paintTile(QPainter& p, int size);

} // namespace skinmaker
