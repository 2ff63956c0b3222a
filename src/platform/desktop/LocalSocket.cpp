/*
 * Turns a path into a Unix socket address and tests it with a short-lived stream connection.
 */
#include "LocalSocket.h"

#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

bool LocalSocketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // Equal length is refused too, which leaves a zero byte after the path: a sun_path of 108
    // bytes takes at most 107.
    if (size_t(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

bool ConnectsTo(const sockaddr_un& address)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace platform
