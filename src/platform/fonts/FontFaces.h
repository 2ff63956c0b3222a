#pragma once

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
};

class FontFaces {
public:
    // The regular face of an installed family at `pixelSize`, or an invalid
    // raw font when the family is missing, its face is a bitmap font or one
    // face of a collection past the first, or its file cannot be read:
    // those are drawn through Qt's font database (Fonts::DrawingFamily).
    static FontFace Face(const QString& family, int pixelSize);

    // Up to `count` characters the family has beyond Basic Latin and
    // Latin-1 (a symbol face's from the start), in code point order: a
    // sample of a face that cannot show its own name.
    static QString Sample(const QString& family, bool symbol, int count);

    // The contents of a font file, empty when it cannot be read or is
    // larger than any font; recently read files are kept.
    static QByteArray FileData(const QString& path);

    // Forgets every face and file read (the installed fonts changed).
    static void Drop();
};

} // namespace platform
