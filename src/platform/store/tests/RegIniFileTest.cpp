/*
 * Checks TRegIniFile, a store of settings by section and name, against real files in a temporary
 * configuration home that the fixture selects through XDG_CONFIG_HOME. A typical test puts bytes
 * at confPath(), opens a store on them, collects writes in memory and lets UpdateFile put a new
 * file in place. Results are judged by the exact file bytes, the names left in the folder, the
 * store's warnings and the error texts caught by errorOf. The environment variable belongs to the
 * whole process, so the configuration home has to be chosen before a store is opened. Tests that
 * rely on permission bits skip themselves for root.
 */
#include <platform/core/Application.h>
#include <platform/core/Exception.h>
#include <platform/store/RegIniFile.h>

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::TRegIniFile;

using testsupport::fileBytes;
using testsupport::putFile;

namespace {

// Names the section inside the file and also appears in the expected folder and file names, so
// folder() and confPath() have to change along with it.
const QString kSection = QStringLiteral("Glyphora");
// Passed to the constructor only; it shows up in none of the paths or file contents expected
// below.
const QString kRoot = QStringLiteral("Software");

// Texts that need quotes, escapes or care with typed forms and UTF-8.
const QStringList kTexts = {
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
    QString::fromUtf8("no\u00A0break, line\u2028and paragraph\u2029separators"),
    QStringLiteral("nul\0" "1 and \x1" "f digits \x7f"),
    QString(),
};

// Runs the operation and turns a platform::Exception into its message, so a test can compare the
// outcome as one string. Exceptions of other types pass through and fail the test. Success gives
// "(no error)", which the lock tests compare against directly.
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

// Root is not held back by permission bits, so the refusals that the chmod tests wait for would
// not happen. The effective user counts here, because file access is checked against it and not
// against the real user.
bool runningAsRoot()
{
    return geteuid() == 0;
}

// Each test gets its own configuration home, so every store starts empty.
class RegIniFileTest : public ::testing::Test {
protected:
    // The old value has to be saved before useConfigHome overwrites the variable, or TearDown
    // would have nothing to put back.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        useConfigHome(m_home.path());
    }
    // Some tests take write permission away from the settings folder. It is given back here,
    // because the fixture's temporary directory is deleted only after TearDown and could not be
    // emptied otherwise. The result of chmod is ignored, since in some tests the folder does not
    // exist.
    void TearDown() override
    {
        chmod(folder().toUtf8().constData(), 0755);
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    }

    // Changes the member and the environment together, so that confPath() and a store opened
    // afterwards mean the same file. Call it before constructing the store. Tests with a table of
    // cases call it once per case to start from an empty folder.
    void useConfigHome(const QString& path)
    {
        m_configHome = path;
        qputenv("XDG_CONFIG_HOME", path.toUtf8());
    }
    QString folder() const { return m_configHome + QStringLiteral("/Glyphora"); }
    QString confPath() const { return folder() + QStringLiteral("/Glyphora.conf"); }

    // Hidden and system entries are included so that leftover lock files, temporary files and
    // dangling links show up. Sorting by name lets tests compare with a fixed list.
    QStringList folderEntries() const
    {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
    }
    // The store's warnings as the error box shows them.
    static QStringList told(const TRegIniFile& store)
    {
        // The texts go through ErrorText one by one, so their order and number stay those of
        // Warnings().
        QStringList texts;
        for (const QString& warning : store.Warnings())
            texts << platform::Application::ErrorText(warning);
        return texts;
    }
    // Takes the bare name of the kept copy, such as "Glyphora.conf.bad.2", and builds the full
    // expected warning. Both paths go into a single arg call, so a percent sign in the first path
    // is not mistaken for the second place marker.
    QString keptReport(const QString& keptName) const
    {
        return QStringLiteral("The settings file %1 could not be read. Its old contents were kept as %2, "
                              "and the settings that could be read are used.")
            .arg(confPath(), folder() + u'/' + keptName);
    }

    // Deleted with its contents when the fixture is destroyed. Every configuration home used below
    // lies inside it, so tests leave nothing behind.
    QTemporaryDir m_home;
    // Starts as the path of m_home; useConfigHome may move it to a subfolder, and folder(),
    // confPath() and keptReport() follow.
    QString m_configHome;
    QByteArray m_savedConfigHome;
};

