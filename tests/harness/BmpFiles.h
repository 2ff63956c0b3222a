/*
 * Encodes a QImage as the bytes of a BMP file in a chosen layout and writes such bytes to disk.
 * encodeBmp first builds a palette where the depth needs one, then the pixel data, then the info
 * header, and joins them last, because the file header holds sizes and an offset known only at
 * that point. The helpers in bmpdetail append to a growing byte array, low byte first, whatever
 * the machine's own byte order.
 */
#pragma once

// Writes BMP files byte by byte, in the layouts that picture tools produce,
// for tests that load real files.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace testsupport {

// The fields are not checked against each other. Run-length coding works on palette indices, so
// compression 1 goes with 8 bits and 2 with 4 bits.
struct BmpFormat {
    int bits = 24;           // 1, 4, 8, 16, 24 or 32
    int compression = 0;     // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    int headerSize = 40;     // 12 and 64: OS/2 headers; 108 and 124: version 4 and 5 headers
    bool topDown = false;
    uint32_t masks[3] = {0, 0, 0}; // red, green, blue, with bit fields
    bool endOfBitmapMark = true;   // a run-length stream ends with one
};

namespace bmpdetail {

inline void put16(QByteArray& b, uint32_t v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

inline void put32(QByteArray& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

inline void pad4(QByteArray& row)
{
    while (row.size() % 4)
        row.append('\0');
}

// The channel as a field of `mask` holds it: its top bits, shifted into place.
inline uint32_t field(int channel, uint32_t mask)
{
    // The mask must be one unbroken run of 1 to 8 bits. For 200 in 0x7C00 the width is 5 and the
    // shift 10: 200 >> 3 = 25, and 25 << 10 = 0x6400.
    const int width = std::popcount(mask);
    const int shift = std::countr_zero(mask);
    return (uint32_t(channel) >> (8 - width)) << shift;
}

// Runs of equal indices of one row, as run-length codes: encoded runs for
// repeats, literal (absolute) stretches for three or more different pixels.
inline void rleRow(QByteArray& out, const std::vector<int>& row, bool fourBits)
{
    const int w = int(row.size());
    int x = 0;
    while (x < w) {
        int run = 1;
        // The count has to fit one byte, so a run longer than 255 pixels is split.
        while (x + run < w && run < 255 && row[x + run] == row[x])
            ++run;
        if (run >= 2) {
            out.append(char(run));
            out.append(char(fourBits ? (row[x] << 4 | row[x]) : row[x]));
            x += run;
            continue;
        }
        int lit = 1;
        // The stretch stops before a pixel that begins a repeat, leaving it to an encoded run. For
        // 1 2 3 4 4 it takes 1 2 3.
        while (x + lit < w && lit < 255 && (x + lit + 1 >= w || row[x + lit] != row[x + lit + 1]))
            ++lit;
        // After a zero byte, the values 0, 1 and 2 are escape codes, so a literal stretch needs at
        // least 3 pixels. Shorter ones go out pixel by pixel as runs of length 1.
        if (lit < 3) {
            out.append(char(1));
            out.append(char(fourBits ? row[x] << 4 : row[x]));
            x += 1;
            continue;
        }
        out.append('\0');
        out.append(char(lit));
        QByteArray bytes;
        if (fourBits) {
            for (int i = 0; i < lit; i += 2)
                bytes.append(char(row[x + i] << 4 | (i + 1 < lit ? row[x + i + 1] : 0)));
        } else {
            for (int i = 0; i < lit; ++i)
                bytes.append(char(row[x + i]));
        }
        // Literal stretches are padded to an even number of bytes: 1 2 3 takes four bytes with 8
        // bits, but two (0x12 0x30) with 4 bits.
        if (bytes.size() % 2)
            bytes.append('\0');
        out.append(bytes);
        x += lit;
    }
}

} // namespace bmpdetail

// The BMP of `image`. With 1, 4 or 8 bits the palette is the image's
// colours in order of first appearance, which must fit.
inline QByteArray encodeBmp(const QImage& source, const BmpFormat& encoding)
{
    using namespace bmpdetail;
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();

    QList<QRgb> palette;
    std::vector<std::vector<int>> index(size_t(h), std::vector<int>(size_t(w), 0));
    if (encoding.bits <= 8) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = image.pixel(x, y) & 0xFFFFFF;
                qsizetype i = palette.indexOf(c);
                if (i < 0) {
                    palette.append(c);
                    i = palette.size() - 1;
                }
                index[size_t(y)][size_t(x)] = int(i);
            }
        if (palette.size() > (1 << encoding.bits))
            throw std::runtime_error("too many colours for the palette");
        // The header gives 0 as the number of colours used, which means the full 2^bits entries,
        // so the palette is filled up with black.
        while (palette.size() < (1 << encoding.bits))
            palette.append(0);
    }

