#include "FileLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

TFileLock::TFileLock(QString path)
    : m_path(std::move(path))
{
}

TFileLock::~TFileLock()
{
    Release();
}

TFileLock::Result TFileLock::Take(int timeoutMs)
{
    const QByteArray path = QFile::encodeName(m_path);
    const QDeadlineTimer deadline(timeoutMs);
    bool clearedOnce = false;
    for (;;) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
        if (fd < 0) {
            // A folder, a link or a device where the lock belongs: no live
            // process holds it as a lock, so it is cleared once and tried again.
            if (!clearedOnce && (errno == EISDIR || errno == ELOOP || errno == ENXIO || errno == EWOULDBLOCK)) {
                clearedOnce = true;
                if (ClearBrokenLock())
                    continue;
            }
            return Result::Failed;
        }
        struct stat opened {};
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            if (clearedOnce)
                return Result::Failed;
            clearedOnce = true;
            if (ClearBrokenLock())
                continue;
            return Result::Failed;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before may have removed the file after we opened
            // it: then this lock is on a file nobody else will find.
            struct stat named {};
            if (lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev
                && named.st_ino == opened.st_ino) {
                m_fd = fd;
                const QByteArray pid = QByteArray::number(qint64(getpid())) + '\n';
                if (ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) < 0) {
                    // The number only names us in another copy's message.
                }
                return Result::Taken;
            }
            ::close(fd);
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return Result::Failed;
        }
        char buffer[32] = {};
        const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
        ::close(fd);
        m_holder = n > 0 ? QByteArray(buffer, int(n)).trimmed().toLong() : 0;
        if (deadline.hasExpired())
            return Result::Busy;
        QThread::msleep(20);
    }
}

// Only an empty folder is removed; one with something in it is renamed
// aside, so that nothing in it is lost.
bool TFileLock::ClearBrokenLock()
{
    const QByteArray path = QFile::encodeName(m_path);
    struct stat st {};
    if (lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(path.constData()) == 0;
    if (::rmdir(path.constData()) == 0)
        return true;
    for (int n = 1; n < 1000; ++n) {
        const QByteArray aside = path + ".bad" + (n == 1 ? QByteArray() : '.' + QByteArray::number(n));
        struct stat taken {};
        if (lstat(aside.constData(), &taken) != 0 && errno == ENOENT)
            return ::rename(path.constData(), aside.constData()) == 0;
    }
    return false;
}

void TFileLock::Release()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that no other process takes a lock on a
    // file that is about to go.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace platform
