/*
 * Unpacks an archive through libarchive into a fresh temporary folder and refuses it whole at the
 * first member that breaks a rule. Unpack opens the source, makes the folder, then hands each
 * header to one Unpacker, which checks name and kind, makes the parent folders and writes the
 * data. Errors travel as strings: an empty QString means go on, other text stops the loop. The
 * Unpacker's totals run on from member to member, so one instance serves one archive. After a
 * success the folder is the caller's, to pass to MoveIntoPlace or Remove.
 */
#include "SafeArchive.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Up to this many unpacked bytes the ratio is not looked at. Once past it, the whole total is
// divided, not just the excess.
constexpr qint64 kRatioFloor = 1024 * 1024;
constexpr int kMaxDepth = 32;
constexpr int kMaxNameBytes = 1024;

struct ArchiveDone {
    void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ArchiveDone>;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The decoder converts lazily, when its result becomes a QString, so `text` must be built before
// hasError means anything. Stateless makes a sequence cut off at the end an error instead of a
// remainder kept for a next call.
bool validUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

// The member's path split into its parts, or why it may not be unpacked.
QString checkName(const QByteArray& raw, QStringList& parts)
{
    if (raw.isEmpty())
        return QStringLiteral("a member has no name");
    if (raw.size() > kMaxNameBytes)
        return QStringLiteral("a member's name is too long");
    // Must come before fromUtf8, which puts replacement characters in place of bad bytes and could
    // make two different raw names equal.
    if (!validUtf8(raw) || raw.contains('\0'))
        return QStringLiteral("a member's name is not valid UTF-8");
    const QString name = QString::fromUtf8(raw);
    if (name.startsWith(u'/'))
        return QStringLiteral("the member \u201C%1\u201D has an absolute path").arg(name);
    if (name.contains(u'\\'))
        return QStringLiteral("the member \u201C%1\u201D has a backslash in its name").arg(name);
    // Doubled and trailing slashes vanish here: "a//b/" gives {"a", "b"}. Member joins these parts
    // again, so the path written is the one checked, not the raw name.
    parts = name.split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts)
        if (part == u"." || part == u"..")
            return QStringLiteral("the member \u201C%1\u201D points outside the archive's folder").arg(name);
    if (parts.isEmpty())
        return QStringLiteral("a member has no name");
    if (parts.size() > kMaxDepth)
        return QStringLiteral("the member \u201C%1\u201D lies too deep").arg(name);
    return {};
}

class Unpacker {
public:
    Unpacker(const QString& folder, const ArchiveLimits& limits, qint64 archiveBytes)
        : m_folder(folder), m_limits(limits), m_archiveBytes(archiveBytes)
    {
    }

    // One member: its kind and name checked, then written.
    QString Member(archive* reader, archive_entry* entry, QStringList& files)
    {
        // Folders use up the allowance too. With a limit of 2000 the 2001st member refuses the
        // archive.
        if (++m_members > m_limits.maxMembers)
            return QStringLiteral("it has more than %1 members").arg(m_limits.maxMembers);
        const char* pathname = archive_entry_pathname(entry);
        QStringList parts;
        QString error = checkName(QByteArray(pathname ? pathname : ""), parts);
        if (!error.isEmpty())
            return error;
        const QString relative = parts.join(u'/');
        const mode_t type = archive_entry_filetype(entry);
        // A hard link can carry the type of a regular file, so the link fields are asked as well
        // as the type.
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry) || (type != AE_IFREG && type != AE_IFDIR))
            return QStringLiteral("the member \u201C%1\u201D is not a plain file or folder (a link, device or pipe)")
                .arg(relative);
        if (type == AE_IFDIR)
            return MakeFolders(parts, parts.size());
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > m_limits.maxMemberBytes)
            return TooLarge(relative);
        error = MakeFolders(parts, parts.size() - 1);
        if (!error.isEmpty())
            return error;
        error = WriteFile(reader, relative);
        if (error.isEmpty())
            files.append(relative);
        return error;
    }

