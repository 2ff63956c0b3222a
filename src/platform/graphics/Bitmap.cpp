#include "Bitmap.h"

#include "BmpFile.h"
#include <platform/core/Files.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

// Blue, green, red from 32-bit pixels (blue, green, red, unused in memory),
// four pixels a step. Each step's bytes are built in registers: writing them
// through a buffer on the stack would stall on every read back.
void rowToBgr888(const uchar* from, uchar* to, int width)
{
    const quint32* s = reinterpret_cast<const quint32*>(from);
    int x = 0;
    for (; x + 4 <= width; x += 4, s += 4, to += 12) {
        const quint64 low = (s[0] & 0xFFFFFF) | quint64(s[1] & 0xFFFFFF) << 24 | quint64(s[2]) << 48;
        const quint32 high = ((s[2] >> 16) & 0xFF) | (s[3] << 8);
        std::memcpy(to, &low, 8);
        std::memcpy(to + 8, &high, 4);
    }
    for (; x < width; ++x, ++s, to += 3) {
        to[0] = uchar(*s);
        to[1] = uchar(*s >> 8);
        to[2] = uchar(*s >> 16);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same with one byte shuffle per four pixels. Each store writes 16 bytes
// of which the next step overwrites the last 4, so it stops while 16 still
// fit in the row.
__attribute__((target("ssse3"))) void rowToBgr888Ssse3(const uchar* from, uchar* to, int width)
{
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + 6 <= width; x += 4, from += 16, to += 12)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), order));
    rowToBgr888(from, to, width - x);
}
#endif

// 32-bit pixels (blue, green, red, 0xFF in memory) from blue, green, red:
// what Qt's reader makes of a 24-bit BMP.
void rowFromBgr888(const uchar* from, uchar* to, int width)
{
    quint32* d = reinterpret_cast<quint32*>(to);
    for (int x = 0; x < width; ++x, from += 3)
        d[x] = 0xFF000000u | quint32(from[2]) << 16 | quint32(from[1]) << 8 | from[0];
}

#if defined(__x86_64__) || defined(__i386__)
// The same four pixels a step: one shuffle spreads twelve bytes over four
// pixels, an OR sets their top bytes. Each load reads 16 bytes, so it stops
// while 16 are still left in the row.
__attribute__((target("ssse3"))) void rowFromBgr888Ssse3(const uchar* from, uchar* to, int width)
{
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 6 <= width; x += 4, from += 12, to += 16) {
        const __m128i bgr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_or_si128(_mm_shuffle_epi8(bgr, order), opaque));
    }
    rowFromBgr888(from, to, width - x);
}
#endif

using RowConverter = void (*)(const uchar* from, uchar* to, int width);

std::atomic<bool> plainLoopsForced{false};

// The shuffling form of a row conversion where the processor has SSSE3 and
// no test asked for the plain one.
RowConverter fastest(RowConverter plain, [[maybe_unused]] RowConverter shuffling)
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3 && !plainLoopsForced.load(std::memory_order_relaxed))
        return shuffling;
#endif
    return plain;
}

#if !defined(__x86_64__) && !defined(__i386__)
// Elsewhere the shuffling forms are the plain ones.
const RowConverter rowToBgr888Ssse3 = rowToBgr888;
const RowConverter rowFromBgr888Ssse3 = rowFromBgr888;
#endif

// The pixels of an uncompressed 24-bit BMP whose headers were checked
// against the file, read in one piece and widened to 32 bits, as Qt's reader
// gives them, without the per-pixel work of Qt's reader. One read copies the
// pixels once; row by row through the file's buffer they were copied twice.
QImage readPlain24(QFile& file, const bmp::CheckedFile& checked, const QString& path)
{
    const int w = checked.width;
    const int h = checked.height;
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        bmp::invalid(path, QStringLiteral("there is not enough memory for its pixels"));
    const RowConverter convertRow = fastest(rowFromBgr888, rowFromBgr888Ssse3);
    const qint64 stride = (qint64(w) * 3 + 3) / 4 * 4;
    QByteArray pixels(stride * h, Qt::Uninitialized);
    if (!file.seek(checked.dataStart) || file.read(pixels.data(), pixels.size()) != pixels.size())
        bmp::invalid(path, QStringLiteral("the file could not be read to its end"));
    const auto* from = reinterpret_cast<const uchar*>(pixels.constData());
    for (int i = 0; i < h; ++i)
        convertRow(from + stride * i, image.scanLine(checked.topDown ? i : h - 1 - i), w);
    return image;
}

QImage toBgr888(const QImage& source)
{
    const int w = source.width();
    const int h = source.height();
    QImage out(w, h, QImage::Format_BGR888);
    if (out.isNull())
        return out;
    const RowConverter convertRow = fastest(rowToBgr888, rowToBgr888Ssse3);
    for (int y = 0; y < h; ++y)
        convertRow(source.constScanLine(y), out.scanLine(y), w);
    return out;
}

QImage convert(const QImage& image, TPixelFormat format)
{
    if (format == TPixelFormat::pf24bit) {
        if (image.format() == QImage::Format_BGR888)
            return image;
        if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
            return toBgr888(image);
        return image.convertToFormat(QImage::Format_BGR888);
    }
    if (image.format() == QImage::Format_BGR888)
        return image.convertToFormat(QImage::Format_RGB32);
    return image;
}

TPixelFormat formatOf(const QImage& image)
{
    return image.format() == QImage::Format_BGR888 ? TPixelFormat::pf24bit : TPixelFormat::pfDevice;
}

} // namespace

