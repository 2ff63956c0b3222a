/*
 * Writes a SkinDesign out as a skin folder: bitmaps at normal and double size, click sounds and
 * the coord.ini text. writeSkin is the driver; it has the faces and sounds made elsewhere and
 * passes them through writeImage and writeFile, where the files are saved. Failures are raised as
 * std::runtime_error through fail. A file is replaced whole or not at all, but the folder is not:
 * after an error, files already written stay.
 */
#include "SkinWriter.h"

#include "ButtonFaces.h"
#include "ClickSound.h"
#include "FormFace.h"

#include <skin/SkinFormat.h>

#include <QBuffer>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>

#include <stdexcept>

namespace skinmaker {

namespace {

// Gives the "red,green,blue" form that coord.ini uses, such as 222,227,234; alpha is dropped.
QString colour(QColor c)
{
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

} // namespace

QString coordIni(const SkinDesign& s)
{
    namespace f = skinformat;
    QString text;
    QTextStream out(&text);
    const auto layout = [&out](const f::LayoutSection& section, QRect r, const ControlColors& c) {
        const f::GeometryKeys& keys = f::kLayoutKeys;
        out << "\n[" << section.name << "]\n"
            << keys.left << "=" << r.left() << "\n" << keys.top << "=" << r.top() << "\n";
        // Sections that are not sized get no width and height lines.
        if (section.sized)
            out << keys.width << "=" << r.width() << "\n" << keys.height << "=" << r.height() << "\n";
        out << f::kBackColor << "=" << colour(c.back) << "\n" << f::kTextColor << "=" << colour(c.text) << "\n";
    };
    out << "; Glyphora skin \"" << s.name << "\".\n"
        << "; Places are pixels in the window; colours are red,green,blue from 0 to 255.\n";
    out << "\n[" << f::kAuthorSection << "]\n"
        << f::kSkinArtist << "=" << s.artist << "\n"
        << f::kArtistEmail << "=" << s.email << "\n"
        << f::kArtistWeb << "=" << s.web << "\n";
    layout(f::kFontList, s.fontList, s.fontListColors);
    // A skin only places this panel. QSize() is -1 by -1, so this relies on the section not being
    // marked as sized.
    layout(f::kSettingForFont, QRect(s.settings, QSize()), s.settingsColors);
    layout(f::kMemoText, s.memo, s.memoColors);
    for (const ButtonDesign& b : s.buttons)
        out << "\n" << placeSection(b.name, QRect(b.pos, b.size));
    // The stream still exists at this point, so it is flushed before its string is returned.
    out.flush();
    return text;
}

QString placeSection(const QString& name, QRect bounds)
{
    const skinformat::GeometryKeys& keys = skinformat::kComponentKeys;
    QString text;
    // The temporary stream ends with this statement, so the text is complete when it is returned.
    QTextStream(&text) << "[" << name << "]\n"
                       << keys.left << "=" << bounds.x() << "\n" << keys.top << "=" << bounds.y() << "\n"
                       << keys.width << "=" << bounds.width() << "\n" << keys.height << "=" << bounds.height()
                       << "\n";
    return text;
}

void writeButtonFaces(const QString& folder, const QString& name, const ButtonFaces& faces, const QString& suffix)
{
    using skinformat::Face;
    const auto file = [&](Face face) {
        const QString normal = skinformat::FaceFile(folder, face, name);
        // Only whether the suffix is empty counts here; HiResFile makes the actual name.
        return suffix.isEmpty() ? normal : skinformat::HiResFile(normal);
    };
    // RGB32 images are written as 24-bit BMP files.
    writeImage(file(Face::Mask), faces.normal, "BMP");
    writeImage(file(Face::Pressed), faces.pressed, "BMP");
    writeImage(file(Face::Over), faces.over, "BMP");
    writeImage(file(Face::Disabled), faces.disabled, "BMP");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file, and commit() puts it in place. If a step fails, the
    // later ones are skipped and an existing file keeps its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

void writeImage(const QString& path, const QImage& image, const char* format)
{
    // The picture is encoded in memory first, so a failed encoding does not touch the target file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        fail(QStringLiteral("cannot encode %1").arg(path));
    writeFile(path, bytes);
}

void writeSkin(const SkinDesign& s, const FontFiles& fonts, const QString& folder)
{
    // mkpath also succeeds if the folder already exists, so a skin can be written over an earlier
    // one.
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot create folder %1").arg(folder));
    // RGB32 images are written as 24-bit BMP files.
    using skinformat::Face;
    using skinformat::FaceFile;
    const QString form = FaceFile(folder, Face::Mask, QLatin1String(skinformat::kMainForm));
    writeImage(form, drawFormFace(s, fonts), "BMP");
    // The @2x bitmaps, crisp on screens of two device pixels per pixel.
    writeImage(skinformat::HiResFile(form), drawFormFace(s, fonts, 2), "BMP");
    // Each button yields four faces in two sizes and one sound, nine files. With three buttons,
    // two form bitmaps and coord.ini, a skin has 30 files.
    for (const ButtonDesign& b : s.buttons) {
        writeButtonFaces(folder, b.name, drawButtonFaces(s, b));
        writeButtonFaces(folder, b.name, drawButtonFaces(s, b, 2), QLatin1String(skinformat::kHiResSuffix));
        writeFile(skinformat::SoundFile(folder, b.name), clickWav(s.sound, b.pitch));
    }
    writeFile(skinformat::CoordIniFile(folder), coordIni(s).toUtf8());
}

} // namespace skinmaker
