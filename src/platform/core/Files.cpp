#include "Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString ResolveFileCase(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() || path.isEmpty())
        return path;
    const QString name = info.fileName();
    QDir folder = info.dir();
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                 QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return ExtractFilePath(path) + entry;
    }
    return path;
}

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString notRegular(mode_t mode)
{
    return S_ISDIR(mode) ? reason(EISDIR) : QStringLiteral("Not a regular file");
}

} // namespace

QString OpenRegularFile(QFile& file, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // A look before opening keeps devices from being opened at all; the
    // check on the open descriptor catches an entry swapped in between.
    // O_NONBLOCK makes opening a pipe return at once instead of waiting.
    struct stat before;
    if (::stat(name.constData(), &before) != 0)
        return reason(errno);
    if (!S_ISREG(before.st_mode))
        return notRegular(before.st_mode);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return reason(errno);
    struct stat opened;
    const bool known = ::fstat(fd, &opened) == 0;
    if (!known || !S_ISREG(opened.st_mode)) {
        const QString why = known ? notRegular(opened.st_mode) : reason(errno);
        ::close(fd);
        return why;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return QString();
}

bool FileExists(const QString& path)
{
    const QFileInfo info(ResolveFileCase(path));
    return info.exists() && !info.isDir();
}

bool DirectoryExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString RegularFileRefusal(const QString& path)
{
    QFile file;
    return OpenRegularFile(file, path);
}

bool PlainDirectoryExists(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isDir() && !info.isSymLink();
}

bool ForceDirectories(const QString& path)
{
    return !path.isEmpty() && QDir().mkpath(path);
}

bool CreateDir(const QString& path)
{
    return !path.isEmpty() && QDir().mkdir(path);
}

bool CopyFile(const QString& from, const QString& to, bool failIfExists)
{
    const QString source = ResolveFileCase(from);
    const QString target = ResolveFileCase(to);
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile())
        return false;
    const QFileInfo targetInfo(target);
    if (targetInfo.exists()) {
        if (failIfExists || targetInfo.isDir())
            return false;
        if (targetInfo.canonicalFilePath() == sourceInfo.canonicalFilePath())
            return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Written to a temporary file and renamed over the target, so a failed
    // copy leaves the old file whole. Unbuffered, so that a short write (a
    // full disk) shows in write()'s count: a buffered QSaveFile commits a
    // cut-off file without an error.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return false;
    }
    return out.commit();
}

QString AbsolutePath(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    if (QFileInfo(path).isDir())
        return QStringLiteral("Is a directory");
    // Unbuffered, so that a short write shows in write()'s count.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return out.errorString();
    if (out.write(bytes) != bytes.size()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        return reason.isEmpty() ? QStringLiteral("The disk is full") : reason;
    }
    if (!out.commit())
        return out.errorString();
    return {};
}

QString ExtractFilePath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace platform
