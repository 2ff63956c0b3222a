/*
 * Runs TRegIniFile against real settings files and compares both what it reads back and the exact
 * bytes left on disk. The fixture points XDG_CONFIG_HOME at a temporary folder, so a store must be
 * built after that variable and any prepared file are in place. The tests go from plain reads and
 * writes, through text forms and typed values, to folders that refuse writes and files that cannot
 * be parsed. Failures show up in two ways: exceptions, whose messages errorOf turns into
 * comparable text, and error boxes, which a recorder collects while a store is being constructed.
 */
#include <platform/Exception.h>
#include <platform/RegIniFile.h>

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdint>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::TRegIniFile;

using testsupport::fileBytes;
using testsupport::putFile;

namespace {

// This name becomes the [Glyphora] header and also ends the "Failed to create key" message. The
// root below appears in no path or file text expected here.
const QString kSection = QStringLiteral("Glyphora");
const QString kRoot = QStringLiteral("Software");

// Only platform::Exception is turned into text; another exception type escapes and fails the test.
// An operation that does not throw gives "(no error)", so a missing exception shows up as a
// readable mismatch.
template <class F>
QString errorOf(F&& operation)
{
    try {
        operation();
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// Root passes permission checks whatever the mode bits say, so tests that provoke failures with
// chmod have to skip.
bool runningAsRoot()
{
    return geteuid() == 0;
}

// Each test gets its own configuration home, so every store starts empty.
class RegIniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // An unset variable reads as an empty array, so TearDown then puts back an empty value,
        // which the XDG rules treat like an unset one.
        m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        useConfigHome(m_home.path());
    }
    void TearDown() override
    {
        // Undoes the 0555 some tests set, since QTemporaryDir could not delete entries from a
        // read-only folder. Where the folder was never made, the call fails and its result is
        // ignored.
        chmod(folder().toUtf8().constData(), 0755);
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    }

    // The member and the variable change together, so that confPath() names the file the next
    // store will use.
    void useConfigHome(const QString& path)
    {
        m_configHome = path;
        qputenv("XDG_CONFIG_HOME", path.toUtf8());
    }
    QString folder() const { return m_configHome + QStringLiteral("/Glyphora"); }
    QString confPath() const { return folder() + QStringLiteral("/Glyphora.conf"); }

    // Hidden and system entries are included so that a leftover temporary or lock file cannot go
    // unnoticed.
    QStringList folderEntries() const
    {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
    }
    QString keptReport(const QString& keptName) const
    {
        // Both names go into one arg call, which substitutes them in a single pass; a percent sign
        // in the path is then not taken for a place marker.
        return QStringLiteral("The settings file %1 could not be read. Its old contents were kept as %2, "
                              "and the settings that could be read are used.")
            .arg(confPath(), folder() + u'/' + keptName);
    }

    // Deletes the whole tree when the fixture is destroyed, which is after TearDown has restored
    // the permissions.
    QTemporaryDir m_home;
    QString m_configHome;
    QByteArray m_savedConfigHome;
};

TEST_F(RegIniFileTest, FirstRunGivesDefaultsAndCreatesNothing)
{
    TRegIniFile store(kRoot);
    EXPECT_EQ(store.FileName(), confPath());
    EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 20);
    EXPECT_EQ(store.ReadString(kSection, "FontName", "Arial"), "Arial");
    // Asking with both defaults shows that the default itself comes back, not a fixed false.
    EXPECT_FALSE(store.ReadBool(kSection, "FontBold", false));
    EXPECT_TRUE(store.ReadBool(kSection, "FontBold", true));
    // Neither constructing a store nor reading from it may create the folder.
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(RegIniFileTest, ValuesAreStoredAsTextUnderTheSection)
{
    {
        TRegIniFile store(kRoot);
        store.WriteInteger(kSection, "MainLeft", 300);
        store.WriteInteger(kSection, "MainTop", -5);
        store.WriteBool(kSection, "FontBold", true);
        store.WriteBool(kSection, "FontItalic", false);
        store.WriteString(kSection, "FontName", "Arial");
        store.WriteInteger(kSection, "MainLeft", 0); // replaces, keeps the rest
    }
    // Keys come out sorted, not in the order written, and booleans are stored as 1 and 0.
    EXPECT_EQ(fileBytes(confPath()),
              "[Glyphora]\nFontBold=1\nFontItalic=0\nFontName=Arial\nMainLeft=0\nMainTop=-5\n");
    EXPECT_EQ(folderEntries(), QStringList{"Glyphora.conf"}); // no temporary or lock file left

    TRegIniFile store(kRoot);
    EXPECT_EQ(store.ReadInteger(kSection, "MainTop", 20), -5);
    EXPECT_TRUE(store.ReadBool(kSection, "FontBold", false));
    EXPECT_FALSE(store.ReadBool(kSection, "FontItalic", true));
    // Names are matched exactly as spelt; other sections are apart.
    EXPECT_EQ(store.ReadInteger(kSection, "maintop", 20), 20);
    EXPECT_EQ(store.ReadInteger("Other", "MainTop", 20), 20);
}

TEST_F(RegIniFileTest, StringsRoundTripExactly)
{
    // Most entries hold something the INI syntax gives a meaning to: commas make lists, semicolons
    // start comments, outer spaces are trimmed and a leading @ marks a typed value. The last one
    // is a null string, which compares equal to an empty one.
    const QStringList texts = {
        QStringLiteral("Glyphora\r\n\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n1234567890"),
        QStringLiteral("ends with a break\r\n"),
        QStringLiteral("lone\nfeed and\rreturn"),
        QStringLiteral("  spaces around  "),
        QStringLiteral("\"quoted\""),
        QStringLiteral("a, b"),
        QStringLiteral("a,b,"),
        QStringLiteral(","),
        QStringLiteral("; not a comment"),
        QStringLiteral("x = y"),
        QStringLiteral("# not a comment"),
        QStringLiteral("[Glyphora]"),
        QStringLiteral("@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)"),
        QStringLiteral("@ByteArray(abc)"),
        QStringLiteral("back\\slash\ttab"),
        QString::fromUtf8("Ωμέγα Ж 日本語 😀 é"),
        QString(),
    };
    {
        TRegIniFile store(kRoot);
        for (int i = 0; i < texts.size(); ++i)
            store.WriteString(kSection, QStringLiteral("Text%1").arg(i), texts[i]);
    }
    TRegIniFile store(kRoot);
    // The "default" fallback tells a lost key from a stored empty string.
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(store.ReadString(kSection, QStringLiteral("Text%1").arg(i), "default"), texts[i]) << i;
    EXPECT_EQ(folderEntries(), QStringList{"Glyphora.conf"});
}

TEST_F(RegIniFileTest, IntegerAndBooleanTextForms)
{
    struct Case {
        const char* text;
        int32_t expected; // read with default 20
    };
    // $, 0x and X all introduce hexadecimal: 12C is 256 + 32 + 12 = 300. A leading space is
    // accepted but a trailing one is not. 2147483648 is one above the int32_t maximum and gives
    // the default, while -2147483648 just fits.
    const Case cases[] = {
        {" 300", 300}, {"300 ", 20},  {"$12C", 300}, {"0x12C", 300}, {"X12c", 300},       {"-5", -5},
        {"+7", 7},     {"yes", 20},   {"", 20},      {"12abc", 20},  {"2147483648", 20}, {"-2147483648", INT32_MIN},
    };
    TRegIniFile store(kRoot);
    for (const Case& c : cases) {
        store.WriteString(kSection, "MainLeft", c.text);
        EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), c.expected) << c.text;
    }

    struct BoolCase {
        const char* text;
        bool def;
        bool expected;
    };
    // Any number other than 0 here reads as true, even -1. Text that is no number gives the
    // caller's default, hence "yes" with both.
    const BoolCase bools[] = {
        {"2", false, true}, {"yes", false, false}, {"yes", true, true}, {"0", true, false}, {"-1", false, true},
    };
    for (const BoolCase& c : bools) {
        store.WriteString(kSection, "FontBold", c.text);
        EXPECT_EQ(store.ReadBool(kSection, "FontBold", c.def), c.expected) << c.text;
    }
}

