/*
 * Checks how FontInstaller judges font files, copies them into the user's font folder and moves
 * them to the trash. Check turns a path into a candidate with a verdict, a reason and the file's
 * bytes; Install writes that candidate and returns the new path, or an empty one with the error
 * set. The tests do real file work, kept apart by a temporary data folder for each test.
 */
#include <TestSupport.h>
#include "FontFixtures.h"
#include <platform/fonts/FontInstaller.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::FontInstaller;
using platform::FontVerdict;

namespace {

using namespace fontfixtures;

// A copy of an sfnt font whose head table gives another revision.
QByteArray withRevision(QByteArray font, qint32 revision)
{
    // The revision is the 32-bit field at byte 4 of the head table, so the font must have that
    // table. The font is taken by value and data() detaches it, so the caller's bytes stay as they
    // were.
    qToBigEndian<qint32>(revision, font.data() + tableOffset(font, "head") + 4);
    return font;
}

// GoogleTest makes a new object for each test, so each starts with an empty folder of its own.
// SetUp points XDG_DATA_HOME into it before the test body runs, which keeps installed and trashed
// files away from the real user data; TearDown unsets the variable before the folder is deleted
// with the object.
class FontInstallerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override { qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8()); }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
    QString put(const QString& name, const QByteArray& bytes)
    {
        testsupport::putFile(dir.filePath(name), bytes);
        return dir.filePath(name);
    }
    QStringList userFolder() const
    {
        // Hidden entries are listed too, so a temporary dot file left behind by an install would
        // fail the comparisons.
        return QDir(FontInstaller::UserFontFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(FontInstallerTest, JudgesEachFileAgainstTheInstalledFaces)
{
    const QByteArray dejaVu = testsupport::fileBytes(testFont("DejaVuSans.ttf"));
    // The revisions are 16.16 fixed numbers: 0x7FFF0000 is 32767.0 and 0x00010000 is 1.0, one
    // above and one below the installed DejaVu Sans. The same good bytes named readme.txt are
    // refused, so the file name counts as well as the content.
    const struct {
        QString path;
        FontVerdict verdict;
        const char* reason;
    } cases[] = {
        {testFont("DejaVuSans.ttf"), FontVerdict::Duplicate, "already installed"},
        {put("Newer.ttf", withRevision(dejaVu, 0x7FFF0000)), FontVerdict::Newer, "older version"},
        {put("Older.ttf", withRevision(dejaVu, 0x00010000)), FontVerdict::Older, "newer version"},
        {fixture("variable.ttf"), FontVerdict::New, ""},
        {fixture("collection.ttc"), FontVerdict::New, ""},
        {put("empty.ttf", {}), FontVerdict::Refused, "empty"},
        {put("truncated.ttf", dejaVu.left(5000)), FontVerdict::Refused, "cannot read it"},
        {put("text.ttf", "not a font at all"), FontVerdict::Refused, "cannot read it"},
        {put("readme.txt", dejaVu), FontVerdict::Refused, "not a font file"},
        {dir.filePath("missing.ttf"), FontVerdict::Refused, "no such file"},
    };
    for (const auto& c : cases) {
        const auto candidate = FontInstaller::Check(c.path);
        EXPECT_EQ(candidate.verdict, c.verdict) << c.path.toStdString() << ": " << candidate.reason.toStdString();
        // Every string contains the empty one, so the rows with the verdict New demand nothing of
        // the reason.
        EXPECT_TRUE(candidate.reason.contains(c.reason, Qt::CaseInsensitive)) << candidate.reason.toStdString();
        // The bytes are missing exactly when the file is refused; any other verdict carries them
        // for Install to write.
        EXPECT_EQ(candidate.data.isEmpty(), c.verdict == FontVerdict::Refused) << c.path.toStdString();
    }
}

TEST_F(FontInstallerTest, OnlyARegularFileIsReadAndANameMustBeUtf8)
{
    const QString fifo = dir.filePath("pipe.ttf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.ttf");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString folder = dir.filePath("folder.ttf");
    ASSERT_TRUE(QDir().mkdir(folder));
    // The byte E9 followed by a dot is not valid UTF-8. Such a name would not survive the way
    // through QString, so the font is copied under a plain name first and then renamed with the
    // raw bytes by the system call.
    const QByteArray rawName = QFile::encodeName(dir.path()) + "/caf\xE9.ttf";
    ASSERT_TRUE(QFile::copy(fixture("variable.ttf"), QFile::decodeName(QFile::encodeName(dir.path())) + "/tmp.ttf"));
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("tmp.ttf")).constData(), rawName.constData()), 0);
    const QString sparse = dir.filePath("sparse.ttf");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(2) * 1024 * 1024 * 1024));
    }
    for (const QString& path : {fifo, zero, folder, sparse, QFile::decodeName(rawName)}) {
        const auto candidate = FontInstaller::Check(path);
        EXPECT_EQ(candidate.verdict, FontVerdict::Refused) << path.toStdString();
        EXPECT_FALSE(candidate.reason.isEmpty());
    }
    EXPECT_TRUE(FontInstaller::Check(QFile::decodeName(rawName)).reason.contains("UTF-8"));
}

