#pragma once

// A private font setup for a test: one folder of its own that the test fills
// and empties while the program's font answers follow it.
#include <platform/fonts/Fonts.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/time.h>

namespace testsupport {

// A font setup of the test's own over one folder, in force until the end of
// the scope; the shared setup is read again afterwards.
class PrivateFontSetup {
public:
    PrivateFontSetup()
        : m_saved(qgetenv("FONTCONFIG_FILE"))
    {
        QDir(m_dir.path()).mkdir("fonts");
        QFile conf(m_dir.filePath("fonts.conf"));
        EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("<?xml version=\"1.0\"?><fontconfig><dir>%1</dir><cachedir>%2</cachedir>"
                                  "</fontconfig>")
                       .arg(Fonts(), m_dir.filePath("cache"))
                       .toUtf8());
        conf.close();
        qputenv("FONTCONFIG_FILE", conf.fileName().toUtf8());
    }
    ~PrivateFontSetup()
    {
        qputenv("FONTCONFIG_FILE", m_saved);
        platform::Fonts::Reload();
    }
    QString Fonts() const { return m_dir.filePath("fonts"); }

    // Puts a copy of a test font under `name` (a new file, as an installer
    // writes it), then reads the fonts again as the folder watcher would.
    void Install(const QString& testFont, const QString& name)
    {
        const QString target = Fonts() + u'/' + name;
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(testFont, target));
        Touch();
    }
    // The same with the bytes of a font file.
    void Install(const QByteArray& data, const QString& name)
    {
        const QString target = Fonts() + u'/' + name;
        QFile::remove(target);
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        Touch();
    }
    void Remove(const QString& name)
    {
        ASSERT_TRUE(QFile::remove(Fonts() + u'/' + name));
        Touch();
    }

private:
    // The folder's time moves on by seconds, so its cache is seen as stale.
    void Touch()
    {
        static int step = 0;
        const timeval now{QDateTime::currentSecsSinceEpoch() + 2 * ++step, 0};
        const timeval times[2] = {now, now};
        EXPECT_EQ(utimes(QFile::encodeName(Fonts()).constData(), times), 0);
        platform::Fonts::Reload();
    }

    QTemporaryDir m_dir;
    QByteArray m_saved;
};

// A file of the shared test font setup.
inline QString TestFont(const char* name)
{
    return qEnvironmentVariable("GLYPHORA_TESTFONTS") + "/fonts/" + name;
}

} // namespace testsupport
