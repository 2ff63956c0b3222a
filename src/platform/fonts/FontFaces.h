#pragma once

#include "Fonts.h"

#include <QByteArray>
#include <QRawFont>
#include <QString>

namespace platform {

// Faces of installed families read straight from their files, without
// fontconfig matching or Qt's font database: the list draws its rows with
// them. The font data is read into memory (a file rewritten in place never
// changes under the drawing) and kept while it is in use; it is dropped
// when the installed fonts are read again.
struct FontFace {
    QRawFont font; // invalid: draw through Qt's font database
    // The face maps its characters through the symbol encoding: its letters
    // are not the letters of its name.
    bool symbol = false;
    // The face has every character of the family's name.
    bool showsName = false;
    FontCoverage characters;
};

class FontFaces {
public:
    // The regular face of an installed family at `pixelSize`, or an invalid
    // raw font when the family is missing, its face is a bitmap font or one
    // face of a collection past the first, or its file cannot be read:
    // those are drawn through Qt's font database (Fonts::DrawingFamily).
    static FontFace Face(const QString& family, int pixelSize);


    // The contents of a font file, empty when it cannot be read or is
    // larger than any font; recently read files are kept.
    static QByteArray FileData(const QString& path);

    // Forgets every face and file read (the installed fonts changed).
    static void Drop();
};

} // namespace platform
