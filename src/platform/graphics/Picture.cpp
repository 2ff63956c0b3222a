#include "Picture.h"

#include "Bitmap.h"
#include "BmpFile.h"
#include <platform/core/Files.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace platform {

namespace {

// A JPEG or icon file larger than this is refused before it is read.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
// Qt's reader allocates at most this many megabytes for one picture.
constexpr int AllocationLimitMB = 64;

TGraphicKind KindOfExtension(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"bmp")
        return TGraphicKind::Bitmap;
    if (suffix == u"jpg" || suffix == u"jpeg")
        return TGraphicKind::Jpeg;
    if (suffix == u"ico")
        return TGraphicKind::Icon;
    throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(QFileInfo(path).suffix()));
}

const char* FormatOf(TGraphicKind kind)
{
    return kind == TGraphicKind::Jpeg ? "jpeg" : kind == TGraphicKind::Icon ? "ico" : "bmp";
}

QString KindName(TGraphicKind kind)
{
    return kind == TGraphicKind::Jpeg ? QStringLiteral("JPEG image") : QStringLiteral("Icon");
}

// A JPEG cut off before its end marker: libjpeg would fill the missing part
// with grey and report success. The end marker must follow the last start of
// scan (inside the coded data every 0xFF byte is escaped).
bool JpegIsWhole(const QByteArray& bytes)
{
    if (!bytes.startsWith("\xFF\xD8"))
        return false;
    const qsizetype scan = bytes.lastIndexOf("\xFF\xDA");
    return scan >= 0 && bytes.lastIndexOf("\xFF\xD9") > scan;
}

// Collects the warnings the JPEG decoder gives while it reads a damaged
// file (its reader still returns a picture then); other messages go on to
// the handler that was installed.
class DecoderWarnings {
public:
    DecoderWarnings() { m_previous = qInstallMessageHandler(&DecoderWarnings::Handle); s_current = this; }
    ~DecoderWarnings()
    {
        s_current = nullptr;
        qInstallMessageHandler(m_previous);
    }
    const QString& first() const { return m_first; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        DecoderWarnings* self = s_current;
        if (self && type == QtWarningMsg && message.contains(u"JPEG")) {
            if (self->m_first.isEmpty())
                self->m_first = message;
            return;
        }
        if (self && self->m_previous)
            self->m_previous(type, context, message);
    }

    static inline DecoderWarnings* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QString m_first;
};

// Decodes a JPEG or icon file through Qt's reader, within the size limits
// the bitmap files have.
QImage ReadBounded(const QString& path, TGraphicKind kind)
{
    auto invalid = [&](const QString& reason) {
        return EInvalidGraphic(QStringLiteral("%1 \"%2\" is not valid: %3").arg(KindName(kind), path, reason));
    };
    QFile file;
    const QString refused = OpenRegularFile(file, path);
    if (!refused.isEmpty())
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, refused));
    if (file.size() > MaxFileSize)
        throw invalid(QStringLiteral("the file is larger than %1 MiB").arg(MaxFileSize >> 20));
    QByteArray bytes = file.readAll();
    if (kind == TGraphicKind::Jpeg && !JpegIsWhole(bytes))
        throw invalid(QStringLiteral("the file is cut off or is no JPEG file"));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FormatOf(kind));
    reader.setAllocationLimit(AllocationLimitMB);
    const QSize size = reader.size();
    if (size.width() > bmp::MaxSide || size.height() > bmp::MaxSide
        || qint64(size.width()) * size.height() > bmp::MaxPixels)
        throw invalid(QStringLiteral("it claims %1 x %2 pixels").arg(size.width()).arg(size.height()));
    DecoderWarnings warnings;
    QImage image = reader.read();
    if (image.isNull())
        throw invalid(reader.errorString());
    if (!warnings.first().isEmpty())
        throw invalid(warnings.first());
    return image;
}

} // namespace

void TPicture::SetTransparent(bool value)
{
    if (value == m_transparent)
        return;
    m_transparent = value;
    m_drawImageValid = false;
    if (OnChange)
        OnChange();
}

void TPicture::LoadFromFile(const QString& fileName)
{
    const QString path = ResolveFileCase(fileName);
    const TGraphicKind kind = KindOfExtension(path);
    Progress(TProgressStage::psStarting, 0, false);
    if (kind == TGraphicKind::Bitmap) {
        TBitmap bitmap;
        bitmap.LoadFromFile(path);
        Replace(kind, bitmap.Image());
    } else {
        Replace(kind, ReadBounded(path, kind));
    }
    Progress(TProgressStage::psEnding, 100, true);
}

void TPicture::SaveToFile(const QString& fileName) const
{
    const QString path = ResolveFileCase(fileName);
    if (m_kind == TGraphicKind::None)
        throw EInvalidGraphic(QStringLiteral("Cannot save an empty picture to \"%1\"").arg(path));
    if (m_kind == TGraphicKind::Bitmap) {
        TBitmap bitmap;
        bitmap.SetImage(m_image);
        bitmap.SaveToFile(path);
        return;
    }
    auto cannot = [&path](const QString& why) {
        return EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, why));
    };
    // Encoded whole first, then written unbuffered and renamed into place, so
    // that a failed write never leaves a cut-off file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, FormatOf(m_kind));
    if (m_kind == TGraphicKind::Jpeg)
        writer.setQuality(90);
    if (!writer.write(m_image))
        throw cannot(writer.errorString());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()
        || !file.commit())
        throw cannot(file.errorString());
}

void TPicture::Assign(const TPicture* source)
{
    if (!source) {
        Replace(TGraphicKind::None, QImage());
        return;
    }
    m_transparent = source->m_transparent;
    Replace(source->m_kind, source->m_image);
}

void TPicture::SetGraphic(TGraphicKind kind, const QImage& image)
{
    Replace(kind, kind == TGraphicKind::None ? QImage() : image);
}

const QImage& TPicture::DrawImage() const
{
    if (m_drawImageValid)
        return m_drawImage;
    m_drawImageValid = true;
    if (m_image.isNull()) {
        m_drawImage = QImage();
        return m_drawImage;
    }
    const bool keyed = m_kind == TGraphicKind::Bitmap && m_transparent;
    if (!keyed) {
        m_drawImage = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return m_drawImage;
    }
    // The colour of the bottom-left pixel is left out wherever it occurs, in
    // one pass from opaque 32-bit pixels to premultiplied ones.
    const QImage source = m_image.convertToFormat(QImage::Format_RGB32);
    m_drawImage = QImage(source.size(), QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    const QRgb key = source.pixel(0, height - 1);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(m_drawImage.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = in[x] == key ? 0 : in[x];
    }
    return m_drawImage;
}

void TPicture::Replace(TGraphicKind kind, QImage image)
{
    m_kind = kind;
    m_image = std::move(image);
    m_drawImageValid = false;
    if (OnChange)
        OnChange();
}

void TPicture::Progress(TProgressStage stage, int percent, bool redrawNow)
{
    if (OnProgress)
        OnProgress(stage, percent, redrawNow, QRect(0, 0, Width(), Height()), QString());
}

} // namespace platform
