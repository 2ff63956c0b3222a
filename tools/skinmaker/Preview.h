#pragma once

#include <QString>

namespace skinmaker {

// Renders how the main window would look in the skin at `folder`, read from
// the folder's own files: the form's face over a checkerboard where it is
// cut away, the font list, settings panel and preview text filled with their
// coord.ini colours and sample content, the title buttons in their normal
// face, and below a strip with every button's four faces. Raises
// std::runtime_error with a message naming the file at fault.
void renderPreview(const QString& folder, const QString& pngPath);

} // namespace skinmaker
