/*
 * Decides whether a font file can be installed and how it compares with the installed fonts, then
 * puts it in the user's font folder. Check reads the bytes once, has each face opened and stores
 * bytes, faces and verdict in a candidate; Install writes those same bytes, so later changes to
 * the source file do not matter. Install does not look at the verdict: the caller decides, and
 * says whether an older file is replaced. Flush is a separate step, so one call can follow several
 * installs.
 */
#include "FontInstaller.h"

#include "Fonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Both the name test and the file patterns are made from this list, so a new ending is added only
// here.
const char* const kFontEndings[] = {".ttf", ".otf", ".ttc", ".otc", ".pfb", ".pfa", ".woff2"};

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString versionText(const FaceFacts& face)
{
    // Check reads names only, which leaves `version` empty, so its candidates show the revision:
    // 98304 / 65536 gives "revision 1.500".
    return face.version.isEmpty() ? QStringLiteral("revision %1").arg(double(face.revision) / 65536.0, 0, 'f', 3)
                                  : face.version;
}

// Compares the faces with the installed ones of the same PostScript names.
void judge(FontCandidate& c)
{
    int duplicates = 0;
    for (const FaceFacts& face : c.faces) {
        if (face.postScriptName.isEmpty())
            continue;
        for (const InstalledFace& installed : Fonts::FacesNamed(face.postScriptName)) {
            if (installed.path.isEmpty())
                continue;
            // Also kept when the revisions are equal; with several matching faces the last one
            // compared stays. Install takes this path as the file to replace.
            c.installedPath = installed.path;
            if (installed.revision == face.revision) {
                ++duplicates;
            } else if (face.revision > installed.revision) {
                // The first face whose revision differs settles the verdict for the whole file;
                // later faces are not compared.
                c.verdict = FontVerdict::Newer;
                c.reason = QStringLiteral("%1 is installed in an older version; this is %2")
                               .arg(face.postScriptName, versionText(face));
                return;
            } else {
                c.verdict = FontVerdict::Older;
                c.reason = QStringLiteral("%1 is installed in a newer version than %2")
                               .arg(face.postScriptName, versionText(face));
                return;
            }
            // Only the first installed face that has a path is compared.
            break;
        }
    }
    // Every face must be installed in the same revision. A collection of two with one match is
    // New, and so is one with a face that has no PostScript name.
    if (duplicates > 0 && duplicates == int(c.faces.size())) {
        c.verdict = FontVerdict::Duplicate;
        c.reason = QStringLiteral("already installed (%1)").arg(versionText(c.faces.front()));
        return;
    }
    c.verdict = FontVerdict::New;
}

bool sameBytes(const QString& path, const QByteArray& data)
{
    QString error;
    const QByteArray there = FontFacts::ReadBytes(path, error);
    // A file that cannot be read counts as different, so Check goes on to compare the faces.
    return error.isEmpty() && there == data;
}

// Makes the folder and its parents; a file in the way is an error.
QString makeFolder(const QString& folder)
{
    QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return QStringLiteral("The font folder %1 is not a folder").arg(folder);
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        return QStringLiteral("The font folder %1 cannot be made").arg(folder);
    return {};
}

// A name in the folder that no file has: "name.ttf", then "name-2.ttf", ...
QString freeName(const QString& folder, const QString& name)
{
    // Only the last dot splits the name: "a.b.ttf" gives "a.b" and ".ttf", then "a.b-2.ttf". A dot
    // in first place starts no ending.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ending = dot > 0 ? name.mid(dot) : QString();
    QString candidate = name;
    // exists() follows links and is false for one whose target is gone, so links are asked for
    // separately; the name is taken all the same.
    for (int n = 2; QFileInfo::exists(folder + u'/' + candidate) || QFileInfo(folder + u'/' + candidate).isSymLink(); ++n)
        candidate = QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(ending);
    return candidate;
}

} // namespace

QString FontInstaller::UserFontFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/fonts");
}

