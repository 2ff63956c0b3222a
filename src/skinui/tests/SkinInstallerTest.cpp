// Installing skin archives into the per-user folder: made with the system's
// tar from real skin files, good and bad, and nothing left behind on a refusal.
#include <skinui/SkinInstaller.h>
#include <skinui/SkinListing.h>

#include <platform/core/Application.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using skinui::SkinInstaller;

namespace {

// Both places where skins are looked up are moved into one temporary folder: XDG_DATA_HOME to data
// and the program folder to program. The tests therefore neither read nor change the skins of the
// user who runs them.
class SkinInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        platform::Application::SetExeNameForTest(path("program/glyphora"));
    }
    void TearDown() override
    {
        platform::Application::SetExeNameForTest(QString());
        qputenv("XDG_DATA_HOME", m_saved);
    }
    QString path(const QString& rel) const { return m_dir.path() + u'/' + rel; }

    // A skin folder under src/<name>: a 40 x 30 mask and a coord.ini.
    void skin(const QString& name, const QByteArray& coord = "[FontList]\nLeft=2\n")
    {
        const QString folder = path("src/" + name);
        ASSERT_TRUE(QDir().mkpath(folder));
        QImage mask(40, 30, QImage::Format_RGB32);
        mask.fill(Qt::blue);
        ASSERT_TRUE(mask.save(folder + "/mask_MainForm.bmp", "BMP"));
        QFile f(folder + "/coord.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(coord);
    }
    // tar of `what` (relative to `from`) into `archive`.
    QString pack(const QString& archive, const QString& from, const QStringList& what)
    {
        const QString out = path(archive);
        QProcess tar;
        // With -a, tar picks the compression from the archive's suffix. With -C, the stored names
        // are relative to `from`, which decides whether the archive holds one folder or loose
        // files at its top.
        tar.start("tar", QStringList{"-caf", out, "-C", from} + what);
        // EXPECT and not ASSERT, because an ASSERT returns without a value and does not compile in
        // a function that returns one.
        EXPECT_TRUE(tar.waitForFinished()) << archive.toStdString();
        EXPECT_EQ(tar.exitCode(), 0) << tar.readAllStandardError().toStdString();
        return out;
    }
    QString install(const QString& archive, bool replace = false)
    {
        // Cleared first, so that a message left by an earlier refusal cannot pass for this one's.
        m_error.clear();
        // The callback is the question whether to replace a skin of the same name. Here it gives a
        // fixed answer.
        return SkinInstaller::Install(archive, [replace](const QString&) { return replace; }, m_error);
    }
    // Nothing but the per-user skins folder, holding exactly `skins`.
    void expectLeft(const QStringList& skins)
    {
        // Looks one level above Skins and includes hidden entries, so a working folder left beside
        // the skins would be noticed.
        EXPECT_EQ(QDir(path("data/Glyphora")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"Skins"});
        QStringList left = QDir(path("data/Glyphora/Skins")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QStringList want = skins;
        left.sort();
        want.sort();
        EXPECT_EQ(left, want);
    }

    QTemporaryDir m_dir;
    QByteArray m_saved;
    QString m_error;
};

TEST_F(SkinInstall, ArchivesOfEachKindInstallUnderTheirFolderOrArchiveName)
{
    skin("Harbour");
    EXPECT_EQ(install(pack("Harbour.tar.gz", path("src"), {"Harbour"})), "Harbour") << m_error.toStdString();
    EXPECT_TRUE(QFile::exists(path("data/Glyphora/Skins/Harbour/mask_MainForm.bmp")));
    // Files at the archive's top take the archive's name.
    EXPECT_EQ(install(pack("Loose.tar.xz", path("src/Harbour"), {"coord.ini", "mask_MainForm.bmp"})), "Loose")
        << m_error.toStdString();
    EXPECT_EQ(install(pack("Third.tar.bz2", path("src/Harbour"), {"coord.ini", "mask_MainForm.bmp"})), "Third");
    expectLeft({"Harbour", "Loose", "Third"});
    EXPECT_EQ(skinui::SkinFolderOf("Harbour"), path("data/Glyphora/Skins/Harbour"));
}

TEST_F(SkinInstall, ANameInUseIsReplacedOrKeptBeside)
{
    skin("Harbour");
    const QString first = pack("Harbour.tar.gz", path("src"), {"Harbour"});
    ASSERT_EQ(install(first), "Harbour");
    // The answer is no, so the installed skin stays and the new one gets a number: "Harbour (2)".
    EXPECT_EQ(install(first, false), "Harbour (2)");
    QFile f(path("src/Harbour/coord.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[FontList]\nLeft=9\n");
    f.close();
    // The archive is called Harbour2 but the folder inside is still "Harbour", and the folder's
    // name counts, so this meets the installed skin and replaces it.
    EXPECT_EQ(install(pack("Harbour2.tar.gz", path("src"), {"Harbour"}), true), "Harbour");
    QFile installed(path("data/Glyphora/Skins/Harbour/coord.ini"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    // Left was 2 in the first install, so reading 9 proves that the files were replaced and not
    // merely kept.
    EXPECT_EQ(installed.readAll(), "[FontList]\nLeft=9\n");
    expectLeft({"Harbour", "Harbour (2)"});
}

TEST_F(SkinInstall, BadSkinsAreRefusedNamingTheFileAndLeaveNothing)
{
    skin("Lying");
    QFile mask(path("src/Lying/mask_MainForm.bmp"));
    ASSERT_TRUE(mask.open(QIODevice::ReadWrite));
    // In a BMP file the width is at byte 18 and the height at byte 22, both little-endian: 00 40
    // 00 00 is 0x4000, or 16384. The pixels still are those of a 40 x 30 image.
    mask.seek(18);
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end.
    mask.write(QByteArray("\x00\x40\x00\x00\x00\x40\x00\x00", 8)); // 16384 x 16384 claimed
    mask.close();
    skin("NoCoord");
    QFile::remove(path("src/NoCoord/coord.ini"));
    skin("Linked");
    // The skin has its mask and coord.ini, so the link is the one thing wrong with it. tar stores
    // the link itself, not the file it points to.
    ASSERT_EQ(::symlink("/etc/passwd", path("src/Linked/coord.ini.bak").toUtf8().constData()), 0);
    skin(".Hidden");
    ASSERT_TRUE(QDir().mkpath(path("src/Two/A")));
    ASSERT_TRUE(QDir().mkpath(path("src/Two/B")));
    QFile junk(path("bad.tar.gz"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Begins with the two bytes that mark gzip data, so it looks like an archive until it is
    // unpacked.
    junk.write("\x1f\x8b this is cut off");
    junk.close();
    // The first field is a label for failure output. The name expected in the error message is
    // taken from the path in the second.
    const struct {
        const char* archive;
        QString file;
    } cases[] = {
        {"Lying.tar.gz", pack("Lying.tar.gz", path("src"), {"Lying"})},
        {"NoCoord.tar.gz", pack("NoCoord.tar.gz", path("src"), {"NoCoord"})},
        {"Linked.tar.gz", pack("Linked.tar.gz", path("src"), {"Linked"})},
        {"Hidden.tar.gz", pack("Hidden.tar.gz", path("src"), {".Hidden"})},
        {"Two.tar.gz", pack("Two.tar.gz", path("src/Two"), {"A", "B"})},
        {"bad.tar.gz", path("bad.tar.gz")},
        {"Harbour.txt", path("src/Lying/coord.ini")},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(install(c.file).isEmpty()) << c.archive;
        EXPECT_TRUE(m_error.contains(QFileInfo(c.file).fileName())) << m_error.toStdString();
        // Checked after each archive, so leftovers are blamed on the one that caused them. The
        // Skins folder itself must exist even after a refusal.
        expectLeft({});
    }
}

} // namespace
