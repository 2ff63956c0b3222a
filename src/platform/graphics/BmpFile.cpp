#include "BmpFile.h"

#include <algorithm>

namespace platform::bmp {

namespace {

// Enough for the longest header, its colour masks and a 256-entry palette.
constexpr qint64 HeadBytes = 14 + 124 + 16 + 256 * 4;

constexpr quint32 BI_RGB = 0;
constexpr quint32 BI_RLE8 = 1;
constexpr quint32 BI_RLE4 = 2;
constexpr quint32 BI_BITFIELDS = 3;

quint32 u16(const QByteArray& b, qint64 at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8;
}

quint32 u32(const QByteArray& b, qint64 at)
{
    return u16(b, at) | u16(b, at + 2) << 16;
}

// What the headers of a BMP file say about its pixels.
struct BmpLayout {
    qint64 width = 0;
    qint64 height = 0; // rows, whatever the order
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = BI_RGB;
    qint64 tablesEnd = 0; // end of the headers, colour masks and palette
    qint64 dataStart = 0; // where the pixel data begins
};

// Checks the file and info headers; `head` is the start of the file.
BmpLayout readLayout(const QByteArray& head, qint64 fileSize, const QString& path)
{
    if (head.size() < 2 || head[0] != 'B' || head[1] != 'M')
        invalid(path, QStringLiteral("it is not a BMP file"));
    if (head.size() < 18)
        invalid(path, QStringLiteral("the file ends inside its header"));
    const qint64 infoSize = u32(head, 14);
    if (infoSize != 12 && infoSize != 40 && infoSize != 64 && infoSize != 108 && infoSize != 124)
        invalid(path, QStringLiteral("its header has an unknown size (%1 bytes)").arg(infoSize));
    if (head.size() < 14 + infoSize)
        invalid(path, QStringLiteral("the file ends inside its header"));

    BmpLayout l;
    qint64 planes;
    qint64 colorsUsed = 0;
    if (infoSize == 12) {
        l.width = qint16(u16(head, 18));
        l.height = qint16(u16(head, 20));
        planes = u16(head, 22);
        l.bitCount = int(u16(head, 24));
    } else {
        l.width = qint32(u32(head, 18));
        l.height = qint32(u32(head, 22));
        planes = u16(head, 26);
        l.bitCount = int(u16(head, 28));
        l.compression = u32(head, 30);
        colorsUsed = u32(head, 46);
    }
    if (l.height < 0) {
        l.topDown = true;
        l.height = -l.height;
    }

    if (planes != 1)
        invalid(path, QStringLiteral("its header gives %1 colour planes instead of 1").arg(planes));
    const int bits = l.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        invalid(path, QStringLiteral("%1 bits per pixel is not a BMP colour depth").arg(bits));
    const quint32 c = l.compression;
    const bool known = c == BI_RGB || (c == BI_RLE8 && bits == 8) || (c == BI_RLE4 && bits == 4)
        || (c == BI_BITFIELDS && (bits == 16 || bits == 32));
    if (!known)
        invalid(path, QStringLiteral("compression method %1 with %2 bits per pixel is not supported").arg(c).arg(bits));
    if (l.topDown && (c == BI_RLE8 || c == BI_RLE4))
        invalid(path, QStringLiteral("a compressed bitmap cannot be stored top-down"));
    if (l.width < 0)
        invalid(path, QStringLiteral("its header gives a negative width"));
    if (l.width > MaxSide || l.height > MaxSide || l.width * l.height > MaxPixels)
        invalid(path, QStringLiteral("its size of %1 x %2 pixels is too large "
                                     "(at most %3 pixels a side and %4 pixels in all)")
                          .arg(l.width).arg(l.height).arg(MaxSide).arg(MaxPixels));

    // The pixels follow the headers, the colour masks and the palette, or
    // begin where the file header says when that is further on.
    qint64 tables = 0;
    if (c == BI_BITFIELDS && infoSize < 108)
        tables = 12;
    if (bits <= 8) {
        const qint64 colors = colorsUsed ? colorsUsed : (qint64(1) << bits);
        if (colors > 256)
            invalid(path, QStringLiteral("its palette of %1 colours is too large").arg(colors));
        tables = colors * (infoSize == 12 ? 3 : 4);
    }
    l.tablesEnd = 14 + infoSize + tables;
    l.dataStart = std::max<qint64>(u32(head, 10), l.tablesEnd);
    if (l.dataStart > fileSize)
        invalid(path, QStringLiteral("the file is truncated: it ends before its pixel data begins"));
    return l;
}

// Walks a run-length encoded pixel stream without decoding it; true when it
// covers every row (an end-of-bitmap mark, or the last row done).
bool rleComplete(const QByteArray& data, qint64 at, const BmpLayout& l)
{
    const qint64 end = data.size();
    qint64 x = 0;
    qint64 y = 0;
    while (y < l.height) {
        if (end - at < 2)
            return y == l.height - 1 && x >= l.width;
        const int count = uchar(data[at]);
        const int code = uchar(data[at + 1]);
        at += 2;
        if (count > 0) {
            x += count;
            continue;
        }
        switch (code) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return true;
        case 2: // move right and down
            if (end - at < 2)
                return false;
            x += uchar(data[at]);
            y += uchar(data[at + 1]);
            at += 2;
            break;
        default: { // `code` literal pixels, padded to a 16-bit boundary
            const qint64 bytes = l.compression == BI_RLE8 ? code : (code + 1) / 2;
            const qint64 padded = (bytes + 1) & ~qint64(1);
            if (end - at < bytes)
                return false;
            at += std::min(padded, end - at);
            x += code;
        }
        }
    }
    return true;
}

// Reads what the picture needs, checked against its headers. An uncompressed
// file whose size covers its pixels is left for Qt's reader to read as it
// stands (only the headers are read here); a compressed one is read here,
// its stream checked, and its pixel data moved up to follow the headers and
// tables (the file header says so), so that a gap before it is never read.
QByteArray readBytes(QFile& file, const QString& path, BmpLayout& layout, bool& fromFile)
{
    const qint64 fileSize = file.size();
    QByteArray bytes = file.read(std::min(fileSize, HeadBytes));
    layout = readLayout(bytes, fileSize, path);
    if (layout.width == 0 || layout.height == 0)
        return bytes;

    const bool rle = layout.compression == BI_RLE8 || layout.compression == BI_RLE4;
    qint64 pixelBytes;
    if (rle) {
        // A sound stream is at most two bytes a pixel and an end of line a row.
        const qint64 longest = 2 * layout.width * layout.height + 2 * layout.height + 2;
        pixelBytes = std::min(fileSize - layout.dataStart, longest);
    } else {
        pixelBytes = (layout.width * layout.bitCount + 31) / 32 * 4 * layout.height;
        if (fileSize - layout.dataStart < pixelBytes)
            invalid(path, QStringLiteral("the file is truncated: its pixels need %1 bytes, it holds %2")
                              .arg(layout.dataStart + pixelBytes).arg(fileSize));
        // Qt's reader takes the rest from the file itself, seeking past any
        // gap: no copy of the pixels is made here.
        fromFile = true;
        return bytes;
    }
    QByteArray pixels;
    if (file.seek(layout.dataStart))
        pixels = file.read(pixelBytes);
    if (pixels.size() < pixelBytes)
        invalid(path, QStringLiteral("the file could not be read to its end"));
    if (rle && !rleComplete(pixels, 0, layout)) {
        if (layout.dataStart + pixelBytes < fileSize)
            invalid(path, QStringLiteral("its compressed pixel data is damaged"));
        invalid(path, QStringLiteral("the file is truncated: its compressed pixel data ends early"));
    }

    bytes.truncate(layout.tablesEnd);
    for (int i = 0; i < 4; ++i)
        bytes[10 + i] = char((layout.tablesEnd >> (8 * i)) & 0xFF);
    bytes.append(pixels);
    return bytes;
}

} // namespace

CheckedFile read(QFile& file, const QString& path)
{
    BmpLayout layout;
    CheckedFile checked;
    checked.bytes = readBytes(file, path, layout, checked.fromFile);
    checked.width = int(layout.width);
    checked.height = int(layout.height);
    checked.plain24 = checked.fromFile && layout.bitCount == 24 && layout.compression == BI_RGB;
    checked.dataStart = layout.dataStart;
    checked.topDown = layout.topDown;
    return checked;
}

QByteArray emptyFile(int width, int height)
{
    QByteArray b(54, '\0');
    auto put32 = [&b](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54);        // file size
    put32(10, 54);       // pixel data offset
    put32(14, 40);       // info header size
    put32(18, quint32(width));
    put32(22, quint32(height));
    b[26] = 1;           // planes
    b[28] = 24;          // bits per pixel
    return b;
}

void invalid(const QString& path, const QString& reason)
{
    throw EInvalidGraphic(QStringLiteral("Bitmap image \"%1\" is not valid: %2").arg(path, reason));
}

} // namespace platform::bmp
