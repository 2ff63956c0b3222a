#include "SessionEnd.h"

#include <platform/core/Application.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int sig)
{
    const int saved = errno;
    const char byte = char(sig);
    // Async-signal-safe; a full pipe already holds a request.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TSessionEnd::TSessionEnd(std::function<void()> onEnd)
    : QObject(QCoreApplication::instance())
    , m_onEnd(std::move(onEnd))
{
}

void TSessionEnd::CatchSignals()
{
    if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
}

void TSessionEnd::Watch(std::function<void()> onEnd)
{
    auto* watcher = new TSessionEnd(std::move(onEnd));
    CatchSignals();
    if (signalPipe[0] < 0)
        return;
    watcher->m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, watcher);
    connect(watcher->m_notifier, &QSocketNotifier::activated, watcher, [watcher] {
        char bytes[64];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        watcher->Request();
    });

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, watcher, [watcher](QSessionManager&) { watcher->Request(); });
}

void TSessionEnd::Request()
{
    // A close that could not store is asking whether to quit: a logout
    // answers "Quit Without Storing", as nobody is there to answer and the
    // session ends anyway; the main window never goes while the process
    // runs on.
    if (Application::AnswerQuitQuestion())
        return;
    if (m_handling) {
        QCoreApplication::exit(0);
        return;
    }
    m_handling = true;
    m_onEnd();
    m_handling = false;
}

} // namespace platform
