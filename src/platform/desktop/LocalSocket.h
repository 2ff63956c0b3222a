#pragma once

#include <QString>

#include <sys/un.h>

namespace platform {

// The address of the Unix socket at `path`; false when the path is too long
// for one.
bool LocalSocketAddress(const QString& path, sockaddr_un& address);

// Whether something listens at the address: connects and hangs up at once.
bool ConnectsTo(const sockaddr_un& address);

} // namespace platform