private:
    QString TooLarge(const QString& relative) const
    {
        return QStringLiteral("the member \u201C%1\u201D is larger than %2 MB")
            .arg(relative)
            .arg(m_limits.maxMemberBytes / (1024 * 1024));
    }

    // Makes the first `count` parts one level at a time: for a file "a/b/c.txt" the count is 2,
    // giving "a" and "a/b". Folders already there are kept, so members may share them and an
    // archive need not list them. lstat does not follow links, so a link in the way does not pass
    // as a folder.
    QString MakeFolders(const QStringList& parts, qsizetype count) const
    {
        QString path = m_folder;
        for (qsizetype i = 0; i < count; ++i) {
            path += u'/' + parts[i];
            const QByteArray name = QFile::encodeName(path);
            struct stat st;
            if (::lstat(name.constData(), &st) == 0) {
                if (!S_ISDIR(st.st_mode))
                    return QStringLiteral("the member \u201C%1\u201D is both a file and a folder").arg(parts.join(u'/'));
                continue;
            }
            if (::mkdir(name.constData(), 0755) != 0)
                return QStringLiteral("cannot make a folder for it: %1").arg(systemReason(errno));
        }
        return {};
    }

    // Writes the member's data, counting what really comes, not what its
    // header says.
    QString WriteFile(archive* reader, const QString& relative)
    {
        const QByteArray name = QFile::encodeName(m_folder + u'/' + relative);
        // O_EXCL makes this fail with EEXIST when the name is taken, so a later member cannot
        // overwrite an earlier one.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return errno == EEXIST ? QStringLiteral("the member \u201C%1\u201D comes twice").arg(relative)
                                   : QStringLiteral("cannot unpack it: %1").arg(systemReason(errno));
        QString error;
        qint64 written = 0;
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            const int status = archive_read_data_block(reader, &block, &size, &offset);
            if (status == ARCHIVE_EOF)
                break;
            // libarchive's codes sink as trouble grows (OK 0, WARN -20, FAILED -25, FATAL -30), so
            // a block that comes with a warning is still used.
            if (status < ARCHIVE_WARN) {
                error = QStringLiteral("it is damaged (%1)").arg(QString::fromUtf8(archive_error_string(reader)));
                break;
            }
            // Sparse members jump ahead: what counts is how far the file reaches.
            const qint64 reach = qint64(offset) + qint64(size);
            // Only growth past the furthest point so far is added, holes included: with `written`
            // at 1024, a block of 512 bytes at offset 4096 reaches 4608 and adds 3584. The limits
            // below come before pwrite, so a block that breaks one is not written.
            m_total += std::max<qint64>(reach - written, 0);
            if (reach > m_limits.maxMemberBytes) {
                error = TooLarge(relative);
                break;
            }
            if (m_total > m_limits.maxTotalBytes) {
                error = QStringLiteral("it unpacks to more than %1 MB").arg(m_limits.maxTotalBytes / (1024 * 1024));
                break;
            }
            // Integer division drops the fraction: for an archive of 20000 bytes and a ratio of
            // 100, a total of 2019999 gives 100 and goes on, while 2020000 gives 101 and is
            // refused. The max avoids dividing by zero for an empty archive.
            if (m_total > kRatioFloor && m_total / std::max<qint64>(m_archiveBytes, 1) > m_limits.maxRatio) {
                error = QStringLiteral("it unpacks to more than %1 times its size").arg(m_limits.maxRatio);
                break;
            }
            if (::pwrite(fd, block, size, off_t(offset)) != ssize_t(size)) {
                error = QStringLiteral("cannot unpack it: %1").arg(systemReason(errno));
                break;
            }
            written = std::max(written, reach);
        }
        // A zero-length block at the end of a sparse member raises `written` without pwrite making
        // the file longer; this sets the length to match.
        if (error.isEmpty() && ::ftruncate(fd, off_t(written)) != 0)
            error = QStringLiteral("cannot unpack it: %1").arg(systemReason(errno));
        ::close(fd);
        return error;
    }

    QString m_folder;
    ArchiveLimits m_limits;
    qint64 m_archiveBytes = 0;
    qint64 m_total = 0;
    int m_members = 0;
};

} // namespace