TEST_F(RegIniFileTest, OnlyPlainTextIsAStringValue)
{
    struct Case {
        const char* stored; // as it stands in the file
        const char* text;   // what a read gives; nullptr: not a string value
    };
    // An unquoted comma makes a list, even a trailing one, while quotes keep the text whole.
    // @String(...) is unwrapped, @@ stands for one literal @, and an unknown @ word stays as it
    // is.
    const Case cases[] = {
        {"@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)", nullptr}, // a typed integer
        {"@ByteArray(300)", nullptr},
        {"@Rect(1 2 3 4)", nullptr},
        {"@Invalid()", nullptr},
        {"300, 400", nullptr}, // a list
        {"300,", nullptr},
        {"\"300, 400\"", "300, 400"},
        {"@String(300)", "300"},
        {"@@Variant(1)", "@Variant(1)"},
        {"@other", "@other"},
    };
    int home = 0;
    for (const Case& c : cases) {
        // A file of the same size rewritten within the same moment may not
        // be read again by QSettings, so each case has its own file.
        useConfigHome(m_home.path() + QStringLiteral("/case%1").arg(++home));
        putFile(confPath(), QByteArray("[Glyphora]\nFontName=Arial\nMainLeft=") + c.stored + "\n");
        TRegIniFile store(kRoot);
        if (c.text) {
            EXPECT_EQ(store.ReadString(kSection, "MainLeft", "default"), c.text) << c.stored;
        } else {
            // A value of the wrong type raises an error in all three readers; it does not quietly
            // become the default.
            const QString error = QStringLiteral("Invalid data type for 'MainLeft'");
            EXPECT_EQ(errorOf([&] { store.ReadString(kSection, "MainLeft", "default"); }), error) << c.stored;
            EXPECT_EQ(errorOf([&] { store.ReadInteger(kSection, "MainLeft", 20); }), error) << c.stored;
            EXPECT_EQ(errorOf([&] { store.ReadBool(kSection, "MainLeft", false); }), error) << c.stored;
        }
        // One refused value must not spoil its neighbours in the same section.
        EXPECT_EQ(store.ReadString(kSection, "FontName", "default"), "Arial") << c.stored;
    }
}

