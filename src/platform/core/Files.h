#pragma once

#include <QFile>
#include <QString>

namespace platform {

// File names inside a folder are matched without regard to case, since skins
// come from systems whose file names ignore it. The folder part of a path is
// taken as spelt.

// The path of the existing entry whose name matches the last component of
// `path` without regard to case: `path` itself when it exists as spelt or when
// nothing matches.
QString ResolveFileCase(const QString& path);

// Opens `path` (taken as spelt) for reading when it is a regular file,
// symbolic links followed. Anything else (a folder, a pipe, a device, a
// socket) is refused without being read or waited on: a pipe would hold the
// reader until a writer comes, a device never ends. On failure `file` stays
// closed and the result is the reason in the system's words ("No such file
// or directory", "Is a directory", "Not a regular file"); empty on success.
QString OpenRegularFile(QFile& file, const QString& path);
// OpenRegularFile's verdict without keeping the file open: empty when it is
// a regular file that can be read, else the reason.
QString RegularFileRefusal(const QString& path);

// A file (not a folder) exists under that name, matched as above.
bool FileExists(const QString& path);
// A folder exists at the path as spelt.
bool DirectoryExists(const QString& path);
// A folder that is not a symbolic link (nor reached through one at its last step).
bool PlainDirectoryExists(const QString& path);
// Creates one folder level; false when it cannot be made.
bool CreateDir(const QString& path);
// Creates the folder and every missing folder above it; true when it exists afterwards.
bool ForceDirectories(const QString& path);
// Copies `from` to `to`, replacing `to` unless failIfExists; false on failure
// and when both name the same file. The copy is written whole or not at all.
bool CopyFile(const QString& from, const QString& to, bool failIfExists);
// `path` made absolute against the current folder, without resolving links.
QString AbsolutePath(const QString& path);
// Writes `bytes` as the whole of `path`, replacing it: a temporary file
// beside it is renamed over it, so a failure leaves the old file (or none).
// The reason in the system's words on failure; empty on success.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);
// The path up to and including its last "/" (empty when there is none).
QString ExtractFilePath(const QString& path);

} // namespace platform
