#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace platform {

// Turns the requests to end the program from outside into a call on the
// user-interface thread: SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl+C in a
// terminal, a closed terminal) and the session manager's request to save at
// logout. A signal only writes a byte to a pipe; the call is made when the
// event loop reads it. A second signal while the first is still being
// handled (a box asking the user is up) ends the event loop at once.
class TSessionEnd : public QObject {
    Q_OBJECT

public:
    // Catches the signals from now on: each is kept until Watch hands it
    // on, so one that comes while the program starts is not lost and never
    // ends the process by the default action. Call first thing in main.
    static void CatchSignals();
    // Starts watching; `onEnd` is called for each request, also for the
    // signals caught before.
    static void Watch(std::function<void()> onEnd);

private:
    explicit TSessionEnd(std::function<void()> onEnd);
    void Request();

    std::function<void()> m_onEnd;
    QSocketNotifier* m_notifier = nullptr;
    bool m_handling = false;
};

} // namespace platform
