#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// A variation axis of a variable font: its tag ("wght"), its name and range.
struct FontAxis {
    QString tag;
    QString name;
    double minimum = 0;
    double defaultValue = 0;
    double maximum = 0;
};

// A named instance of a variable font: its style name and its place on the axes.
struct FontInstance {
    QString name;
    QList<double> coordinates;
};

// How many of a face's characters belong to one script ("Latin", "Greek").
struct ScriptCount {
    QString script;
    int characters = 0;
};

// What one face of a font file says of itself in its own tables. Texts it
// lacks are empty; a text that cannot be decoded shows U+FFFD where it breaks.
struct FaceFacts {
    int index = 0; // the face's index in its file
    QString family;
    QString style;
    QString postScriptName;
    QString format; // "TrueType", "CFF", "Type 1", "PCF", ...
    QString version;
    qint64 revision = 0; // the head table's font revision (16.16 fixed), 0 without one
    QString designer;
    QString manufacturer;
    QString copyright;
    QString licence;
    QString licenceUrl;
    QString description;
    QString designerUrl;
    QString vendorUrl;
    int glyphs = 0;
    std::vector<ScriptCount> scripts; // most characters first
    QStringList features;             // OpenType layout feature tags, sorted, each once
    std::vector<FontAxis> axes;
    std::vector<FontInstance> instances;
};

// A font file's faces, or why it could not be read.
struct FontFileFacts {
    QString path;
    QString error;  // empty when the font engine opened the file
    int faceCount = 0;  // the faces the file says it has
    std::vector<FaceFacts> faces; // those read (at most kMaxFaces)
};

// Reads the facts of font files through FreeType and HarfBuzz, the engines
// Qt draws with. The file is read into memory once and never mapped, so a file
// changed while it is read cannot bring the program down.
class FontFacts {
public:
    // Larger files are refused unread; more faces are counted but not read.
    static constexpr qint64 kMaxFileSize = 256 * 1024 * 1024;
    static constexpr int kMaxFaces = 1024;

    // The faces of the file at `path`; only those of `indices` when it is
    // not empty. Only a regular file is opened: a pipe, a device or a folder
    // is refused without being read or waited on.
    static FontFileFacts ReadFile(const QString& path, const QList<int>& indices = {});

    // The same for a font file's bytes. With `namesOnly`, each face gives its
    // family, style, PostScript name, format, glyph count and revision only
    // (what installing compares), and the rest stays empty.
    static FontFileFacts ReadData(const QByteArray& data, const QList<int>& indices = {}, bool namesOnly = false);

    // The bytes of a font file, read whole when it is a regular file of at
    // most kMaxFileSize bytes; else `error` says why, in the program's words.
    static QByteArray ReadBytes(const QString& path, QString& error);
};

} // namespace platform