TEST_F(FontInstallerTest, InstallsAtomicallyUnderAFreeNameAndFindsItsOwnCopyAgain)
{
    const auto first = FontInstaller::Check(fixture("variable.ttf"));
    QString error;
    const QString installed = FontInstaller::Install(first, false, error);
    ASSERT_EQ(installed, FontInstaller::UserFontFolder() + "/variable.ttf") << error.toStdString();
    EXPECT_EQ(testsupport::fileBytes(installed), first.data);
    EXPECT_EQ(FontInstaller::Check(fixture("variable.ttf")).verdict, FontVerdict::Duplicate)
        << "the same bytes under its name are installed, before the font system has looked";

    // Another file of the same name lands beside it; nothing temporary stays.
    const QString other = dir.filePath("other/variable.ttf");
    testsupport::putFile(other, testsupport::fileBytes(fixture("collection.ttc")));
    // The name is taken by a file with other bytes, so the number goes before the extension and
    // the first file stays.
    EXPECT_EQ(FontInstaller::Install(FontInstaller::Check(other), false, error),
              FontInstaller::UserFontFolder() + "/variable-2.ttf");
    // The listing is sorted by name, and "-" comes before "." in ASCII, which puts variable-2.ttf
    // first.
    EXPECT_EQ(userFolder(), QStringList({"variable-2.ttf", "variable.ttf"}));
    EXPECT_TRUE(FontInstaller::InUserFolder(installed));
    EXPECT_FALSE(FontInstaller::InUserFolder(fixture("variable.ttf")));

    // Replacing an older file of the user's own writes over it.
    auto newer = FontInstaller::Check(other);
    // The path to replace is set by hand. Together with the true passed to Install it selects that
    // very file, where false above led to a free name.
    newer.installedPath = installed;
    EXPECT_EQ(FontInstaller::Install(newer, true, error), installed);
    EXPECT_EQ(testsupport::fileBytes(installed), newer.data);
}

TEST_F(FontInstallerTest, AFontFolderThatIsAFileOrReadOnlyTakesNothing)
{
    // Checked once while nothing is in the way, so both failures below come from the folder and
    // not from the font.
    const auto candidate = FontInstaller::Check(fixture("variable.ttf"));
    testsupport::putFile(FontInstaller::UserFontFolder(), "a file");
    QString error;
    EXPECT_TRUE(FontInstaller::Install(candidate, false, error).isEmpty());
    EXPECT_TRUE(error.contains("is not a folder")) << error.toStdString();
    EXPECT_EQ(testsupport::fileBytes(FontInstaller::UserFontFolder()), "a file");

    // Root passes over permission bits, so the read-only half would not fail as expected; the half
    // above has already run by then.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // The plain file has to go first, as a folder cannot be made under a name in use. Mode 0555
    // then allows listing and entering but no new entries, so the empty listing below can still be
    // read and shows that nothing was left behind.
    ASSERT_TRUE(QFile::remove(FontInstaller::UserFontFolder()));
    ASSERT_TRUE(QDir().mkpath(FontInstaller::UserFontFolder()));
    ::chmod(QFile::encodeName(FontInstaller::UserFontFolder()).constData(), 0555);
    EXPECT_TRUE(FontInstaller::Install(candidate, false, error).isEmpty());
    EXPECT_TRUE(error.contains("Permission denied")) << error.toStdString();
    EXPECT_EQ(userFolder(), QStringList());
    ::chmod(QFile::encodeName(FontInstaller::UserFontFolder()).constData(), 0755);
}

TEST_F(FontInstallerTest, RemovedFilesGoToTheTrash)
{
    QString error;
    const QString installed = FontInstaller::Install(FontInstaller::Check(fixture("variable.ttf")), false, error);
    ASSERT_FALSE(installed.isEmpty()) << error.toStdString();
    // The result is empty when the file was moved. The second call, with the file already gone,
    // gives one entry.
    EXPECT_EQ(FontInstaller::MoveToTrash({installed}), QStringList());
    EXPECT_FALSE(QFile::exists(installed));
    EXPECT_TRUE(QFile::exists(dir.filePath("data/Trash/files/variable.ttf")));
    EXPECT_EQ(FontInstaller::MoveToTrash({installed}).size(), 1);
}

} // namespace