// With no file present, a read hands back the caller's default. FontBold is read with both
// defaults to show that the answer is not a fixed false.
TEST_F(RegIniFileTest, FirstRunGivesDefaultsAndCreatesNothing)
{
    TRegIniFile store(kRoot);
    EXPECT_EQ(store.FileName(), confPath());
    EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 20);
    EXPECT_EQ(store.ReadString(kSection, "FontName", "Arial"), "Arial");
    EXPECT_FALSE(store.ReadBool(kSection, "FontBold", false));
    EXPECT_TRUE(store.ReadBool(kSection, "FontBold", true));
    // Opening a store and reading from it must not create even the folder; only a write may do
    // that.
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
        store.UpdateFile();
    }
    // Keys stand in name order, not in the order they were written, and booleans are stored as 1
    // and 0. MainLeft appears once with 0, because the later write replaced the 300 before
    // anything reached the file.
    EXPECT_EQ(fileBytes(confPath()),
              "[Glyphora]\nFontBold=1\nFontItalic=0\nFontName=Arial\nMainLeft=0\nMainTop=-5\n");
    EXPECT_EQ(folderEntries(), QStringList{"Glyphora.conf"}); // no temporary or lock file left

    TRegIniFile store(kRoot);
    // This store is opened after the first one has gone, so the values can only come from the
    // file. The defaults differ from the stored values, which makes a missing key visible.
    EXPECT_EQ(store.ReadInteger(kSection, "MainTop", 20), -5);
    EXPECT_TRUE(store.ReadBool(kSection, "FontBold", false));
    EXPECT_FALSE(store.ReadBool(kSection, "FontItalic", true));
    // Names are matched exactly as spelt; other sections are apart.
    EXPECT_EQ(store.ReadInteger(kSection, "maintop", 20), 20);
    EXPECT_EQ(store.ReadInteger("Other", "MainTop", 20), 20);
}

// Writes all the texts with one store and reads them with another, so quoting and escaping are
// tested through the file. The default "default" equals none of the texts, so a lost key cannot
// pass for a correct read.
TEST_F(RegIniFileTest, StringsRoundTripExactly)
{
    const QStringList& texts = kTexts;
    {
        TRegIniFile store(kRoot);
        for (int i = 0; i < texts.size(); ++i)
            store.WriteString(kSection, QStringLiteral("Text%1").arg(i), texts[i]);
        store.UpdateFile();
    }
    TRegIniFile store(kRoot);
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(store.ReadString(kSection, QStringLiteral("Text%1").arg(i), "default"), texts[i]) << i;
    EXPECT_EQ(folderEntries(), QStringList{"Glyphora.conf"});
}

// The file format is the one the earlier writer (QSettings) used: each reads
// what the other wrote as the same texts, and both write the same bytes.
TEST_F(RegIniFileTest, TheEarlierWritersFilesReadTheSameBothWays)
{
    const QString theirs = m_home.path() + "/theirs.conf";
    {
        // QSettings writes its pending values when it is destroyed, so this block has to end
        // before the file is read below.
        QSettings settings(theirs, QSettings::IniFormat);
        for (int i = 0; i < kTexts.size(); ++i)
            settings.setValue(QStringLiteral("Glyphora/Text%1").arg(i), kTexts[i]);
    }
    putFile(confPath(), fileBytes(theirs));
    {
        TRegIniFile store(kRoot);
        for (int i = 0; i < kTexts.size(); ++i) {
            EXPECT_EQ(store.ReadString(kSection, QStringLiteral("Text%1").arg(i), "default"), kTexts[i]) << i;
            // Writing the same text back makes the store encode it itself, which the byte
            // comparison at the end depends on.
            store.WriteString(kSection, QStringLiteral("Text%1").arg(i), kTexts[i]);
        }
        // An extra key that the QSettings file does not have; its line is cut out again before the
        // bytes are compared.
        store.WriteString(kSection, "Lone", QString(QChar(0xD800)) + u'x');
        store.UpdateFile();
    }
    QSettings settings(confPath(), QSettings::IniFormat);
    for (int i = 0; i < kTexts.size(); ++i) {
        const QVariant value = settings.value(QStringLiteral("Glyphora/Text%1").arg(i));
        // The type matters as well as the text: a bare "a, b" would come back from QSettings as a
        // list, and an unescaped "@ByteArray(abc)" as bytes.
        EXPECT_EQ(value.metaType().id(), QMetaType::QString) << i;
        EXPECT_EQ(value.toString(), kTexts[i]) << i;
    }
    // A lone surrogate cannot be stored; it becomes the replacement character.
    EXPECT_EQ(settings.value("Glyphora/Lone").toString(), QString(QChar(0xFFFD)) + u'x');
    QByteArray ours = fileBytes(confPath());
    // EF BF BD is the UTF-8 form of the replacement character U+FFFD. With this line removed, both
    // files hold the same keys and must match byte for byte.
    ours.replace(QByteArray("Lone=\xEF\xBF\xBDx\n"), QByteArray());
    EXPECT_EQ(ours.toStdString(), fileBytes(theirs).toStdString());
}

