/*
 * Tests the file helpers against a real temporary folder. The fixture builds a small skin folder
 * with mixed-case names before each test, and the tests then look up, open, create or copy entries
 * in it and compare both results and folder contents. Listing the folder after a copy matters as
 * much as the return value, since it reveals stray temporary files and duplicates that differ only
 * in case. The lookups expect a case-sensitive file system: elsewhere a misspelt name exists as
 * asked and comes back unchanged.
 */
#include <platform/core/Files.h>

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;

using testsupport::fileBytes;
using testsupport::putFile;

namespace {

// Bytes that differ along their whole length, so a cut or shifted copy shows.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The i / 251 term breaks the 256-byte period that i * 7 alone would have: byte 0 is 0, byte
    // 256 is 1 and byte 65536 is 5, so a block repeated or moved by such a step is noticed.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// A skin folder as skins are shipped: names in mixed case.
class FilesTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so no test sees files left by another.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("Roviz"));
        putFile(skin("mask_MainForm.bmp"), "mask");
        putFile(skin("MenuButton.wav"), "sound");
        ASSERT_TRUE(QDir(skin()).mkdir("Extras"));
    }

    QString skin(const QString& name = QString()) const
    {
        // Without a name this is the folder itself, with no slash at the end; callers that want
        // one add it.
        return m_dir.filePath("Roviz") + (name.isEmpty() ? QString() : u'/' + name);
    }

    QStringList entries(const QString& folder) const
    {
        // Hidden entries are listed so that a leftover dot file shows. The order is
        // case-sensitive, which puts "MenuButton.wav" before "mask_MainForm.bmp" in the expected
        // lists.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Deletes the folder and its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(FilesTest, ResolveFileCaseFindsTheNameAsTheFolderSpellsIt)
{
    const struct {
        QString asked;
        QString found;
    } cases[] = {
        {skin("mask_MainForm.bmp"), skin("mask_MainForm.bmp")},
        {skin("Mask_MainForm.bmp"), skin("mask_MainForm.bmp")},
        {skin("MASK_MAINFORM.BMP"), skin("mask_MainForm.bmp")},
        {skin("extras"), skin("Extras")},
        {skin("menubutton.WAV"), skin("MenuButton.wav")},
        // Nothing matches: the path as given.
        {skin("mask_Other.bmp"), skin("mask_Other.bmp")},
        {skin("mask_MainForm.bmp2"), skin("mask_MainForm.bmp2")},
        // The folder part is taken as spelt.
        {m_dir.filePath("ROVIZ/Mask_MainForm.bmp"), m_dir.filePath("ROVIZ/Mask_MainForm.bmp")},
        {m_dir.filePath("Missing/Mask_MainForm.bmp"), m_dir.filePath("Missing/Mask_MainForm.bmp")},
        {skin() + u'/', skin() + u'/'},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveFileCase(c.asked), c.found) << c.asked.toStdString();
}

TEST_F(FilesTest, ResolveFileCaseOfABareNameLooksInTheCurrentFolder)
{
    // The current folder belongs to the whole process, so it is restored before the results are
    // checked.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(skin()));
    const QString found = ResolveFileCase("Mask_mainform.bmp");
    const bool exists = FileExists("MASK_MAINFORM.BMP");
    QDir::setCurrent(saved);
    // The name comes back bare, without "./", because ExtractFilePath gives an empty folder part
    // for it.
    EXPECT_EQ(found, "mask_MainForm.bmp");
    EXPECT_TRUE(exists);
}

TEST_F(FilesTest, WhenTwoNamesDifferOnlyInCaseTheExactOneIsTaken)
{
    putFile(skin("Mask_MainForm.bmp"), "other");
    EXPECT_EQ(ResolveFileCase(skin("Mask_MainForm.bmp")), skin("Mask_MainForm.bmp"));
    EXPECT_EQ(ResolveFileCase(skin("mask_MainForm.bmp")), skin("mask_MainForm.bmp"));
    // This spelling matches both files and neither exactly, so either answer is accepted.
    const QString either = ResolveFileCase(skin("MASK_MAINFORM.bmp"));
    EXPECT_TRUE(either == skin("Mask_MainForm.bmp") || either == skin("mask_MainForm.bmp")) << either.toStdString();
}

TEST_F(FilesTest, FileAndDirectoryExistence)
{
    EXPECT_TRUE(FileExists(skin("mask_MainForm.bmp")));
    EXPECT_TRUE(FileExists(skin("Mask_MainForm.bmp")));
    EXPECT_FALSE(FileExists(skin("overBmp_MenuButton.bmp")));
    EXPECT_FALSE(FileExists(skin("Extras")));
    EXPECT_FALSE(FileExists(skin()));
    EXPECT_FALSE(FileExists(QString()));
    // A link that leads nowhere is no file.
    ASSERT_TRUE(QFile::link(skin("gone.bmp"), skin("dangling.bmp")));
    // QFileInfo::exists() follows the link and reports on its missing target.
    EXPECT_FALSE(FileExists(skin("dangling.bmp")));

    EXPECT_TRUE(DirectoryExists(skin()));
    EXPECT_TRUE(DirectoryExists(skin() + u'/'));
    EXPECT_TRUE(DirectoryExists(skin("Extras")));
    EXPECT_FALSE(DirectoryExists(skin("extras"))); // as spelt
    EXPECT_FALSE(DirectoryExists(skin("mask_MainForm.bmp")));
    EXPECT_FALSE(DirectoryExists(skin("Missing")));
    EXPECT_FALSE(DirectoryExists(QString()));
}

// Only regular files open: a pipe returns at once instead of waiting for a
// writer, and a link is judged by what it leads to.
TEST_F(FilesTest, OpenRegularFileRefusesEverythingElse)
{
    // Nothing ever writes to this pipe, so a blocking open would hang the test.
    ASSERT_EQ(mkfifo(skin("pipe.bmp").toUtf8().constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", skin("zero.bmp")));
    // A link to itself can never be resolved, so stat() itself fails and its error text becomes
    // the reason.
    ASSERT_TRUE(QFile::link(skin("loop.bmp"), skin("loop.bmp")));
    ASSERT_TRUE(QFile::link(skin("mask_MainForm.bmp"), skin("link.bmp")));
    // "Not a regular file" is OpenRegularFile's own wording; the other reasons come from
    // strerror() and so depend on the C library and its language.
    const struct {
        QString name;
        QString reason;
    } cases[] = {
        {"mask_MainForm.bmp", ""},
        {"link.bmp", ""},
        {"missing.bmp", "No such file or directory"},
        {"Extras", "Is a directory"},
        {"pipe.bmp", "Not a regular file"},
        {"zero.bmp", "Not a regular file"},
        {"loop.bmp", "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A new object for each case, since a QFile that is already open cannot be opened again.
        QFile file;
        EXPECT_EQ(OpenRegularFile(file, skin(c.name)), c.reason);
        EXPECT_EQ(file.isOpen(), c.reason.isEmpty());
        if (file.isOpen()) {
            // Both accepted names lead to the same file, directly or through the link.
            EXPECT_EQ(file.readAll(), "mask");
        }
    }
}

TEST_F(FilesTest, CreateDirMakesOneLevelOnly)
{
    EXPECT_TRUE(CreateDir(skin("New")));
    EXPECT_TRUE(DirectoryExists(skin("New")));
    // Unlike ForceDirectories, an existing folder counts as failure here.
    EXPECT_FALSE(CreateDir(skin("New")));              // already there
    EXPECT_FALSE(CreateDir(skin("mask_MainForm.bmp"))); // a file in the way
    EXPECT_FALSE(CreateDir(skin("Missing/Child")));
    // The refused call must not have made the parent on its way.
    EXPECT_FALSE(DirectoryExists(skin("Missing")));
    EXPECT_FALSE(CreateDir(QString()));
}

TEST_F(FilesTest, CopyFileWritesTheWholeCopy)
{
    // Larger than any copy buffer, and not a multiple of one.
    const QByteArray sound = pattern(300 * 1024 + 17);
    // With full reads, the 307217 bytes pass through CopyFile's 64 KiB buffer as four whole blocks
    // and a last one of 45073.
    putFile(m_dir.filePath("click.wav"), sound);

    // failIfExists does no harm here, because the target does not exist yet.
    EXPECT_TRUE(CopyFile(m_dir.filePath("click.wav"), skin("ExitButton.wav"), true));
    EXPECT_EQ(fileBytes(skin("ExitButton.wav")), sound);

    // Replacing, through a name spelt in another case: the existing file is
    // replaced, no second one made.
    EXPECT_TRUE(CopyFile(m_dir.filePath("click.wav"), skin("menubutton.wav"), false));
    EXPECT_EQ(fileBytes(skin("MenuButton.wav")), sound);
    // QFile::exists() takes the name as spelt; FileExists would find "MenuButton.wav" and prove
    // nothing.
    EXPECT_FALSE(QFile::exists(skin("menubutton.wav")));

    // An empty source gives an empty copy.
    putFile(m_dir.filePath("empty.wav"), {});
    // The first read returns 0, so the loop ends without a write, and commit() still replaces the
    // old contents.
    EXPECT_TRUE(CopyFile(m_dir.filePath("empty.wav"), skin("ExitButton.wav"), false));
    EXPECT_EQ(fileBytes(skin("ExitButton.wav")), QByteArray());
}

TEST_F(FilesTest, CopyFileRefusals)
{
    putFile(m_dir.filePath("click.wav"), "click");
    // The cases reach different refusals in CopyFile. The path through "Extras/.." is caught by
    // comparing canonical paths, and the missing target folder only when the temporary file cannot
    // be opened.
    const struct {
        const char* what;
        QString from;
        QString to;
        bool failIfExists;
    } cases[] = {
        {"target exists and failIfExists", m_dir.filePath("click.wav"), skin("MenuButton.wav"), true},
        {"target exists in another case and failIfExists", m_dir.filePath("click.wav"), skin("MENUBUTTON.WAV"), true},
        {"same file", skin("MenuButton.wav"), skin("MenuButton.wav"), false},
        {"same file in another case", skin("MenuButton.wav"), skin("menubutton.wav"), false},
        {"same file through another path", skin("MenuButton.wav"), skin("Extras/../MenuButton.wav"), false},
        {"missing source", skin("Missing.wav"), skin("MenuButton.wav"), false},
        {"source is a folder", skin("Extras"), skin("MenuButton.wav"), false},
        {"target is a folder", m_dir.filePath("click.wav"), skin("Extras"), false},
        {"target folder missing", m_dir.filePath("click.wav"), skin("Missing/MenuButton.wav"), false},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(CopyFile(c.from, c.to, c.failIfExists)) << c.what;
        // The cases share one folder, so checking after each names the one that did the damage.
        EXPECT_EQ(fileBytes(skin("MenuButton.wav")), "sound") << c.what;
    }
    EXPECT_EQ(entries(skin()), (QStringList{"Extras", "MenuButton.wav", "mask_MainForm.bmp"}));
    // A folder given as target must not receive the file inside it either.
    EXPECT_EQ(entries(skin("Extras")), QStringList());
}

TEST_F(FilesTest, FailedCopyLeavesTheOldFileWhole)
{
    // The disk fills up part way (here a file size limit): the target keeps
    // its old contents and no part-written file stays behind.
    // Both a copy of many blocks and one smaller than any write buffer.
    putFile(m_dir.filePath("long.wav"), pattern(256 * 1024));
    // 6000 bytes exceed the 4096 limit yet fit in one read of CopyFile. Both sources are written
    // before the limit applies, since it would stop them as well.
    putFile(m_dir.filePath("short.wav"), pattern(6000));
    // Each starts as the opposite of what is expected, so a copy that never ran cannot pass.
    bool copiedLong = true, copiedShort = true, copiedSmall = false;
    ASSERT_TRUE(testsupport::WithFileSizeLimit(4096, [&] {
        copiedLong = CopyFile(m_dir.filePath("long.wav"), skin("MenuButton.wav"), false);
        copiedShort = CopyFile(m_dir.filePath("short.wav"), skin("MenuButton.wav"), false);
        // Four bytes stay under the limit, which shows that the other copies fail for their size
        // and not because writing is blocked altogether.
        copiedSmall = CopyFile(skin("mask_MainForm.bmp"), skin("ExitButton.wav"), false);
    }));

    EXPECT_FALSE(copiedLong);
    EXPECT_FALSE(copiedShort);
    EXPECT_EQ(fileBytes(skin("MenuButton.wav")), "sound");
    EXPECT_TRUE(copiedSmall);
    // The only new entry is the small copy; QSaveFile discarded the temporary files that were
    // never committed.
    EXPECT_EQ(entries(skin()), (QStringList{"ExitButton.wav", "Extras", "MenuButton.wav", "mask_MainForm.bmp"}));
}

TEST(Files, ExtractFilePathKeepsTheLastSlash)
{
    // "/glyphora" has its slash at index 0 and still yields "/"; only a path with no slash, index
    // -1, gives empty text.
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/opt/glyphora/glyphora", "/opt/glyphora/"},
        {"/opt/glyphora/", "/opt/glyphora/"},
        {"Skins/Roviz", "Skins/"},
        {"/glyphora", "/"},
        {"glyphora", ""},
        {"", ""},
        {"a\\b", ""}, // a backslash is part of a name here
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractFilePath(c.path), QString(c.folder)) << c.path;
}

} // namespace