TEST_F(RegIniFileTest, WriteFailsWhenTheSettingsFolderCannotBeMade)
{
    // A folder cannot be made beneath a regular file, even by root, so this test needs no skip.
    putFile(m_home.path() + "/plain", "a file, not a folder");
    useConfigHome(m_home.path() + "/plain/config");
    TRegIniFile store(kRoot);
    const QString error = QStringLiteral("Failed to create key Glyphora");
    EXPECT_EQ(errorOf([&] { store.WriteString(kSection, "FontName", "Arial"); }), error);
    EXPECT_EQ(errorOf([&] { store.WriteInteger(kSection, "MainLeft", 1); }), error);
    EXPECT_EQ(errorOf([&] { store.WriteBool(kSection, "FontBold", true); }), error);
    // The refused 1 must not linger in memory: the read still gives the default.
    EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 20);
}

TEST_F(RegIniFileTest, WriteFailsInAReadOnlySettingsFolder)
{
    if (runningAsRoot())
        GTEST_SKIP() << "permissions do not bind root";
    putFile(confPath(), "[Glyphora]\nMainLeft=300\n");
    // Mode 0555 still allows listing and reading, so the stored 300 stays available while writes
    // are refused.
    ASSERT_EQ(chmod(folder().toUtf8().constData(), 0555), 0);
    TRegIniFile store(kRoot);
    EXPECT_EQ(errorOf([&] { store.WriteInteger(kSection, "MainLeft", 1); }), "Failed to create key Glyphora");
    EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 300);
}

// A file size limit makes the store's write fail part-way through, as a full
// disk would.
TEST_F(RegIniFileTest, FailedWriteKeepsEarlierValuesAndTheWholeFile)
{
    TRegIniFile store(kRoot);
    store.WriteInteger(kSection, "MainLeft", 300);
    store.WriteString(kSection, "FontName", "Arial");
    // The store is still open, so the test relies on each write reaching the disk before the call
    // returns.
    const QByteArray before = fileBytes(confPath());

    // SIGXFSZ would end the process by default; ignored, it lets the write fail with an error
    // instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // The two values take 11 + 15 + 13 = 39 bytes, so the limit is 55: room for the old contents,
    // far too little for 4096 more characters. Only the soft limit is lowered, so it can be raised
    // again without privileges.
    limited.rlim_cur = before.size() + 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const QString error = errorOf([&] { store.WriteString(kSection, "MemoText", QString(4096, u'x')); });
    // The limit covers the whole process, so it is lifted before any expectation can write a
    // report.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(error, "Failed to set data for 'MemoText'");
    // Identical bytes mean the failed write did not touch the old file in place.
    EXPECT_EQ(fileBytes(confPath()), before);
    EXPECT_EQ(folderEntries(), QStringList{"Glyphora.conf"});
}