TEST_F(RegIniFileTest, IntegerAndBooleanTextForms)
{
    struct Case {
        const char* text;
        int32_t expected; // read with default 20
    };
    // "$12C", "0x12C" and "X12c" are hexadecimal: 1*256 + 2*16 + 12 = 300. A leading space is
    // accepted but a trailing one is not. 2147483648 is one above the largest int32_t and gives
    // the default, while -2147483648 just fits. Text that is not a whole number gives the default
    // and raises no error.
    const Case cases[] = {
        {" 300", 300}, {"300 ", 20},  {"$12C", 300}, {"0x12C", 300}, {"X12c", 300},       {"-5", -5},
        {"+7", 7},     {"yes", 20},   {"", 20},      {"12abc", 20},  {"2147483648", 20}, {"-2147483648", INT32_MIN},
    };
    TRegIniFile store(kRoot);
    // UpdateFile is not called here: reads must see the values just written to the same store.
    for (const Case& c : cases) {
        store.WriteString(kSection, "MainLeft", c.text);
        EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), c.expected) << c.text;
    }

    struct BoolCase {
        const char* text;
        bool def;
        bool expected;
    };
    // A boolean is read as a number, and any value here other than 0 counts as true, so "2" and
    // "-1" are true. "yes" is not a number and gives whichever default was passed.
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
    // QSettings gives a leading @ and a bare comma a meaning. "300, 400" is a list of two, and
    // "300," is a list as well, while quotes make the comma plain text. "@String(300)" unwraps to
    // 300, a doubled @ stands for a single one, and "@other" matches no typed form and stays as it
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
        // The stored form goes into the file raw, because WriteString would escape it and the
        // typed reading would not be reached.
        putFile(confPath(), QByteArray("[Glyphora]\nFontName=Arial\nMainLeft=") + c.stored + "\n");
        TRegIniFile store(kRoot);
        if (c.text) {
            EXPECT_EQ(store.ReadString(kSection, "MainLeft", "default"), c.text) << c.stored;
        } else {
            const QString error = QStringLiteral("Invalid data type for 'MainLeft'");
            // A value of the wrong type is an error in all three read methods. The default stands
            // in for a missing key or unusable text, not for a typed value or a list.
            EXPECT_EQ(errorOf([&] { store.ReadString(kSection, "MainLeft", "default"); }), error) << c.stored;
            EXPECT_EQ(errorOf([&] { store.ReadInteger(kSection, "MainLeft", 20); }), error) << c.stored;
            EXPECT_EQ(errorOf([&] { store.ReadBool(kSection, "MainLeft", false); }), error) << c.stored;
        }
        // One value of the wrong type must not spoil its neighbours.
        EXPECT_EQ(store.ReadString(kSection, "FontName", "default"), "Arial") << c.stored;
    }
}

TEST_F(RegIniFileTest, WriteFailsWhenTheSettingsFolderCannotBeMade)
{
    // A plain file stands where a parent folder is needed, so creating the settings folder fails.
    // This holds for root too, so the test needs no skip.
    putFile(m_home.path() + "/plain", "a file, not a folder");
    useConfigHome(m_home.path() + "/plain/config");
    TRegIniFile store(kRoot);
    store.WriteString(kSection, "FontName", "Arial");
    store.WriteInteger(kSection, "MainLeft", 1);
    // When the folder cannot be made or takes no new entries, the error names the section. Once
    // the store gets as far as the values, it names one of them instead, as the tests below show.
    EXPECT_EQ(errorOf([&] { store.UpdateFile(); }), "Failed to create key Glyphora");
    // A failed UpdateFile does not discard the collected writes; they can still be read.
    EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 1);
}

TEST_F(RegIniFileTest, WriteFailsInAReadOnlySettingsFolder)
{
    if (runningAsRoot())
        GTEST_SKIP() << "permissions do not bind root";
    putFile(confPath(), "[Glyphora]\nMainLeft=300\n");
    // Mode 0555 still lets the file be read but allows no new entry in the folder, so neither a
    // lock nor a temporary file can be made there.
    ASSERT_EQ(chmod(folder().toUtf8().constData(), 0555), 0);
    TRegIniFile store(kRoot);
    store.WriteInteger(kSection, "MainLeft", 1);
    EXPECT_EQ(errorOf([&] { store.UpdateFile(); }), "Failed to create key Glyphora");
    EXPECT_EQ(fileBytes(confPath()), "[Glyphora]\nMainLeft=300\n");
}

