#include "SingleInstance.h"
#include "LocalSocket.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <memory>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// How long a later start waits in all for the running copy to take its
// call (while it is still starting and not listening yet, or busy), and
// how often it knocks meanwhile.
constexpr std::chrono::milliseconds kAnswerWait(2000);
constexpr int kKnockPauseMs = 50;
// A caller's request line is read for at most this long and this far; one
// that says nothing in time (or too much) only calls the copy forward.
constexpr int kRequestWaitMs = 1000;
constexpr qsizetype kMaxRequest = 4096;

// The folders the lock and the socket may live in, best first: the user's
// runtime folder, then the settings folder, for when the runtime folder is
// missing or unusable (read-only, a folder or a link where the lock goes).
QStringList meetingFolders()
{
    QStringList folders;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QDir(runtime).exists())
        folders.append(runtime);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (QDir::isAbsolutePath(config))
        folders.append(config + QStringLiteral("/Glyphora"));
    return folders;
}

// The lock file in `folder`, opened without following a link; -1 when it
// cannot be made there.
int openLock(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return -1;
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/glyphora.lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Calls the copy listening at `address` and waits until it has taken the
// call (it accepts, then hangs up) or `deadline` passes. A copy that is
// stopped or frozen leaves the call waiting in its queue: no answer.
bool answeredBy(const sockaddr_un& address, const QByteArray& request, Clock::time_point deadline)
{
    while (Clock::now() < deadline) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            // Nobody listens yet, or the queue is full: knock again.
            ::close(fd);
            QThread::msleep(kKnockPauseMs);
            continue;
        }
        // The request: one line, the file to open or nothing. It is small
        // enough for the socket's buffer, so the send does not wait.
        ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                break;
            pollfd p {fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, int(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready > 0) {
                char byte;
                const ssize_t n = ::read(fd, &byte, 1);
                ::close(fd);
                return n >= 0 || errno == ECONNRESET;
            }
            break;
        }
        ::close(fd);
        return false;
    }
    return false;
}

// Clears what stands where the socket goes and is not a socket: a file or
// a link goes, a folder is renamed aside whole.
void clearSocketPath(const char* path)
{
    struct stat st {};
    if (::lstat(path, &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(path);
        return;
    }
    for (int n = 1; n < 1000; ++n) {
        const QByteArray aside = QByteArray(path) + ".old" + (n == 1 ? QByteArray() : '.' + QByteArray::number(n));
        struct stat taken {};
        if (::lstat(aside.constData(), &taken) != 0 && errno == ENOENT) {
            ::rename(path, aside.constData());
            return;
        }
    }
}

} // namespace

TSingleInstance::TSingleInstance(QObject* parent)
    : QObject(parent)
{
}

TSingleInstance::~TSingleInstance()
{
    if (m_listener >= 0) {
        ::close(m_listener);
        ::unlink(QFile::encodeName(m_socketPath).constData());
    }
    if (m_lock >= 0)
        ::close(m_lock);
}

bool TSingleInstance::Claim(const QString& file)
{
    // 1. The lock, in the first folder where one can be made; with none the
    // program runs as it would without this.
    QString folder;
    for (const QString& candidate : meetingFolders()) {
        m_lock = openLock(candidate);
        if (m_lock >= 0) {
            folder = candidate;
            break;
        }
    }
    if (m_lock < 0)
        return true;
    m_socketPath = folder + QStringLiteral("/glyphora.socket");
    sockaddr_un address;
    const bool addressable = LocalSocketAddress(m_socketPath, address);

    // 2. Another copy holds it: ask it forward (the call itself is the
    // request) and wait a little for it to take the call.
    if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(m_lock);
        m_lock = -1;
        if (error != EWOULDBLOCK)
            return true;
        m_answered = addressable && answeredBy(address, QFile::encodeName(file).left(kMaxRequest - 1) + '\n',
                                                Clock::now() + kAnswerWait);
        return false;
    }
    if (!addressable)
        return true;

    // 3. The lock is ours: whatever stands at the socket path goes, a socket
    // left by a copy that was killed as well as a file or folder that is no
    // socket of ours.
    clearSocketPath(address.sun_path);
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0)
        return true;
    if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return true; // runs all the same, only nobody can reach it
    }
    m_notifier = new QSocketNotifier(qintptr(m_listener), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { Accept(); });
    return true;
}

void TSingleInstance::Accept()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            break;
        // Only the user's own programs may call this copy forward. Hanging
        // up tells the caller the call was taken.
        ucred peer {};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid())
            Listen(fd);
        else
            ::close(fd);
    }
}

// Reads the caller's request line as it comes, without ever waiting for it;
// hangs up once it is read, or after a while.
void TSingleInstance::Listen(int fd)
{
    auto* notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    auto* timer = new QTimer(notifier);
    auto line = std::make_shared<QByteArray>();
    const auto finish = [this, notifier, fd, line](bool complete) {
        if (!notifier->isEnabled())
            return;
        notifier->setEnabled(false);
        ::close(fd);
        notifier->deleteLater();
        Taken(complete ? *line : QByteArray());
    };
    connect(timer, &QTimer::timeout, notifier, [finish] { finish(false); });
    connect(notifier, &QSocketNotifier::activated, notifier, [fd, line, finish] {
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                line->append(buffer, qsizetype(n));
                const qsizetype end = line->indexOf('\n');
                if (end >= 0) {
                    line->truncate(end);
                    finish(true);
                    return;
                }
                if (line->size() >= kMaxRequest) {
                    finish(false);
                    return;
                }
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            finish(false); // hung up without a whole line
            return;
        }
    });
    timer->setSingleShot(true);
    timer->start(kRequestWaitMs);
}

void TSingleInstance::Taken(const QByteArray& line)
{
    if (!line.isEmpty() && OnOpenFile)
        OnOpenFile(QFile::decodeName(line));
    else if (OnActivate)
        OnActivate();
}

bool TSingleInstance::StartedFromTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace platform