void ForcePlainPixelLoops(bool plain)
{
    plainLoopsForced.store(plain, std::memory_order_relaxed);
}

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

int TBitmap::Width() const
{
    return m_width;
}

int TBitmap::Height() const
{
    return m_height;
}

bool TBitmap::Empty() const
{
    return m_width == 0 || m_height == 0;
}

void TBitmap::SetWidth(int width)
{
    width = std::max(width, 0);
    if (width == m_width)
        return;
    Replace(resized(width, m_height), width, m_height, m_format);
}

void TBitmap::SetHeight(int height)
{
    height = std::max(height, 0);
    if (height == m_height)
        return;
    Replace(resized(m_width, height), m_width, height, m_format);
}

// The picture at a new size: the old pixels at the top left, white beyond.
QImage TBitmap::resized(int width, int height) const
{
    if (width == 0 || height == 0)
        return QImage();
    QImage old = m_image;
    if (!old.isNull() && old.depth() < 24)
        old = old.convertToFormat(QImage::Format_RGB32);
    QImage::Format format = old.isNull() ? (m_format == TPixelFormat::pf24bit ? QImage::Format_BGR888
                                                                               : QImage::Format_RGB32)
                                         : old.format();
    QImage image(width, height, format);
    if (image.isNull())
        throw EInvalidGraphic(QStringLiteral("A bitmap of %1 x %2 pixels cannot be made").arg(width).arg(height));
    image.fill(Qt::white);
    if (!old.isNull()) {
        const int rows = std::min(height, old.height());
        const qsizetype bytes = qsizetype(std::min(width, old.width())) * old.depth() / 8;
        for (int y = 0; y < rows; ++y)
            std::memcpy(image.scanLine(y), old.constScanLine(y), size_t(bytes));
    }
    return image;
}

TPixelFormat TBitmap::PixelFormat() const
{
    return m_format;
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == m_format)
        return;
    QImage image = m_image.isNull() ? QImage() : convert(m_image, format);
    if (image.isNull() && !m_image.isNull())
        throw EInvalidGraphic(QStringLiteral("A bitmap of %1 x %2 pixels cannot be made").arg(m_width).arg(m_height));
    Replace(std::move(image), m_width, m_height, format);
}

uchar* TBitmap::ScanLine(int row)
{
    if (row < 0 || row >= m_height || m_image.isNull())
        throw Exception(QStringLiteral("Scan line index out of range"));
    return m_image.scanLine(row);
}

const uchar* TBitmap::ScanLine(int row) const
{
    if (row < 0 || row >= m_height || m_image.isNull())
        throw Exception(QStringLiteral("Scan line index out of range"));
    return m_image.constScanLine(row);
}

void TBitmap::Assign(const TBitmap* source)
{
    if (!source) {
        Replace(QImage(), 0, 0, TPixelFormat::pfDevice);
        return;
    }
    Replace(source->m_image, source->m_width, source->m_height, source->m_format);
}

void TBitmap::LoadFromFile(const QString& fileName)
{
    const QString path = ResolveFileCase(fileName);
    QFile file;
    const QString refused = OpenRegularFile(file, path);
    if (!refused.isEmpty())
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, refused));

    bmp::CheckedFile checked = bmp::read(file, path);
    if (checked.width == 0 || checked.height == 0) {
        Replace(QImage(), checked.width, checked.height, TPixelFormat::pfDevice);
        return;
    }

    if (checked.plain24) {
        Replace(readPlain24(file, checked, path), checked.width, checked.height, TPixelFormat::pfDevice);
        return;
    }
    QBuffer buffer(&checked.bytes);
    buffer.open(QIODevice::ReadOnly);
    if (checked.fromFile && !file.seek(0))
        bmp::invalid(path, QStringLiteral("the file could not be read to its end"));
    QImageReader reader(checked.fromFile ? static_cast<QIODevice*>(&file) : &buffer, "bmp");
    QImage image = reader.read();
    if (image.isNull())
        bmp::invalid(path, reader.errorString());
    if (image.width() != checked.width || image.height() != checked.height)
        bmp::invalid(path, QStringLiteral("it decodes to a picture of another size"));
    Replace(std::move(image), checked.width, checked.height, TPixelFormat::pfDevice);
}

void TBitmap::SaveToFile(const QString& fileName) const
{
    const QString path = ResolveFileCase(fileName);
    auto cannot = [&path](const QString& why) {
        return EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, why));
    };
    // The file is encoded whole first, then written unbuffered, so that a
    // short write (a full disk) fails instead of committing a cut-off file.
    QByteArray bytes;
    if (Empty()) {
        bytes = bmp::emptyFile(m_width, m_height);
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "bmp");
        if (!writer.write(m_image))
            throw cannot(writer.errorString());
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw cannot(file.errorString());
    if (file.write(bytes) != bytes.size())
        throw cannot(file.errorString());
    if (!file.commit())
        throw cannot(file.errorString());
}

const QImage& TBitmap::Image() const
{
    return m_image;
}

void TBitmap::SetImage(const QImage& image)
{
    Replace(image, image.width(), image.height(), formatOf(image));
}

void TBitmap::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TBitmap::Replace(QImage image, int width, int height, TPixelFormat format)
{
    m_image = (width == 0 || height == 0) ? QImage() : std::move(image);
    m_width = width;
    m_height = height;
    m_format = format;
    Changed();
}

} // namespace platform
