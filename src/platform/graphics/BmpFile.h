#pragma once

#include "Bitmap.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// BMP files checked before Qt's reader sees them: the headers against each
// other and against the file's size, so that a truncated, damaged or absurd
// file fails with a clear message before anything large is allocated.
namespace platform::bmp {

// Limits on what a header may claim: far beyond any window shape, and
// 64 MiB as 32-bit pixels.
constexpr qint64 MaxSide = 16384;
constexpr qint64 MaxPixels = 16384 * 1024;

struct CheckedFile {
    int width = 0;
    int height = 0;
    // For Qt's reader: a compressed file checked whole; only the headers
    // when a side is 0 or when the file, uncompressed, holds every byte
    // its headers need and can be read as it stands (fromFile).
    QByteArray bytes;
    bool fromFile = false;
    // An uncompressed 24-bit file whose rows can be copied as they stand:
    // where its pixel data begins and whether its rows run top down.
    bool plain24 = false;
    qint64 dataStart = 0;
    bool topDown = false;
};

// Reads an open BMP file; raises EInvalidGraphic naming `path`.
CheckedFile read(QFile& file, const QString& path);

// The bytes of a BMP that holds no pixels.
QByteArray emptyFile(int width, int height);

[[noreturn]] void invalid(const QString& path, const QString& reason);

} // namespace platform::bmp