// A file the user made read-only is a file that cannot be written, though
// its folder would take a new one in its place.
TEST_F(RegIniFileTest, AReadOnlyFileIsNotReplaced)
{
    if (runningAsRoot())
        GTEST_SKIP() << "permissions do not bind root";
    const QByteArray original = "[Glyphora]\nMainLeft=300\n";
    putFile(confPath(), original);
    // Replacing a file by renaming needs write permission on the folder only, so the store has to
    // look at the mode of the file itself to respect this.
    ASSERT_EQ(chmod(confPath().toUtf8().constData(), 0444), 0);
    TRegIniFile store(kRoot);
    EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 300);
    store.WriteInteger(kSection, "MainLeft", 1);
    // The error names the value being written and then gives the file with the system's reason on
    // a second line.
    EXPECT_EQ(errorOf([&] { store.UpdateFile(); }),
              "Failed to set data for 'MainLeft'\nThe settings file " + confPath() + " could not be written: Permission denied");
    EXPECT_EQ(fileBytes(confPath()), original);
    EXPECT_EQ(folderEntries(), QStringList{"Glyphora.conf"});
}

// A file size limit makes the write fail part-way through, as a full disk
// would: the error names the value it stopped in, and the old file is whole.
TEST_F(RegIniFileTest, FailedWriteKeepsTheWholeOldFile)
{
    {
        TRegIniFile store(kRoot);
        store.WriteInteger(kSection, "MainLeft", 300);
        store.WriteString(kSection, "FontName", "Arial");
        store.UpdateFile();
    }
    // These are 39 bytes: 11 for the header line, 15 for FontName=Arial and 13 for MainLeft=300,
    // line ends included.
    const QByteArray before = fileBytes(confPath());

    TRegIniFile store(kRoot);
    store.WriteInteger(kSection, "MainLeft", 1);
    store.WriteString(kSection, "MemoText", QString(4096, u'x'));
    store.WriteString(kSection, "Skin", "Roviz");
    QString error;
    // The limit is 39 + 16 = 55 bytes. Keys are written in name order, so header, FontName and
    // MainLeft=1 take 11 + 15 + 11 = 37 bytes and fit. "MemoText=" brings it to 46, and the 4096
    // letters run past 55. The write therefore stops in MemoText, before Skin is reached.
    ASSERT_TRUE(testsupport::WithFileSizeLimit(before.size() + 16, [&] { error = errorOf([&] { store.UpdateFile(); }); }));

    EXPECT_EQ(error, "Failed to set data for 'MemoText'\nThe settings file " + confPath()
                         + " could not be written: File too large");
    EXPECT_EQ(fileBytes(confPath()), before);
    // The partly written temporary file and the lock must be gone after a failure too.
    EXPECT_EQ(folderEntries(), QStringList{"Glyphora.conf"});
}

// Writes collect in the store: the file is replaced once, by UpdateFile,
// with every value, and keeps what the program does not write itself.
TEST_F(RegIniFileTest, UpdateFileReplacesTheFileOnceWithEveryValue)
{
    putFile(confPath(), "; a comment\n[Other]\nKey=\"kept, as it was\"\n[Glyphora]\nSkin=Vellum\nMainLeft=5\n");
    // What killed writes leave beside the file; only the temporary files go.
    for (const char* name : {"Glyphora.conf.tmp-a1b2c3", "Glyphora.conf.a1B2c3", "Glyphora.conf.Zz9Yy8",
                             "Glyphora.conf.bad", "Glyphora.conf.notes", "Glyphora.conf.backup"})
        putFile(folder() + u'/' + QLatin1String(name), "x");
    // The inode number tells whether the path still names the same file: it stays while nothing is
    // written and changes when a new file is put in place.
    struct stat before {};
    ASSERT_EQ(stat(confPath().toUtf8().constData(), &before), 0);

    TRegIniFile store(kRoot);
    store.WriteInteger(kSection, "MainLeft", 300);
    store.WriteString(kSection, "FontName", "Arial");
    store.WriteBool(kSection, "FontBold", true);
    struct stat during {};
    ASSERT_EQ(stat(confPath().toUtf8().constData(), &during), 0);
    EXPECT_EQ(during.st_ino, before.st_ino); // nothing written yet
    store.UpdateFile();
    store.UpdateFile(); // nothing new: no second write
    struct stat after {};
    ASSERT_EQ(stat(confPath().toUtf8().constData(), &after), 0);
    // A different inode shows that a new file took the name; the old one was not overwritten in
    // place, where a stop half-way could damage it.
    EXPECT_NE(after.st_ino, before.st_ino);

    // Sections keep their order from the file, with a blank line between them, and the keys inside
    // are sorted by name. Skin, which this program run did not write, is kept. The comment line is
    // not.
    EXPECT_EQ(fileBytes(confPath()), "[Other]\nKey=\"kept, as it was\"\n\n"
                                     "[Glyphora]\nFontBold=1\nFontName=Arial\nMainLeft=300\nSkin=Vellum\n");
    // The .tmp- file and the two files with random-looking endings of six characters are gone.
    // "backup" also has six characters and stays, so the length of an ending is not enough to mark
    // a file as temporary.
    EXPECT_EQ(folderEntries(),
              QStringList({"Glyphora.conf", "Glyphora.conf.backup", "Glyphora.conf.bad", "Glyphora.conf.notes"}));
    TRegIniFile again(kRoot);
    EXPECT_EQ(again.ReadString("Other", "Key", "default"), "kept, as it was");
}