    QByteArray pixels;
    for (int i = 0; i < h; ++i) {
        // BMP rows normally run from the bottom up: with three rows, i = 0 takes y = 2.
        const int y = encoding.topDown ? i : h - 1 - i;
        if (encoding.compression == 1 || encoding.compression == 2) {
            rleRow(pixels, index[size_t(y)], encoding.compression == 2);
            // The end-of-bitmap mark takes the place of the last row's end-of-line code.
            if (i + 1 < h || !encoding.endOfBitmapMark)
                pixels.append(QByteArray("\0\0", 2)); // end of line
            continue;
        }
        QByteArray row;
        if (encoding.bits <= 8) {
            uint32_t acc = 0;
            int filled = 0;
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel ends in the highest bits. With 1 bit, the indices 1 0 1 give
                // binary 101, and the shift by the 5 unused bits after the loop makes 0xA0.
                acc = acc << encoding.bits | uint32_t(index[size_t(y)][size_t(x)]);
                filled += encoding.bits;
                if (filled == 8) {
                    row.append(char(acc));
                    acc = 0;
                    filled = 0;
                }
            }
            if (filled)
                row.append(char(acc << (8 - filled)));
        } else {
            for (int x = 0; x < w; ++x) {
                const QRgb c = image.pixel(x, y);
                if (encoding.bits == 24 || (encoding.bits == 32 && encoding.compression == 0)) {
                    row.append(char(qBlue(c)));
                    row.append(char(qGreen(c)));
                    row.append(char(qRed(c)));
                    if (encoding.bits == 32)
                        row.append('\0');
                    continue;
                }
                // Without bit fields, 16-bit pixels hold five bits for each colour, with the top
                // bit unused.
                const uint32_t r = encoding.compression == 3 ? encoding.masks[0] : 0x7C00;
                const uint32_t g = encoding.compression == 3 ? encoding.masks[1] : 0x03E0;
                const uint32_t b = encoding.compression == 3 ? encoding.masks[2] : 0x001F;
                const uint32_t v = field(qRed(c), r) | field(qGreen(c), g) | field(qBlue(c), b);
                if (encoding.bits == 16)
                    put16(row, v);
                else
                    put32(row, v);
            }
        }
        // Uncompressed rows take a multiple of four bytes: three 24-bit pixels, 9 bytes, become
        // 12.
        pad4(row);
        pixels.append(row);
    }
    if ((encoding.compression == 1 || encoding.compression == 2) && encoding.endOfBitmapMark)
        pixels.append(QByteArray("\0\1", 2));

    QByteArray info;
    if (encoding.headerSize == 12) {
        put32(info, 12);
        put16(info, uint32_t(w));
        put16(info, uint32_t(h));
        put16(info, 1);
        put16(info, uint32_t(encoding.bits));
    } else {
        put32(info, uint32_t(encoding.headerSize));
        put32(info, uint32_t(w));
        // A negative height, stored in two's complement, marks the rows as running from the top
        // down.
        put32(info, uint32_t(encoding.topDown ? -h : h));
        put16(info, 1);
        put16(info, uint32_t(encoding.bits));
        put32(info, uint32_t(encoding.compression));
        put32(info, uint32_t(pixels.size()));
        put32(info, 2835);
        put32(info, 2835);
        put32(info, 0); // colours used: all
        put32(info, 0);
        // 40 bytes so far, 12 of masks, 8 for the next two values and 48 zeros make 108; 16 more
        // make 124.
        if (encoding.headerSize >= 108) {
            for (uint32_t m : encoding.masks)
                put32(info, m);
            put32(info, 0);          // alpha mask
            put32(info, 0x73524742); // "sRGB"
            info.append(QByteArray(36 + 12, '\0'));
            if (encoding.headerSize == 124)
                info.append(QByteArray(16, '\0'));
        }
        while (info.size() < encoding.headerSize)
            info.append('\0');
        // Headers of 108 bytes and up hold the masks themselves. After shorter ones they follow
        // separately, yet still count towards the pixel offset.
        if (encoding.compression == 3 && encoding.headerSize < 108)
            for (uint32_t m : encoding.masks)
                put32(info, m);
    }
    for (QRgb c : palette) {
        info.append(char(qBlue(c)));
        info.append(char(qGreen(c)));
        info.append(char(qRed(c)));
        // Palette entries have three bytes after the 12-byte header and four after the others.
        if (encoding.headerSize != 12)
            info.append('\0');
    }

    QByteArray file("BM");
    // The file header takes 14 bytes, so a 24-bit picture with a 40-byte header has its pixels at
    // 54.
    const uint32_t offset = uint32_t(14 + info.size());
    put32(file, offset + uint32_t(pixels.size()));
    put32(file, 0);
    put32(file, offset);
    file.append(info);
    file.append(pixels);
    return file;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

} // namespace testsupport
