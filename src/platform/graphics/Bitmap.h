#pragma once

#include <platform/core/Exception.h>

#include <QImage>
#include <QString>
#include <functional>

namespace platform {

// A file that cannot be opened for reading or created for writing.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};
// A file that is not a bitmap this program reads: not a BMP, truncated, or
// claiming a size beyond what a skin can use.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// pfDevice keeps an image in the format it was decoded or drawn in;
// pf24bit holds it as three bytes a pixel, blue, green, red, each row padded
// to a multiple of four bytes.
enum class TPixelFormat { pfDevice, pf24bit };

// A picture with a change notification: every change of its image (a load,
// an assignment, a resize, a change of pixel format, SetImage) calls the
// virtual Changed once, which calls OnChange.
//
// Width and Height are kept even when the other is 0; such a bitmap is empty
// and holds no pixels.
class TBitmap {
public:
    TBitmap();
    virtual ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const;
    int Height() const;
    // Resizes, keeping the pixels that still fit at the top left.
    void SetWidth(int width);
    void SetHeight(int height);
    bool Empty() const;

    TPixelFormat PixelFormat() const;
    // Converts the image; no notification when the format is already this one.
    void SetPixelFormat(TPixelFormat format);

    // Address of the first byte of pixel row `row`, 0 being the top row.
    // Valid until the next change of the image.
    uchar* ScanLine(int row);
    const uchar* ScanLine(int row) const;

    // Copies the picture and pixel format of `source` (nullptr empties).
    virtual void Assign(const TBitmap* source);

    // Reads a BMP file. The last path component is matched without regard to
    // case. A missing or unreadable file, and anything but a regular file (a
    // folder, a pipe, a device), raises EFOpenError, a file that is
    // no valid BMP EInvalidGraphic; the bitmap is then unchanged. A 0 x 0 BMP
    // loads as an empty bitmap.
    void LoadFromFile(const QString& fileName);
    // Writes a BMP file (an empty bitmap as a valid 0 x 0 BMP), replacing the
    // file whole; raises EFCreateError when it cannot be written.
    void SaveToFile(const QString& fileName) const;

    // The picture, for drawing (a null image when empty).
    const QImage& Image() const;
    void SetImage(const QImage& image);

    std::function<void(TBitmap* sender)> OnChange;

protected:
    // Called after every change of the image; calls OnChange.
    virtual void Changed();

private:
    void Replace(QImage image, int width, int height, TPixelFormat format);
    QImage resized(int width, int height) const;

    QImage m_image;
    int m_width = 0;
    int m_height = 0;
    TPixelFormat m_format = TPixelFormat::pfDevice;
};

// For tests: true makes the 24-bit row conversions (file decoding and the
// change to 24 bits per pixel) use their plain pixel loops for whole rows,
// even where the processor could shuffle four pixels at a time, so that
// both forms can be checked against the same results.
void ForcePlainPixelLoops(bool plain);

} // namespace platform