// A settings file that is a symbolic link stays one: the file it names is
// replaced. A link into a folder that does not exist cannot be written.
// A key written twice in a file (by hand, or by another program): the later
// value counts, in the program's group and in another's, and the file is
// written back with it once.
TEST_F(RegIniFileTest, ARepeatedKeyCountsOnceWithItsLaterValue)
{
    // In Other, b=1 is overridden by b=2; in Glyphora, Skin=Roviz is overridden by Skin=Vellum.
    // The write touches MainLeft only, yet both sections come out with each key once.
    putFile(confPath(), "[Other]\nb=1\na=first\nb=2\n[Glyphora]\nSkin=Roviz\nMainLeft=5\nSkin=Vellum\n");
    TRegIniFile store(kRoot);
    EXPECT_EQ(store.ReadString(kSection, "Skin", "default"), "Vellum");
    EXPECT_EQ(store.ReadString("Other", "b", "default"), "2");
    store.WriteInteger(kSection, "MainLeft", 6);
    store.UpdateFile();
    EXPECT_EQ(fileBytes(confPath()), "[Other]\na=first\nb=2\n\n[Glyphora]\nMainLeft=6\nSkin=Vellum\n");
}

TEST_F(RegIniFileTest, ALinkedSettingsFileIsWrittenThroughTheLink)
{
    const QString real = m_home.path() + "/elsewhere/real.conf";
    putFile(real, "[Glyphora]\nMainLeft=7\n");
    QDir().mkpath(folder());
    // The first argument is the file pointed to and the second is the link, so confPath() becomes
    // a link to the real file.
    ASSERT_TRUE(QFile::link(real, confPath()));
    {
        TRegIniFile store(kRoot);
        EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 7);
        store.WriteInteger(kSection, "MainLeft", 8);
        store.UpdateFile();
    }
    // Renaming a new file onto confPath() itself would have turned the link into a plain file and
    // left the real one with its old value.
    EXPECT_TRUE(QFileInfo(confPath()).isSymLink());
    EXPECT_EQ(fileBytes(real), "[Glyphora]\nMainLeft=8\n");

    // Removes the link and not the file it names, which frees the name for a dangling link.
    ASSERT_TRUE(QFile::remove(confPath()));
    ASSERT_TRUE(QFile::link(m_home.path() + "/missing/real.conf", confPath()));
    TRegIniFile store(kRoot);
    // A link to nothing reads like a missing file: the default comes back and no error is raised.
    EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 20);
    store.WriteInteger(kSection, "MainLeft", 9);
    store.WriteInteger(kSection, "MainTop", 9);
    // The message shows the path the link leads to, because that is where writing failed. Two
    // values are pending and the first in name order is named.
    EXPECT_EQ(errorOf([&] { store.UpdateFile(); }), "Failed to set data for 'MainLeft'\nThe settings file " + m_home.path()
                                                          + "/missing/real.conf could not be written: No such file or directory");
    // The store makes its own settings folder when needed, but not the folder that a link points
    // into.
    EXPECT_FALSE(QFileInfo::exists(m_home.path() + "/missing"));
}

TEST_F(RegIniFileTest, BrokenFileIsKeptAsideAndReportedOnce)
{
    // An unterminated section header: QSettings reads what it can and would
    // drop the rest at its next write.
    const QByteArray original = "[Glyphora\nMainLeft=300\nSkin=Roviz\n";
    putFile(confPath(), original);
    testsupport::ErrorBoxRecorder box;
    {
        TRegIniFile store(kRoot);
        // The report comes from the store's warnings list; showing it is left to the caller, which
        // the empty box below confirms.
        EXPECT_EQ(told(store), QStringList{keptReport("Glyphora.conf.bad")});
        EXPECT_TRUE(box.texts().isEmpty()) << "the store shows no box";
        EXPECT_EQ(fileBytes(confPath() + ".bad"), original);
        EXPECT_EQ(fileBytes(confPath()), original); // in place until a write replaces it
        EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 300);
        store.WriteString(kSection, "FontName", "Arial");
        // Opened again before the write, as the close does: no second copy, no second warning.
        TRegIniFile close(kRoot);
        // The damaged file is still in place at this point, so the second store reads the same
        // bytes. It has to recognise that they were already kept and reported.
        EXPECT_TRUE(close.Warnings().isEmpty());
        store.UpdateFile();
    }
    // The write gives the section its closing bracket back and carries over the values that could
    // be read.
    EXPECT_EQ(fileBytes(confPath()), "[Glyphora]\nFontName=Arial\nMainLeft=300\nSkin=Roviz\n");
    EXPECT_EQ(folderEntries(), QStringList({"Glyphora.conf", "Glyphora.conf.bad"}));

    TRegIniFile again(kRoot);
    EXPECT_TRUE(again.Warnings().isEmpty());
    EXPECT_EQ(again.ReadString(kSection, "FontName", "default"), "Arial");
    EXPECT_EQ(fileBytes(confPath() + ".bad"), original);
}

