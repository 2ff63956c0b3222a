#pragma once

#include "ButtonFaces.h"
#include "Paint.h"
#include "SkinDesign.h"

#include <QString>

namespace skinmaker {

// The text of a skin's coord.ini.
QString coordIni(const SkinDesign& skin);

// The coord.ini section of a component's place: "[name]" and its left, top,
// width and height.
QString placeSection(const QString& name, QRect bounds);

// Writes a button's four faces into `folder` under the skin format's names.
// The four faces of a button; `suffix` goes before the extension (the
// @2x bitmaps).
void writeButtonFaces(const QString& folder, const QString& name, const ButtonFaces& faces,
                      const QString& suffix = QString());

// Writes the complete skin folder `folder` (created when missing): coord.ini,
// mask_MainForm.bmp and, per title button, its four face bitmaps and its
// click sound. Every file is replaced whole. Raises std::runtime_error.
void writeSkin(const SkinDesign& skin, const FontFiles& fonts, const QString& folder);

// Writes `bytes` to `path` through a temporary file, so a failed run never
// leaves half a file behind. Raises std::runtime_error.
void writeFile(const QString& path, const QByteArray& bytes);
// The same for an image in the format `format` ("BMP", "PNG").
void writeImage(const QString& path, const QImage& image, const char* format);

} // namespace skinmaker