TEST_F(RegIniFileTest, BrokenFileIsKeptAsideAndReportedOnce)
{
    // An unterminated section header: QSettings reads what it can and would
    // drop the rest at its next write.
    const QByteArray original = "[Glyphora\nMainLeft=300\nSkin=Roviz\n";
    putFile(confPath(), original);
    // The recorder has to exist before the store, because the report comes from the constructor.
    testsupport::ErrorBoxRecorder box;
    {
        TRegIniFile store(kRoot);
        EXPECT_EQ(box.texts(), QStringList{keptReport("Glyphora.conf.bad")});
        EXPECT_EQ(box.captions(), QStringList{"Glyphora"});
        EXPECT_EQ(fileBytes(confPath() + ".bad"), original);
        EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 300);
        store.WriteString(kSection, "FontName", "Arial");
    }
    // The rewrite closes the header and keeps the recovered values beside the new one.
    EXPECT_EQ(fileBytes(confPath()), "[Glyphora]\nFontName=Arial\nMainLeft=300\nSkin=Roviz\n");

    box.clear();
    TRegIniFile again(kRoot);
    // The file on disk is well-formed by now, so a second store has nothing to report and makes no
    // further copy.
    EXPECT_TRUE(box.texts().isEmpty());
    EXPECT_EQ(again.ReadString(kSection, "FontName", "default"), "Arial");
    EXPECT_EQ(fileBytes(confPath() + ".bad"), original);
}

TEST_F(RegIniFileTest, EarlierKeptContentsAreNeverReplaced)
{
    // With .bad taken, the next name tried is .bad.2.
    putFile(confPath() + ".bad", "kept before");
    putFile(confPath(), "[Glyphora\n");
    testsupport::ErrorBoxRecorder box;
    TRegIniFile store(kRoot);
    EXPECT_EQ(box.texts(), QStringList{keptReport("Glyphora.conf.bad.2")});
    EXPECT_EQ(fileBytes(confPath() + ".bad"), "kept before");
    EXPECT_EQ(fileBytes(confPath() + ".bad.2"), "[Glyphora\n");
}

TEST_F(RegIniFileTest, FolderInPlaceOfTheFileIsMovedAside)
{
    // Putting a file beneath confPath() makes a folder stand where the settings file belongs.
    putFile(confPath() + "/inside", "x");
    testsupport::ErrorBoxRecorder box;
    TRegIniFile store(kRoot);
    EXPECT_EQ(box.texts(), QStringList{keptReport("Glyphora.conf.bad")});
    EXPECT_EQ(fileBytes(confPath() + ".bad/inside"), "x");
    EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 20);
    store.WriteInteger(kSection, "MainLeft", 300);
    EXPECT_EQ(fileBytes(confPath()), "[Glyphora]\nMainLeft=300\n");
}

TEST_F(RegIniFileTest, UnreadableFileIsMovedAside)
{
    if (runningAsRoot())
        GTEST_SKIP() << "permissions do not bind root";
    const QByteArray original = "[Glyphora]\nMainLeft=300\n";
    putFile(confPath(), original);
    // With mode 0 nothing can be recovered, hence the default 20 below, but moving the file only
    // needs rights on its folder.
    ASSERT_EQ(chmod(confPath().toUtf8().constData(), 0), 0);
    testsupport::ErrorBoxRecorder box;
    TRegIniFile store(kRoot);
    EXPECT_EQ(box.texts(), QStringList{keptReport("Glyphora.conf.bad")});
    EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 20);
    // The moved file still has mode 0 and must be made readable before its bytes can be compared.
    ASSERT_EQ(chmod((confPath() + ".bad").toUtf8().constData(), 0644), 0);
    EXPECT_EQ(fileBytes(confPath() + ".bad"), original);
}

TEST_F(RegIniFileTest, FileThatCannotBeKeptAsideIsNeverWritten)
{
    if (runningAsRoot())
        GTEST_SKIP() << "permissions do not bind root";
    const QByteArray original = "[Glyphora\nMainLeft=300\n";
    putFile(confPath(), original);
    // A read-only folder prevents a .bad entry but not reading the file, so 300 is still
    // recovered.
    ASSERT_EQ(chmod(folder().toUtf8().constData(), 0555), 0);
    testsupport::ErrorBoxRecorder box;
    TRegIniFile store(kRoot);
    EXPECT_EQ(box.texts(),
              QStringList{QStringLiteral("The settings file %1 could not be read, and its old contents could not be "
                                         "kept aside. Settings will not be stored until the file is repaired or "
                                         "removed.")
                              .arg(confPath())});
    EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 300);
    EXPECT_EQ(errorOf([&] { store.WriteInteger(kSection, "MainLeft", 1); }), "Failed to create key Glyphora");
    // The broken original is the only copy, so the refused write must leave it byte for byte.
    EXPECT_EQ(fileBytes(confPath()), original);
}

} // namespace