bool FontInstaller::IsFontFileName(const QString& name)
{
    // Goes by the name alone and ignores case, so "Sans.TTF" passes; the contents are tested in
    // Check.
    for (const char* ending : kFontEndings)
        if (name.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList FontInstaller::FontFilePatterns()
{
    QStringList patterns;
    for (const char* ending : kFontEndings)
        patterns << u'*' + QLatin1String(ending);
    return patterns;
}

FontCandidate FontInstaller::Check(const QString& path)
{
    FontCandidate c;
    c.source = path;
    c.name = path.section(u'/', -1);
    // 1. The name: valid UTF-8 (undecodable bytes show as U+FFFD), a font file's ending.
    if (c.name.contains(QChar::ReplacementCharacter)) {
        c.reason = QStringLiteral("its name is not valid UTF-8");
        return c;
    }
    if (!IsFontFileName(c.name) || c.name.startsWith(u'.')) {
        c.reason = QStringLiteral("it is not a font file (%1)").arg(FontFilePatterns().join(u' '));
        return c;
    }
    // 2. The bytes: a regular file of a sane size, read once.
    QString error;
    c.data = FontFacts::ReadBytes(path, error);
    if (!error.isEmpty()) {
        // The reason continues a sentence, so "The file is empty" becomes "the file is empty".
        c.reason = error.left(1).toLower() + error.mid(1);
        c.data.clear();
        return c;
    }
    // 3. The font engine opens every face.
    FontFileFacts facts = FontFacts::ReadData(c.data, {}, true);
    // Asked first, because ReadData stops at kMaxFaces: a file with 1025 faces would otherwise be
    // reported as unreadable for its missing face.
    if (facts.faceCount > FontFacts::kMaxFaces) {
        c.reason = QStringLiteral("it has more than %1 faces").arg(FontFacts::kMaxFaces);
    } else if (!facts.error.isEmpty() || facts.faces.empty() || int(facts.faces.size()) != facts.faceCount) {
        c.reason = QStringLiteral("the font engine cannot read it");
    }
    // A refused candidate gives up its bytes, which can be as many as 256 MB.
    if (!c.reason.isEmpty()) {
        c.data.clear();
        return c;
    }
    c.faces = std::move(facts.faces);
    // 4. Installed already: the same bytes under its name, or the same faces.
    const QString there = UserFontFolder() + u'/' + c.name;
    if (QFileInfo(there).isFile() && sameBytes(there, c.data)) {
        c.verdict = FontVerdict::Duplicate;
        c.reason = QStringLiteral("already installed");
        c.installedPath = there;
        return c;
    }
    judge(c);
    return c;
}

QString FontInstaller::Install(const FontCandidate& candidate, bool replace, QString& error)
{
    const QString folder = UserFontFolder();
    error = makeFolder(folder);
    if (!error.isEmpty())
        return {};
    // Written in the target folder itself, so the final rename stays on one file system and the
    // font appears there complete. The name has no font ending, and mkstemp fills in the six X's
    // in this buffer.
    QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.glyphora-install-XXXXXX"));
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = QStringLiteral("Cannot write in the font folder %1: %2").arg(folder, systemReason(errno));
        return {};
    }
    ::fchmod(fd, 0644);
    qsizetype done = 0;
    // write may take fewer bytes than asked, so it continues from where it stopped.
    while (done < candidate.data.size()) {
        const ssize_t n = ::write(fd, candidate.data.constData() + done, size_t(candidate.data.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    // Taken before close, which may change errno.
    const int writeError = done == candidate.data.size() ? 0 : (errno ? errno : EIO);
    ::close(fd);
    if (writeError != 0) {
        ::unlink(temporary.constData());
        error = QStringLiteral("Cannot write in the font folder %1: %2").arg(folder, systemReason(writeError));
        return {};
    }
    // Replace the older file only when it is the user's own; otherwise a
    // name no file has, and never over an existing file.
    const bool over = replace && !candidate.installedPath.isEmpty() && InUserFolder(candidate.installedPath);
    // A replaced file keeps its own path, even when the candidate has another name.
    const QString target = over ? candidate.installedPath : folder + u'/' + freeName(folder, candidate.name);
    const QByteArray to = QFile::encodeName(target);
    // A file that takes the free name after freeName looked makes renameat2 fail instead of being
    // overwritten. A plain rename swaps the older file in one step.
    const int moved = over ? ::rename(temporary.constData(), to.constData())
                           : ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (moved != 0) {
        // Kept before unlink, which may change errno.
        const int why = errno;
        ::unlink(temporary.constData());
        error = QStringLiteral("Cannot install %1 in %2: %3").arg(candidate.name, folder, systemReason(why));
        return {};
    }
    return target;
}

void FontInstaller::Flush()
{
    // syncfs writes out the whole file system that holds the folder, which covers both the new
    // files and their names. If the folder cannot be opened, nothing happens.
    const int fd = ::open(QFile::encodeName(UserFontFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

bool FontInstaller::InUserFolder(const QString& path)
{
    // The closing slash keeps out neighbours that share the beginning: "fonts-old/a.ttf" is not
    // inside "fonts". Both paths are cleaned so that ".." and double slashes do not upset the
    // comparison.
    const QString folder = QDir::cleanPath(UserFontFolder()) + u'/';
    return QDir::cleanPath(path).startsWith(folder);
}

QStringList FontInstaller::MoveToTrash(const QStringList& paths)
{
    QStringList failed;
    // A failure does not stop the rest. The result has one "path: reason" for each file left in
    // place and is empty when all were moved.
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.moveToTrash())
            failed << path + QStringLiteral(": ") + file.errorString();
    }
    return failed;
}

} // namespace platform
