#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What an archive may unpack to; beyond any of these it is refused whole.
struct ArchiveLimits {
    qint64 maxTotalBytes = 64 * 1024 * 1024; // all members together, as unpacked
    qint64 maxMemberBytes = 64 * 1024 * 1024;
    int maxMembers = 2000;
    // Unpacked bytes per archive byte, above a first megabyte: a bomb unpacks
    // to thousands of times its size, real archives to a few times.
    int maxRatio = 100;
};

// The outcome of an unpacking: the new folder holding the members, or why
// nothing was unpacked (and nothing is left behind).
struct UnpackedArchive {
    QString folder;    // absolute; empty on failure
    QStringList files; // the regular members, relative to `folder`, in archive order
    QString error;     // in the program's words, naming the member when one is at fault
};

// Reads downloaded archives (.zip, .tar, .tar.gz, .tgz, .tar.xz, .tar.bz2)
// with libarchive, trusting nothing in them: every member must be a regular
// file or a folder whose name is valid UTF-8, relative, without "." or ".."
// parts; links, devices, FIFOs and sockets refuse the archive; sizes and
// counts are bounded as the members are written, whatever their headers say.
// The members go into a new temporary folder, which the caller renames into
// place in one step (MoveIntoPlace) or removes.
class SafeArchive {
public:
    // True when the name ends as one of the archive kinds above (any case).
    static bool IsArchiveName(const QString& name);

    // Unpacks `archive` into a new folder made inside `parent` (the system's
    // temporary folder when empty).
    static UnpackedArchive Unpack(const QString& archive, const QString& parent, const ArchiveLimits& limits = {});

    // Renames the unpacked folder to `target` in one step; false (and
    // `error` says why) when `target` exists or cannot be made there.
    static bool MoveIntoPlace(const QString& folder, const QString& target, QString& error);

    // Removes an unpacked folder and everything in it.
    static void Remove(const QString& folder);
};

} // namespace platform