// With .bad already taken, the next copy gets the ending .bad.2, so damaged contents from
// different occasions are all preserved.
TEST_F(RegIniFileTest, EarlierKeptContentsAreNeverReplaced)
{
    putFile(confPath() + ".bad", "kept before");
    putFile(confPath(), "[Glyphora\n");
    TRegIniFile store(kRoot);
    EXPECT_EQ(told(store), QStringList{keptReport("Glyphora.conf.bad.2")});
    EXPECT_EQ(fileBytes(confPath() + ".bad"), "kept before");
    EXPECT_EQ(fileBytes(confPath() + ".bad.2"), "[Glyphora\n");
}

TEST_F(RegIniFileTest, FolderInPlaceOfTheFileIsMovedAside)
{
    putFile(confPath() + "/inside", "x");
    TRegIniFile store(kRoot);
    EXPECT_EQ(told(store), QStringList{keptReport("Glyphora.conf.bad")});
    // The folder is renamed with its contents. That also frees the name, so the write below can
    // create a plain file there.
    EXPECT_EQ(fileBytes(confPath() + ".bad/inside"), "x");
    EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 20);
    store.WriteInteger(kSection, "MainLeft", 300);
    store.UpdateFile();
    EXPECT_EQ(fileBytes(confPath()), "[Glyphora]\nMainLeft=300\n");
}

TEST_F(RegIniFileTest, UnreadableFileIsMovedAside)
{
    if (runningAsRoot())
        GTEST_SKIP() << "permissions do not bind root";
    const QByteArray original = "[Glyphora]\nMainLeft=300\n";
    putFile(confPath(), original);
    // Without read permission the contents cannot be copied. Moving the file works all the same,
    // because a rename needs permission on the folder only.
    ASSERT_EQ(chmod(confPath().toUtf8().constData(), 0), 0);
    TRegIniFile store(kRoot);
    EXPECT_EQ(told(store), QStringList{keptReport("Glyphora.conf.bad")});
    EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 20);
    // The moved file still has mode 0, so it has to be made readable before its bytes can be
    // compared.
    ASSERT_EQ(chmod((confPath() + ".bad").toUtf8().constData(), 0644), 0);
    EXPECT_EQ(fileBytes(confPath() + ".bad"), original);
}

TEST_F(RegIniFileTest, FileThatCannotBeKeptAsideIsNeverWritten)
{
    if (runningAsRoot())
        GTEST_SKIP() << "permissions do not bind root";
    const QByteArray original = "[Glyphora\nMainLeft=300\n";
    putFile(confPath(), original);
    // A folder without write permission prevents both ways of keeping the file, copying and
    // renaming. Writing would then destroy the only copy of the damaged contents.
    ASSERT_EQ(chmod(folder().toUtf8().constData(), 0555), 0);
    TRegIniFile store(kRoot);
    EXPECT_EQ(told(store),
              QStringList{QStringLiteral("The settings file %1 could not be read, and its old contents could not be "
                                         "kept aside. Settings will not be stored until the file is repaired or "
                                         "removed.")
                              .arg(confPath())});
    // Reading still works as far as the file can be understood; only storing is refused.
    EXPECT_EQ(store.ReadInteger(kSection, "MainLeft", 20), 300);
    ASSERT_EQ(chmod(folder().toUtf8().constData(), 0755), 0);
    // Not even once the folder takes changes again, in this run.
    store.WriteInteger(kSection, "MainLeft", 1);
    EXPECT_EQ(errorOf([&] { store.UpdateFile(); }), "Failed to create key Glyphora");
    // A new store for the same path refuses as well and does not repeat the warning, so the
    // decision outlives a single store object within the process.
    TRegIniFile again(kRoot);
    again.WriteInteger(kSection, "MainLeft", 1);
    EXPECT_EQ(errorOf([&] { again.UpdateFile(); }), "Failed to create key Glyphora");
    EXPECT_EQ(fileBytes(confPath()), original);
    EXPECT_TRUE(again.Warnings().isEmpty());
}


