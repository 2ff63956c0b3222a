#pragma once

#include "FontFacts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// What installing a font file would do.
enum class FontVerdict {
    New,       // none of its faces is installed: install it
    Duplicate, // every face is installed in the same version: skip it
    Newer,     // a face is installed in an older version: ask first
    Older,     // a face is installed in a newer version: skip it
    Refused,   // not a font file the font engine reads whole: skip it
};

// A file offered for installing, read whole and checked. The bytes checked
// are the bytes installed: a file changed after the check changes nothing.
struct FontCandidate {
    QString source;   // the path it was offered under
    QString name;     // the file name it gets in the font folder
    QByteArray data;
    std::vector<FaceFacts> faces;
    FontVerdict verdict = FontVerdict::Refused;
    QString reason;        // why refused, or which version is installed
    QString installedPath; // the installed file of a face of the same name
};

// Installs font files into the user's own font folder and takes them out again.
class FontInstaller {
public:
    // $XDG_DATA_HOME/fonts (~/.local/share/fonts), whether it exists or not.
    static QString UserFontFolder();

    // The font file names offered: .ttf, .otf, .ttc, .otc, .pfb, .pfa, .woff2 (any case).
    static bool IsFontFileName(const QString& name);
    static QStringList FontFilePatterns();

    // Reads and checks one file: a regular font file of a sane size whose
    // every face the font engine opens, compared by PostScript name and
    // revision with the installed faces and with a file of the same name and
    // bytes in the user's font folder. Never opens a pipe or a device.
    static FontCandidate Check(const QString& path);

    // Writes the checked bytes under a temporary name in the user's font
    // folder (made when missing), then renames them to the candidate's name
    // in one step; a different file of that name stays, and the new one gets
    // a free name beside it. With `replace`, an older installed file of the
    // same face in the user's folder is replaced instead. The installed path,
    // or empty with `error` saying why.
    static QString Install(const FontCandidate& candidate, bool replace, QString& error);
    // Puts what Install wrote on the disk, once after a batch of files
    // rather than once per file.
    static void Flush();

    // True when `path` lies in the user's font folder.
    static bool InUserFolder(const QString& path);

    // Moves the files to the desktop's trash; the files that could not be
    // moved, each with the reason after ": ".
    static QStringList MoveToTrash(const QStringList& paths);
};

} // namespace platform
