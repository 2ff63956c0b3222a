#include <platform/core/Application.h>
#include <platform/desktop/Sound.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstring>
#include <sys/stat.h>

namespace {

QStringList recorded;
void testHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    recorded << message;
}

// A mono 16-bit PCM WAV file of `samples` samples of a square wave.
QByteArray Wave(int samples)
{
    auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    QByteArray data;
    for (int i = 0; i < samples; ++i)
        data += u16((i / 20) % 2 ? 6000 : quint16(-6000));
    return "RIFF" + u32(36 + data.size()) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(22050)
        + u32(44100) + u16(2) + u16(16) + "data" + u32(data.size()) + data;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The process's resident memory, in kilobytes.
qint64 ResidentKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

// Every kind of file a skin can hold: each call returns at once, nothing is
// printed about audio, other messages still get through, and the program
// still ends (an effect destroyed while a truncated file is loading would
// hang it there).
TEST(PlaySoundAsync, AnyFileIsSilentAndNeverBlocks)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.wav");
    const QString truncated = dir.filePath("truncated.wav");
    const QString empty = dir.filePath("empty.wav");
    const QString garbage = dir.filePath("garbage.wav");
    Write(good, Wave(4000));
    Write(truncated, Wave(4000).left(2000));
    Write(empty, {});
    Write(garbage, QByteArray("not a sound at all ").repeated(20));

    platform::Application::SetExeNameForTest(QStringLiteral(GLYPHORA_PROGRAM));
    recorded.clear();
    QtMessageHandler previous = qInstallMessageHandler(testHandler);
    for (int round = 0; round < 3; ++round) {
        for (const QString& file : { good, truncated, empty, garbage, dir.filePath("missing.wav"), dir.path() })
            platform::PlaySoundAsync(file);
    }
    QTest::qWait(300); // loading and device errors are reported from the event loop
    qWarning("an unrelated warning");
    qInstallMessageHandler(previous);

    EXPECT_TRUE(platform::SoundAvailable()) << "the player module beside the program";
    EXPECT_EQ(recorded, QStringList({"an unrelated warning"}));
}

// Sounds the player must never be given: a sparse WAV of 2 GB (it would be
// read whole), a pipe (it would wait for a writer for ever) and a link to
// /dev/zero (it never ends). Each click returns at once and costs no memory.
TEST(PlaySoundAsync, HugeFilesAndNonFilesAreNeverLoaded)
{
    QTemporaryDir dir;
    const QString huge = dir.filePath("huge.wav");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A header whose sizes claim the whole file, then a hole.
        const qint64 size = qint64(2) << 30;
        QByteArray head = Wave(0);
        const quint32 riff = quint32(size - 8), data = quint32(size - head.size());
        std::memcpy(head.data() + 4, &riff, 4);
        std::memcpy(head.data() + 40, &data, 4);
        file.write(head);
        ASSERT_TRUE(file.resize(size));
    }
    const QString pipe = dir.filePath("pipe.wav");
    ASSERT_EQ(mkfifo(pipe.toUtf8().constData(), 0644), 0);
    const QString zero = dir.filePath("zero.wav");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));

    platform::Application::SetExeNameForTest(QStringLiteral(GLYPHORA_PROGRAM));
    const qint64 before = ResidentKb();
    QElapsedTimer clock;
    clock.start();
    for (const QString& file : { huge, pipe, zero })
        platform::PlaySoundAsync(file);
    EXPECT_LT(clock.elapsed(), 1000);
    QTest::qWait(1500);
    EXPECT_LT(ResidentKb() - before, 64 * 1024);
}
