#pragma once

#include <platform/core/Exception.h>

#include <QImage>
#include <QRect>
#include <QString>
#include <functional>

class QPainter;

namespace platform {

// The kinds of graphic a picture holds.
enum class TGraphicKind { None, Bitmap, Jpeg, Icon };

enum class TProgressStage { psStarting, psEnding };

// A picture container holding at most one graphic: a bitmap, a JPEG image or
// an icon, loaded and saved by file extension (".bmp"; ".jpg" or ".jpeg";
// ".ico"). Decoding is bounded: a file that claims more than a skin can use,
// or is cut off or damaged, raises EInvalidGraphic naming the file.
class TPicture {
public:
    TGraphicKind Kind() const { return m_kind; }
    bool Empty() const { return m_kind == TGraphicKind::None; }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const QImage& Image() const { return m_image; }

    // The graphic's transparency switch. A transparent bitmap leaves out the
    // pixels of its bottom-left pixel's colour; JPEG images are always opaque
    // and icons carry their own transparency.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    // Whether drawing leaves any part uncovered: an icon, or a bitmap with
    // the switch on.
    bool DrawsTransparent() const
    {
        return m_kind == TGraphicKind::Icon || (m_kind == TGraphicKind::Bitmap && m_transparent);
    }

    // Missing or unreadable: EFOpenError; not a picture of its kind:
    // EInvalidGraphic. The picture is unchanged then.
    void LoadFromFile(const QString& fileName);
    // Writes the graphic in its own format, replacing the file whole;
    // EFCreateError when it cannot be written, EInvalidGraphic when the
    // picture is empty.
    void SaveToFile(const QString& fileName) const;

    // Copies the graphic of `source`; nullptr empties the picture.
    void Assign(const TPicture* source);
    void SetGraphic(TGraphicKind kind, const QImage& image);

    // The pixels as drawn: with the transparent colour left out when the
    // switch applies. Premultiplied, ready for smooth scaling.
    const QImage& DrawImage() const;

    std::function<void()> OnChange;
    std::function<void(TProgressStage stage, int percent, bool redrawNow, const QRect& rect, const QString& message)>
        OnProgress;

private:
    void Replace(TGraphicKind kind, QImage image);
    void Progress(TProgressStage stage, int percent, bool redrawNow);

    TGraphicKind m_kind = TGraphicKind::None;
    QImage m_image;
    bool m_transparent = false;
    mutable QImage m_drawImage;
    mutable bool m_drawImageValid = false;
};

} // namespace platform
