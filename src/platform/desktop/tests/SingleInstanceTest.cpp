#include <platform/desktop/SingleInstance.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSemaphore>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using platform::TSingleInstance;

namespace {

// A runtime folder of the test's own, as the desktop gives each user one.
struct SingleInstanceTest : testing::Test {
    SingleInstanceTest()
    {
        kept = qgetenv("XDG_RUNTIME_DIR");
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    ~SingleInstanceTest() override { qputenv("XDG_RUNTIME_DIR", kept); }

    QByteArray kept;
    QTemporaryDir runtime;
};

// The running copy, in a thread of its own with its own event loop, as
// another process would take the call while this one knocks.
class RunningCopy {
public:
    RunningCopy()
    {
        m_thread.reset(QThread::create([this] {
            TSingleInstance copy;
            copy.OnActivate = [this] { ++activations; };
            copy.OnOpenFile = [this](const QString& file) {
                const QMutexLocker lock(&m_mutex);
                files.append(file);
            };
            claimed = copy.Claim();
            QEventLoop loop;
            m_loop = &loop;
            m_ready.release();
            loop.exec();
        }));
        m_thread->start();
        m_ready.acquire();
    }
    ~RunningCopy()
    {
        QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        m_thread->wait();
    }

    std::atomic<int> activations {0};
    std::atomic<bool> claimed {false};
    QStringList Files()
    {
        const QMutexLocker lock(&m_mutex);
        return files;
    }

private:
    QMutex m_mutex;
    QStringList files;
    std::unique_ptr<QThread> m_thread;
    QSemaphore m_ready;
    QEventLoop* m_loop = nullptr;
};

// A copy runs, and a later start hands over to it.
void expectOneCopy(const char* what)
{
    RunningCopy copy;
    ASSERT_TRUE(copy.claimed) << what;
    TSingleInstance later;
    EXPECT_FALSE(later.Claim()) << what;
    EXPECT_TRUE(later.Answered()) << what;
    EXPECT_TRUE(QTest::qWaitFor([&] { return copy.activations == 1; }, 2000)) << what;
}

sockaddr_un addressOf(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    return address;
}

} // namespace

TEST_F(SingleInstanceTest, ALaterStartCallsTheRunningCopyForwardAndGivesWay)
{
    RunningCopy first;
    ASSERT_TRUE(first.claimed);
    for (int start = 1; start <= 2; ++start) {
        TSingleInstance later;
        EXPECT_FALSE(later.Claim());
        EXPECT_TRUE(later.Answered());
        EXPECT_TRUE(QTest::qWaitFor([&] { return first.activations == start; }, 2000));
    }
}

TEST_F(SingleInstanceTest, ALaterStartHandsItsFileToTheRunningCopy)
{
    RunningCopy first;
    ASSERT_TRUE(first.claimed);
    const QString names[] = {"/fonts/A font.ttf", QFile::decodeName("/fonts/caf\xE9.ttf"), "/fonts/\u00E9t\u00E9.otf"};
    for (const QString& name : names) {
        TSingleInstance later;
        EXPECT_FALSE(later.Claim(name));
        EXPECT_TRUE(later.Answered());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.Files().size() == 3; }, 2000));
    EXPECT_EQ(first.Files(), QStringList(std::begin(names), std::end(names)));
    EXPECT_EQ(first.activations, 0) << "a file to open is no plain call forward";
}

// The lock taken, and no copy that takes calls: none listens (it could not),
// or one listens but is stopped or frozen and never accepts. A later start
// says so after about two seconds, every time, never blocking in connect.
TEST_F(SingleInstanceTest, ACopyThatHoldsTheLockButDoesNotAnswerIsReported)
{
    const QByteArray path = QFile::encodeName(runtime.filePath("glyphora.lock"));
    const int held = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    for (const bool listening : {false, true}) {
        int frozen = -1;
        if (listening) {
            frozen = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un address = addressOf(runtime.filePath("glyphora.socket"));
            ASSERT_EQ(::bind(frozen, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ASSERT_EQ(::listen(frozen, 1), 0);
        }
        for (int start = 0; start < 3; ++start) {
            QElapsedTimer clock;
            clock.start();
            TSingleInstance later;
            EXPECT_FALSE(later.Claim()) << listening;
            EXPECT_FALSE(later.Answered()) << listening;
            EXPECT_LT(clock.elapsed(), 3000) << listening;
        }
        if (frozen >= 0)
            ::close(frozen);
        ::unlink(runtime.filePath("glyphora.socket").toUtf8().constData());
    }
    ::close(held);
}

TEST_F(SingleInstanceTest, TheNextCopyRunsOnceTheFirstHasEnded)
{
    {
        TSingleInstance first;
        ASSERT_TRUE(first.Claim());
    }
    TSingleInstance next;
    EXPECT_TRUE(next.Claim());
}

// What stands where the socket goes is cleared by the copy that holds the
// lock: a socket left by a killed copy, a file, a folder (kept aside whole).
TEST_F(SingleInstanceTest, WhatStandsAtTheSocketPathIsReplaced)
{
    const QString socketPath = runtime.filePath("glyphora.socket");
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a stale socket",
         [&] {
             const sockaddr_un address = addressOf(socketPath);
             const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(stale);
         }},
        {"a file",
         [&] {
             QFile f(socketPath);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(socketPath + "/inside")); }},
    };
    for (const auto& c : cases) {
        c.make();
        expectOneCopy(c.what);
    }
    EXPECT_TRUE(QFileInfo(socketPath + ".old/inside").isDir());
}

// Where the lock cannot be made in the runtime folder (a folder or a link in
// its place), it is taken in the settings folder: one copy still holds.
TEST_F(SingleInstanceTest, AnUnusableLockPlaceMovesTheLockToTheSettingsFolder)
{
    const QString lockPath = runtime.filePath("glyphora.lock");
    const QString target = runtime.filePath("elsewhere");
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(lockPath)); }},
        {"a link", [&] { ASSERT_TRUE(QFile::link(target, lockPath)); }},
    };
    for (const auto& c : cases) {
        QDir(lockPath).removeRecursively();
        QFile::remove(lockPath);
        c.make();
        expectOneCopy(c.what);
        EXPECT_FALSE(QFileInfo::exists(target)) << c.what << ": the link is never followed";
    }
}
