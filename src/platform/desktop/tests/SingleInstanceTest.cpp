#include <platform/desktop/SingleInstance.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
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

} // namespace

TEST_F(SingleInstanceTest, ALaterStartCallsTheRunningCopyForwardAndGivesWay)
{
    TSingleInstance first;
    int activations = 0;
    first.OnActivate = [&] { ++activations; };
    ASSERT_TRUE(first.Claim());
    for (int start = 1; start <= 2; ++start) {
        TSingleInstance later;
        EXPECT_FALSE(later.Claim());
        EXPECT_TRUE(later.Answered());
        EXPECT_TRUE(QTest::qWaitFor([&] { return activations == start; }, 2000));
    }
}

TEST_F(SingleInstanceTest, ACopyThatHoldsTheLockButCannotBeReachedIsReported)
{
    // The lock taken, no socket: as a copy that could not listen, or hangs.
    const QByteArray path = QFile::encodeName(runtime.filePath("glyphora.lock"));
    const int held = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    TSingleInstance later;
    EXPECT_FALSE(later.Claim());
    EXPECT_FALSE(later.Answered());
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

TEST_F(SingleInstanceTest, ASocketLeftByAKilledCopyIsTakenOver)
{
    // A bound socket that nobody listens on, as a killed copy leaves it.
    const QByteArray path = QFile::encodeName(runtime.filePath("glyphora.socket"));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale);

    TSingleInstance copy;
    int activations = 0;
    copy.OnActivate = [&] { ++activations; };
    ASSERT_TRUE(copy.Claim());
    TSingleInstance later;
    EXPECT_FALSE(later.Claim());
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 2000));
}