// Damage that a lenient reader would take silently: each file is kept aside
// byte for byte and reported, and every line that is sound on its own is read.
TEST_F(RegIniFileTest, StrictReaderKeepsDamagedFilesAndReadsTheSoundLines)
{
    // Builds UTF-16 by hand: the byte-order mark first, then two bytes per code unit. "M" (0x004D)
    // becomes 4D 00 in little-endian and 00 4D in big-endian order.
    const auto utf16 = [](const QString& text, bool little) {
        QByteArray out = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar c : text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            out.append(little ? lo : hi).append(little ? hi : lo);
        }
        return out;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        // True when the file must load without a warning and without a .bad copy.
        bool clean;
        QString mainLeft, skin; // as read; "-" when missing
    };
    // A UTF-8 byte-order mark and CR LF line ends are accepted as normal. UTF-16 is reported
    // although all its values are read. Damage costs only the line it is in: an open quote or a
    // trailing backslash does not swallow the Skin line after it. The length 37 is given for the
    // NUL case because a plain literal would end at that byte.
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF[Glyphora]\nMainLeft=300\nSkin=Vellum\n", true, "300", "Vellum"},
        {"CR LF lines and comments", "; c\r\n# c\r\n\r\n[Glyphora]\r\nMainLeft = 300\r\nSkin=Vellum\r\n", true, "300",
         "Vellum"},
        {"NUL byte", QByteArray("[Glyphora]\nMainLeft=3\0" "00\nSkin=Vellum\n", 37), false, "-", "Vellum"},
        {"unterminated quote", "[Glyphora]\nMainLeft=\"300\nSkin=Vellum\nListFontSize=12\n", false, "-", "Vellum"},
        {"invalid UTF-8", "[Glyphora]\nMainLeft=300\nSkin=Vel\xFFlum\n", false, "300", "-"},
        {"overlong UTF-8", "[Glyphora]\nMainLeft=300\nSkin=\xC0\xAF\n", false, "300", "-"},
        {"UTF-16 LE", utf16("[Glyphora]\nMainLeft=300\nSkin=Vellum\n", true), false, "300", "Vellum"},
        {"UTF-16 BE", utf16("[Glyphora]\nMainLeft=300\nSkin=Vellum\n", false), false, "300", "Vellum"},
        {"stray line", "[Glyphora]\nMainLeft=300\nnot a setting\nSkin=Vellum\n", false, "300", "Vellum"},
        {"continued line", "[Glyphora]\nMainLeft=300\\\nSkin=Vellum\n", false, "-", "Vellum"},
        {"key without a name", "[Glyphora]\n=300\nSkin=Vellum\n", false, "-", "Vellum"},
    };
    int home = 0;
    for (const Case& c : cases) {
        useConfigHome(m_home.path() + QStringLiteral("/case%1").arg(++home));
        putFile(confPath(), c.bytes);
        TRegIniFile store(kRoot);
        EXPECT_EQ(store.ReadString(kSection, "MainLeft", "-"), c.mainLeft) << c.what;
        EXPECT_EQ(store.ReadString(kSection, "Skin", "-"), c.skin) << c.what;
        // Reading must leave the file as it was; only UpdateFile may replace it.
        EXPECT_EQ(fileBytes(confPath()), c.bytes) << c.what;
        if (c.clean) {
            EXPECT_TRUE(store.Warnings().isEmpty()) << c.what;
            EXPECT_FALSE(QFileInfo::exists(confPath() + ".bad")) << c.what;
        } else {
            EXPECT_EQ(told(store), QStringList{keptReport("Glyphora.conf.bad")}) << c.what;
            EXPECT_EQ(fileBytes(confPath() + ".bad"), c.bytes) << c.what;
        }
        store.WriteString(kSection, "FontName", "Arial");
        store.UpdateFile();
        TRegIniFile again(kRoot);
        // A sound value has to survive the rewrite, and one lost to damage stays missing instead
        // of returning in some altered form.
        EXPECT_EQ(again.ReadString(kSection, "Skin", "-"), c.skin) << c.what;
    }
}

