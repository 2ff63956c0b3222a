#pragma once

#include <QImage>

namespace skinmaker {

// The skin browser's icon at `size` x `size` pixels: three skin cards fanned
// out on the program's graphite tile, the front one showing a window outline.
QImage drawBrowserIcon(int size);

} // namespace skinmaker
