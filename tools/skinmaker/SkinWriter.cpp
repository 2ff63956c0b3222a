#include "SkinWriter.h"

#include "ButtonFaces.h"
#include "ClickSound.h"
#include "FormFace.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>

#include <stdexcept>

namespace skinmaker {

namespace {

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
    QString text;
    QTextStream out(&text);
    out << "; Glyphora skin \"" << s.name << "\".\n"
        << "; Places are pixels in the window; colours are red,green,blue from 0 to 255.\n";
    out << "\n[Main]\n"
        << "SkinArtist=" << s.artist << "\n"
        << "ArtistEmail=" << s.email << "\n"
        << "ArtistWeb=" << s.web << "\n";
    out << "\n[FontList]\n"
        << "Left=" << s.fontList.left() << "\nTop=" << s.fontList.top() << "\n"
        << "Width=" << s.fontList.width() << "\nHeight=" << s.fontList.height() << "\n"
        << "BackColor=" << colour(s.fontListColors.back) << "\n"
        << "TextColor=" << colour(s.fontListColors.text) << "\n";
    out << "\n[SettingForFont]\n"
        << "Left=" << s.settings.x() << "\nTop=" << s.settings.y() << "\n"
        << "BackColor=" << colour(s.settingsColors.back) << "\n"
        << "TextColor=" << colour(s.settingsColors.text) << "\n";
    out << "\n[MemoText]\n"
        << "Left=" << s.memo.left() << "\nTop=" << s.memo.top() << "\n"
        << "Width=" << s.memo.width() << "\nHeight=" << s.memo.height() << "\n"
        << "BackColor=" << colour(s.memoColors.back) << "\n"
        << "TextColor=" << colour(s.memoColors.text) << "\n";
    for (const ButtonDesign& b : s.buttons) {
        out << "\n[" << b.name << "]\n"
            << "left=" << b.pos.x() << "\ntop=" << b.pos.y() << "\n"
            << "width=" << b.size.width() << "\nheight=" << b.size.height() << "\n";
    }
    out.flush();
    return text;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

void writeImage(const QString& path, const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        fail(QStringLiteral("cannot encode %1").arg(path));
    writeFile(path, bytes);
}

void writeSkin(const SkinDesign& s, const FontFiles& fonts, const QString& folder)
{
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot create folder %1").arg(folder));
    const QDir dir(folder);
    // RGB32 images are written as 24-bit BMP files.
    writeImage(dir.filePath(QStringLiteral("mask_MainForm.bmp")), drawFormFace(s, fonts), "BMP");
    for (const ButtonDesign& b : s.buttons) {
        const ButtonFaces faces = drawButtonFaces(s, b);
        writeImage(dir.filePath("mask_" + b.name + ".bmp"), faces.normal, "BMP");
        writeImage(dir.filePath("pressedBmp_" + b.name + ".bmp"), faces.pressed, "BMP");
        writeImage(dir.filePath("overBmp_" + b.name + ".bmp"), faces.over, "BMP");
        writeImage(dir.filePath("disabledBmp_" + b.name + ".bmp"), faces.disabled, "BMP");
        writeFile(dir.filePath(b.name + ".wav"), clickWav(s.sound, b.pitch));
    }
    writeFile(dir.filePath(QStringLiteral("coord.ini")), coordIni(s).toUtf8());
}

} // namespace skinmaker