// A value the program cannot use is kept with its file: KeepAside copies the
// file as read, once.
TEST_F(RegIniFileTest, KeepAsideCopiesTheFileAsRead)
{
    TRegIniFile empty(kRoot);
    // With no file there is nothing to copy, and the empty result tells the caller so.
    EXPECT_EQ(empty.KeepAside(), QString());

    const QByteArray original = "[Glyphora]\nMemoText=Hello, world\nSkin=Vellum\n";
    putFile(confPath(), original);
    TRegIniFile store(kRoot);
    // The bare comma makes this a list, although the file as a whole is well formed. No warning
    // leads to a copy here, so the caller has to ask for it.
    EXPECT_EQ(errorOf([&] { store.ReadString(kSection, "MemoText", "x"); }), "Invalid data type for 'MemoText'");
    EXPECT_EQ(store.KeepAside(), confPath() + ".bad");
    // A second call returns the name of the existing copy and does not make a .bad.2.
    EXPECT_EQ(store.KeepAside(), confPath() + ".bad");
    EXPECT_EQ(fileBytes(confPath() + ".bad"), original);
    // Written through the store, the text gets the quoting it needs, so the last read returns it
    // as a string.
    store.WriteString(kSection, "MemoText", "Hello, world");
    store.UpdateFile();
    EXPECT_EQ(fileBytes(confPath() + ".bad"), original);
    EXPECT_EQ(folderEntries(), QStringList({"Glyphora.conf", "Glyphora.conf.bad"}));
    TRegIniFile again(kRoot);
    EXPECT_EQ(again.ReadString(kSection, "MemoText", "x"), "Hello, world");
}

// What may stand where the lock belongs: nothing of it stops a write for
// long, and no lock file stays behind.
TEST_F(RegIniFileTest, BrokenOrStaleLocksAreTakenOver)
{
    // make receives the lock path and puts the obstacle there before the store is opened; left
    // lists what must remain afterwards.
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        QStringList left; // besides the settings file
    };
    // What blocks a writer in the next test is a held flock, which the system releases when its
    // process ends; a file that merely names process 12345 holds nothing. An empty folder or a
    // dangling link is removed, but a folder with files is moved to .lock.bad so that its contents
    // are not lost.
    const Case cases[] = {
        {"junk bytes", [](const QString& lock) { putFile(lock, QByteArray("\x01\xFFjunk\0", 8)); }, {}},
        {"a killed run's lock", [](const QString& lock) { putFile(lock, "12345\nglyphora\nhost\n"); }, {}},
        {"an empty folder", [](const QString& lock) { QDir().mkpath(lock); }, {}},
        {"a folder with files", [](const QString& lock) { putFile(lock + "/inside", "x"); }, {"Glyphora.conf.lock.bad"}},
        {"a dangling link", [](const QString& lock) { QFile::link("/nonexistent/lock", lock); }, {}},
    };
    int home = 0;
    for (const Case& c : cases) {
        useConfigHome(m_home.path() + QStringLiteral("/lock%1").arg(++home));
        c.make(confPath() + ".lock");
        TRegIniFile store(kRoot);
        store.WriteInteger(kSection, "MainLeft", 300);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(errorOf([&] { store.UpdateFile(); }), "(no error)") << c.what;
        // Half a second is well below the wait of about a second for a live lock, so a case that
        // waited it out would fail here.
        EXPECT_LT(clock.elapsed(), 500) << c.what;
        EXPECT_EQ(fileBytes(confPath()), "[Glyphora]\nMainLeft=300\n") << c.what;
        EXPECT_EQ(folderEntries(), QStringList{"Glyphora.conf"} + c.left) << c.what;
    }
}

// A lock held by a live process: about a second's wait, then a clear
// message; the write can be repeated once the lock is free.
TEST_F(RegIniFileTest, ALiveLockGivesAClearMessageAfterAboutASecond)
{
    putFile(confPath(), "[Glyphora]\nMainLeft=1\n");
    const QByteArray lockPath = (confPath() + ".lock").toUtf8();
    // An flock belongs to one opening of the file, so this descriptor conflicts with the store's
    // own even inside the same process.
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0); // a lock of its own, as another process's
    // The number on the first line is what the message reports as the holding process; it need not
    // be a real one.
    ASSERT_EQ(::write(fd, "4242\n", 5), 5);

    TRegIniFile store(kRoot);
    store.WriteInteger(kSection, "MainLeft", 300);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(errorOf([&] { store.UpdateFile(); }),
              QStringLiteral("Failed to set data for 'MainLeft'\nThe settings file %1 is locked by another running "
                             "copy of Glyphora (process 4242). Close it and try again")
                  .arg(confPath()));
    // The lower bound shows that the store waited for the lock, the upper one that it gave up in
    // time.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(fileBytes(confPath()), "[Glyphora]\nMainLeft=1\n");

    ::close(fd);
    // Closing the only descriptor released the lock. The value was kept through the failed
    // attempt, so 300 is stored without another WriteInteger.
    store.UpdateFile();
    EXPECT_EQ(fileBytes(confPath()), "[Glyphora]\nMainLeft=300\n");
}

} // namespace
