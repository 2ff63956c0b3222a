#include "SingleInstance.h"
#include "LocalSocket.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// How long a later start knocks while the running copy is still starting
// and not listening yet.
constexpr int kKnockTries = 40;
constexpr int kKnockPauseMs = 50;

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

bool TSingleInstance::Claim()
{
    // The runtime folder is the user's own (Qt makes sure it is mode 0700).
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        return true;
    m_socketPath = folder + QStringLiteral("/glyphora.socket");
    sockaddr_un address;
    if (!LocalSocketAddress(m_socketPath, address))
        return true;

    const QByteArray lockPath = QFile::encodeName(folder + QStringLiteral("/glyphora.lock"));
    m_lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lock < 0)
        return true;
    if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_lock);
        m_lock = -1;
        if (errno != EWOULDBLOCK)
            return true;
        // Another copy runs: ask it forward (the connection itself is the
        // request), waiting a little while it starts.
        for (int i = 0; i < kKnockTries && !m_answered; ++i) {
            m_answered = ConnectsTo(address);
            if (!m_answered)
                QThread::msleep(kKnockPauseMs);
        }
        return false;
    }

    // The lock is ours: a socket file left by a copy that was killed goes.
    struct stat st;
    if (::lstat(address.sun_path, &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(address.sun_path);
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0)
        return true;
    if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 4) != 0) {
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
    bool knocked = false;
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            break;
        // Only the user's own programs may call this copy forward.
        ucred peer {};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid())
            knocked = true;
        ::close(fd);
    }
    if (knocked && OnActivate)
        OnActivate();
}

} // namespace platform