// Judges the name alone; Unpack does not call it and lets libarchive recognise the content.
// "notes.gz" gives false, as a lone ".gz" is not listed.
bool SafeArchive::IsArchiveName(const QString& name)
{
    static const char* const endings[] = {".zip", ".tar", ".tar.gz", ".tgz", ".tar.xz", ".txz", ".tar.bz2", ".tbz2"};
    for (const char* ending : endings)
        if (name.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return true;
    return false;
}

UnpackedArchive SafeArchive::Unpack(const QString& archivePath, const QString& parent, const ArchiveLimits& limits)
{
    UnpackedArchive result;
    // Only a regular file is opened: a pipe would wait, a device never end.
    const QByteArray source = QFile::encodeName(archivePath);
    struct stat st;
    if (::stat(source.constData(), &st) != 0) {
        result.error = systemReason(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = QStringLiteral("it is not a regular file");
        return result;
    }
    const int fd = ::open(source.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = systemReason(errno);
        return result;
    }
    // The path may lead elsewhere by now than at the stat above, so the open descriptor is asked
    // again. Its size is the one the ratio is measured against.
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        result.error = QStringLiteral("it is not a regular file");
        return result;
    }

    const QString base = parent.isEmpty() ? QDir::tempPath() : parent;
    // mkdtemp overwrites the X's in this buffer, so the real name is read back from it afterwards.
    // It does not create `base`, which must exist.
    QByteArray folder = QFile::encodeName(base + QStringLiteral("/.glyphora-unpack-XXXXXX"));
    if (!::mkdtemp(folder.data())) {
        ::close(fd);
        result.error = QStringLiteral("cannot make a folder to unpack it in %1: %2").arg(base, systemReason(errno));
        return result;
    }
    const QString unpacked = QFile::decodeName(folder);

    const Reader reader(archive_read_new());
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_filter_xz(reader.get());
    archive_read_support_filter_bzip2(reader.get());
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_read_support_format_gnutar(reader.get());
    QString error;
    if (archive_read_open_fd(reader.get(), fd, 64 * 1024) != ARCHIVE_OK) {
        error = QStringLiteral("it is not an archive that can be read (%1)")
                    .arg(QString::fromUtf8(archive_error_string(reader.get())));
    } else {
        Unpacker unpacker(unpacked, limits, opened.st_size);
        archive_entry* entry = nullptr;
        for (;;) {
            const int status = archive_read_next_header(reader.get(), &entry);
            if (status == ARCHIVE_EOF)
                break;
            if (status < ARCHIVE_WARN) {
                error = QStringLiteral("it is damaged (%1)").arg(QString::fromUtf8(archive_error_string(reader.get())));
                break;
            }
            error = unpacker.Member(reader.get(), entry, result.files);
            if (!error.isEmpty())
                break;
        }
    }
    ::close(fd);
    if (error.isEmpty() && result.files.isEmpty())
        error = QStringLiteral("it holds no files");
    // Members written before the failure are on disk and in `files`, so both are cleared and an
    // error does not come with a partial result.
    if (!error.isEmpty()) {
        Remove(unpacked);
        result.files.clear();
        result.error = error;
        return result;
    }
    result.folder = unpacked;
    return result;
}

// The check and the rename are one kernel operation, so no other process can create the target in
// between, and even an empty folder there is refused. A rename does not cross file systems, so
// Unpack needs a `parent` on the target's. On failure the unpacked folder stays where it was,
// still the caller's to remove.
bool SafeArchive::MoveIntoPlace(const QString& folder, const QString& target, QString& error)
{
    const QByteArray from = QFile::encodeName(folder);
    const QByteArray to = QFile::encodeName(target);
    // renameat2 with RENAME_NOREPLACE: an existing target is never replaced.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        error = errno == EEXIST ? QStringLiteral("%1 exists already").arg(target) : systemReason(errno);
        return false;
    }
    return true;
}

// The test for an empty path matters: QDir("") stands for the working directory, whose contents
// would otherwise be deleted.
void SafeArchive::Remove(const QString& folder)
{
    // The folder holds only what Unpack wrote: files and folders, no links.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

} // namespace platform
