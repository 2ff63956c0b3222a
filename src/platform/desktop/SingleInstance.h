#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace platform {

// One running copy of the program per user: the first start holds a lock in
// the user's runtime folder (in the settings folder when the runtime folder
// is missing or unusable) and listens on a local socket beside it; a later
// start finds the lock taken, calls on the socket, waits at most about two
// seconds for the running copy to take the call, and goes away; the running
// copy comes forward. So no two copies ever store the same settings. A copy
// that was killed leaves its lock free (the kernel drops it) and its socket
// file stale; the next start takes both over, and anything else standing
// where the socket goes.
class TSingleInstance : public QObject {
public:
    explicit TSingleInstance(QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this copy is the one to run (also when the runtime folder
    // cannot be used: the program then runs as it would without this). False
    // when another copy runs; it has been asked to come forward, and to open
    // `file` when one is given.
    bool Claim(const QString& file = QString());

    // After a Claim that gave way: whether the running copy took the call.
    // It does not when it cannot be reached (it found no socket to listen
    // on, it is stopped, or it hangs).
    bool Answered() const { return m_answered; }

    // Whether the program's messages reach a terminal (standard error is
    // one); otherwise they are shown in a box as well.
    static bool StartedFromTerminal();

    // Another start asked this copy to come forward.
    std::function<void()> OnActivate;
    // Another start asked this copy to open a file (an absolute path).
    std::function<void(const QString& file)> OnOpenFile;

private:
    void Accept();
    void Listen(int fd);
    void Taken(const QByteArray& line);

    QString m_socketPath;
    int m_lock = -1;
    int m_listener = -1;
    QSocketNotifier* m_notifier = nullptr;
    bool m_answered = false;
};

} // namespace platform
