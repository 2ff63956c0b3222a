/*
 * Builds small archives in memory with libarchive's writer and checks what SafeArchive makes of
 * them. Each case describes its members with file, folder or special, writeArchive turns them into
 * bytes, and the fixture's unpack stores those on disk and runs Unpack on them. Refusals are
 * checked twice over: by a fragment of the error text, which shows that the intended rule fired,
 * and mostly by an empty parent folder, which shows that nothing stayed behind.
 */
#include <TestSupport.h>
#include <platform/archive/SafeArchive.h>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

using platform::ArchiveLimits;
using platform::SafeArchive;

namespace {

// One member to write: a name as raw bytes, its kind, its data (or a size of
// zeros), a link target.
struct Member {
    QByteArray name;
    mode_t type = AE_IFREG;
    QByteArray data;
    // These zeros follow `data` in the member, so a case can have a huge member without holding
    // its bytes in memory.
    qint64 zeros = 0;
    QByteArray link;
    bool hardlink = false;
};

Member file(const QByteArray& name, const QByteArray& data, qint64 zeros = 0)
{
    return {name, AE_IFREG, data, zeros, {}, false};
}
Member folder(const QByteArray& name)
{
    return {name, AE_IFDIR, {}, 0, {}, false};
}
Member special(const QByteArray& name, mode_t type, const QByteArray& link = {}, bool hard = false)
{
    return {name, type, {}, 0, link, hard};
}

enum class Kind { TarGz, Zip, TarXz, TarBz2 };

// Returns the finished archive's bytes. The three tar kinds differ only in their compression
// filter; zip compresses inside its own format and gets none.
QByteArray writeArchive(Kind kind, const std::vector<Member>& members)
{
    archive* a = archive_write_new();
    switch (kind) {
    case Kind::TarGz: archive_write_set_format_pax_restricted(a); archive_write_add_filter_gzip(a); break;
    case Kind::TarXz: archive_write_set_format_pax_restricted(a); archive_write_add_filter_xz(a); break;
    case Kind::TarBz2: archive_write_set_format_pax_restricted(a); archive_write_add_filter_bzip2(a); break;
    case Kind::Zip: archive_write_set_format_zip(a); break;
    }
    // The writer cannot enlarge this buffer, so the whole archive has to fit in it; `used`
    // receives the number of bytes written.
    std::vector<char> buffer(256 * 1024 * 1024);
    size_t used = 0;
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    const QByteArray zeros(1024 * 1024, '\0');
    for (const Member& m : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_copy_pathname(e, m.name.constData());
        archive_entry_set_filetype(e, m.type);
        archive_entry_set_perm(e, 0644);
        if (m.hardlink)
            archive_entry_copy_hardlink(e, m.link.constData());
        else if (!m.link.isEmpty())
            archive_entry_copy_symlink(e, m.link.constData());
        // The size goes into the header ahead of the data, so it must equal what the two writes
        // below deliver. Links and special kinds carry no data and declare 0.
        archive_entry_set_size(e, m.type == AE_IFREG && !m.hardlink ? m.data.size() + m.zeros : 0);
        archive_write_header(a, e);
        if (!m.data.isEmpty())
            archive_write_data(a, m.data.constData(), size_t(m.data.size()));
        for (qint64 left = m.zeros; left > 0; left -= zeros.size())
            archive_write_data(a, zeros.constData(), size_t(std::min<qint64>(left, zeros.size())));
        archive_entry_free(e);
    }
    // Closing flushes what the compression filter still holds, so `used` is final only after this.
    archive_write_close(a);
    archive_write_free(a);
    return QByteArray(buffer.data(), qsizetype(used));
}

// The archive file lies in `dir`, beside `parent` and not in it, so leftInParent sees only what
// Unpack created.
class SafeArchiveTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString parent() const { return dir.filePath("parent"); }
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(parent())); }

    platform::UnpackedArchive unpack(const QByteArray& bytes, const char* name = "a.tar.gz", ArchiveLimits limits = {})
    {
        const QString path = dir.filePath(name);
        testsupport::putFile(path, bytes);
        return SafeArchive::Unpack(path, parent(), limits);
    }
    // Hidden is essential: the unpacking folder's name starts with a dot, and without the flag a
    // leftover would go unseen.
    QStringList leftInParent() const { return QDir(parent()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
};

TEST_F(SafeArchiveTest, UnpacksEveryKindIntoANewFolderInsideTheParent)
{
    for (const auto& [kind, name] : {std::pair{Kind::TarGz, "a.tar.gz"}, {Kind::Zip, "a.zip"}, {Kind::TarXz, "a.tar.xz"},
                                     {Kind::TarBz2, "a.tar.bz2"}}) {
        // "Skin/sub" has no member of its own, so its folder must be made on the way to Mask.bmp.
        // The "Skin/" member is unpacked but not expected in `files`, which lists regular members
        // only.
        const auto result = unpack(writeArchive(kind, {folder("Skin/"), file("Skin/coord.ini", "[Form]\n"),
                                                       file("Skin/sub/Mask.bmp", "BM")}),
                                   name);
        ASSERT_TRUE(result.error.isEmpty()) << name << ": " << result.error.toStdString();
        EXPECT_EQ(result.files, QStringList({"Skin/coord.ini", "Skin/sub/Mask.bmp"})) << name;
        EXPECT_TRUE(result.folder.startsWith(parent() + "/")) << result.folder.toStdString();
        EXPECT_EQ(testsupport::fileBytes(result.folder + "/Skin/coord.ini"), "[Form]\n");
        QString error;
        ASSERT_TRUE(SafeArchive::MoveIntoPlace(result.folder, parent() + "/Skin-" + name, error));
        // The folder already bears its new name, so that is the source here; the target exists,
        // and the move must fail.
        EXPECT_FALSE(SafeArchive::MoveIntoPlace(parent() + "/Skin-" + name, parent(), error)) << "never replaces";
    }
    EXPECT_TRUE(SafeArchive::IsArchiveName("x.TAR.GZ") && SafeArchive::IsArchiveName("x.zip"));
    EXPECT_FALSE(SafeArchive::IsArchiveName("x.ttf"));
}

TEST_F(SafeArchiveTest, HostileMembersRefuseTheArchiveAndLeaveNothing)
{
    // The cases run under the default limits. "parent path" puts a good member first, so a written
    // file has to be cleaned up. "bomb" stays below both 64 MB limits with its 50 MB, which leaves
    // the ratio to refuse it. "declared too large" is refused from its header, before any data
    // could trip the ratio.
    const struct {
        const char* what;
        std::vector<Member> members;
        const char* reason;
    } cases[] = {
        {"parent path", {file("ok.txt", "x"), file("../evil.txt", "x")}, "points outside"},
        {"inner parent path", {file("a/../../evil.txt", "x")}, "points outside"},
        {"absolute path", {file("/tmp/evil.txt", "x")}, "absolute path"},
        {"symbolic link out", {special("link", AE_IFLNK, "/etc/passwd")}, "not a plain file"},
        {"hard link", {file("a", "x"), special("b", AE_IFREG, "a", true)}, "not a plain file"},
        {"FIFO", {special("pipe", AE_IFIFO)}, "not a plain file"},
        {"device", {special("zero", AE_IFCHR)}, "not a plain file"},
        {"invalid UTF-8 name", {file("caf\xE9.txt", "x")}, "not valid UTF-8"},
        {"file and folder", {file("a", "x"), file("a/b", "x")}, "both a file and a folder"},
        {"twice", {file("a", "x"), file("a", "y")}, "comes twice"},
        {"bomb", {file("zeros", {}, 50 * 1024 * 1024)}, "times its size"},
        {"declared too large", {file("zeros", {}, 65 * 1024 * 1024)}, "larger than 64 MB"},
    };
    for (const auto& c : cases) {
        const auto result = unpack(writeArchive(Kind::TarGz, c.members));
        EXPECT_TRUE(result.folder.isEmpty()) << c.what;
        EXPECT_TRUE(result.error.contains(c.reason)) << c.what << ": " << result.error.toStdString();
        EXPECT_EQ(leftInParent(), QStringList()) << c.what;
    }
}

TEST_F(SafeArchiveTest, SizesAndCountsAreBounded)
{
    // Each case must trip one limit only. For "total", three members make 3000000 bytes, under the
    // 3145728 allowed, and the fourth crosses it, while each alone stays under the 1048576 for one
    // member. For "count", the eleventh member is one too many.
    ArchiveLimits small;
    small.maxMemberBytes = 1024 * 1024;
    small.maxTotalBytes = 3 * 1024 * 1024;
    small.maxMembers = 10;
    small.maxRatio = 1000000; // the sizes themselves are under test
    std::vector<Member> many;
    for (int i = 0; i < 11; ++i)
        many.push_back(file(QByteArray::number(i), "x"));
    const struct {
        const char* what;
        std::vector<Member> members;
        const char* reason;
    } cases[] = {
        {"member", {file("big", {}, 2 * 1024 * 1024)}, "larger than 1 MB"},
        {"total", {file("a", {}, 1000000), file("b", {}, 1000000), file("c", {}, 1000000), file("d", {}, 1000000)},
         "more than 3 MB"},
        {"count", many, "more than 10 members"},
    };
    for (const auto& c : cases) {
        const auto result = unpack(writeArchive(Kind::Zip, c.members), "a.zip", small);
        EXPECT_TRUE(result.error.contains(c.reason)) << c.what << ": " << result.error.toStdString();
        EXPECT_EQ(leftInParent(), QStringList()) << c.what;
    }
}

TEST_F(SafeArchiveTest, DamagedOrOddInputIsRefused)
{
    const QByteArray good = writeArchive(Kind::TarGz, {file("a.txt", QByteArray(100000, 'a'))});
    // A gzip stream cut in half, plain text and an empty file: the first may fail only while its
    // data is read, so the cleanup is checked as well.
    for (const QByteArray& bad : {good.left(good.size() / 2), QByteArray("not an archive at all"), QByteArray()}) {
        const auto result = unpack(bad);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(leftInParent(), QStringList());
    }
    const QString fifo = dir.filePath("pipe.zip");
    // Nobody writes to this pipe, so a plain blocking open would hang the test; Unpack has to
    // refuse it by its file type.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(SafeArchive::Unpack(fifo, parent()).error.contains("not a regular file"));
    // The archive is looked up before the parent is used, so the missing file is what gets
    // reported.
    EXPECT_FALSE(SafeArchive::Unpack(dir.filePath("none.zip"), dir.filePath("no-such-parent")).error.isEmpty());
}

} // namespace
