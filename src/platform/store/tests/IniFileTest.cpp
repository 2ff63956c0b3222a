/*
 * Checks TIniFile against real files in a temporary folder: what it reads from given bytes, which
 * bytes a write leaves behind, and what it raises when a write cannot be done. Most tests put
 * exact bytes in place, run one or more calls, then compare the returned text or the whole file.
 * Tables of cases carry the format rules, and the label of a case is printed when it fails. The
 * later tests cover damaged and very large input, refused names and values, and failures of the
 * file system, where the old file must stay as it was.
 */
#include <platform/store/IniFile.h>

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>

using platform::EIniFileException;
using platform::TIniFile;

using testsupport::fileBytes;
using testsupport::putFile;

namespace {

// Returned when nothing is found. It differs from the expected values in the tables, so a missing
// key cannot be mistaken for an empty value.
const QString kDefault = QStringLiteral("(default)");

// Runs the operation and turns its outcome into text, so that one comparison checks both that it
// raised and what it said. Exceptions of other types pass through and fail the test.
template <class F>
QString errorOf(F&& operation)
{
    try {
        operation();
    } catch (const EIniFileException& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// Printable form of file contents for failure messages.
std::string shown(const QByteArray& bytes)
{
    // Line ends, NULs and bytes above 0x7F come out as %XX, so two files that differ in such bytes
    // also look different in the test output.
    return QString::fromLatin1(bytes.toPercentEncoding(" []=;\"'$-+")).toStdString();
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder of its
// own, removed with m_dir.
class IniFileTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name = QStringLiteral("coord.ini")) const { return m_dir.filePath(name); }

    // A profile file holding exactly these bytes.
    QString withFile(const QByteArray& bytes)
    {
        // Replaces what an earlier case left under the same name, so the table loops can share one
        // path.
        putFile(path(), bytes);
        return path();
    }

    QTemporaryDir m_dir;
};

// One lookup in one file. `file` is a QByteArray rather than a C string because a case may hold a
// NUL byte, which needs an explicit length.
struct ReadCase {
    const char* what;
    QByteArray file;
    const char* section;
    const char* key;
    QString expected;
};

// Each row is one rule of the format. Names match without regard to case, beyond ASCII too, and
// the first of several equal keys or sections counts, which is the opposite of the settings store,
// where the last key does. Text that is not valid UTF-8 is expected to read as Windows-1252, so FC
// stands for ü and 80 for €.
TEST_F(IniFileTest, ReadStringFollowsTheProfileRules)
{
    // An e after a hexadecimal escape is written \x65, or the literal is split before it, because
    // C++ would otherwise read the letter as one more digit of the escape.
    const ReadCase cases[] = {
        {"plain", "[Main]\nSkinArtist=Ann\n", "Main", "SkinArtist", "Ann"},
        {"names ignore case", "[Main]\nSkinArtist=Ann\n", "mAIN", "SKINARTIST", "Ann"},
        {"non-ASCII names ignore case", "[\xC3\x84rger]\nSch\xC3\xBCssel=1\n", "\xC3\xA4RGER", "SCH\xC3\x9CSSEL", "1"},
        {"blanks around names and value", "  [ Main ]  \n \t SkinArtist \t=  Ann Lee \t\n", "Main", "SkinArtist",
         "Ann Lee"},
        {"blanks around the asked names", "[Main]\nSkinArtist=Ann\n", " Main\t", "  SkinArtist ", "Ann"},
        {"blanks inside names", "[Font List]\nBack Color=1\n", "font list", "back color", "1"},
        {"double quotes dropped", "[s]\nk=\"  quoted  \"\n", "s", "k", "  quoted  "},
        {"single quotes dropped", "[s]\nk= 'single' \n", "s", "k", "single"},
        {"quotes only as a pair", "[s]\nk=\"open\n", "s", "k", "\"open"},
        {"mixed quotes kept", "[s]\nk=\"mixed'\n", "s", "k", "\"mixed'"},
        {"one quote kept", "[s]\nk=\"\n", "s", "k", "\""},
        {"empty quotes", "[s]\nk=\"\"\n", "s", "k", ""},
        {"inner quotes kept", "[s]\nk=a \"b\" c\n", "s", "k", "a \"b\" c"},
        {"empty value", "[s]\nk=\n", "s", "k", ""},
        {"blank value", "[s]\nk=   \n", "s", "k", ""},
        {"value holds =", "[s]\nk=a=b\n", "s", "k", "a=b"},
        {"no inline comments", "[s]\nk=1 ; note\n", "s", "k", "1 ; note"},
        {"text after ] ignored", "[s] junk\nk=1\n", "s", "k", "1"},
        {"first key wins", "[s]\nk=1\nK=2\n", "s", "k", "1"},
        {"first section wins", "[s]\na=1\n[S]\nk=2\n", "s", "k", kDefault},
        {"first section wins, key there", "[s]\nk=1\n[s]\nk=2\n", "s", "k", "1"},
        {"comment lines", "[s]\n;k=1\n  ; k=2\nk=3\n", "s", "k", "3"},
        {"a commented section", ";[t]\nk=1\n[t]\nk=2\n", "t", "k", "2"},
        {"# starts no comment", "[s]\n#k=1\n", "s", "#k", "1"},
        {"keys before any section ignored", "k=1\n[s]\n", "s", "k", kDefault},
        {"no section before the first", "k=1\n[s]\n", "", "k", kDefault},
        {"empty section name", "[]\nk=1\n", "", "k", "1"},
        {"unclosed section is passed over", "[s]\nk=1\n[t\nj=2\n", "s", "j", "2"},
        {"unclosed section opens nothing", "[s]\nk=1\n[t\nj=2\n", "t", "j", kDefault},
        {"no key before =", "[s]\n=v\n = w\nk=1\n", "s", "", kDefault},
        {"line without =", "[s]\nk\nk=1\n", "s", "k", "1"},
        {"missing key", "[s]\nk=1\n", "s", "j", kDefault},
        {"missing section", "[s]\nk=1\n", "t", "k", kDefault},
        {"key of another section", "[s]\nk=1\n[t]\nj=2\n", "s", "j", kDefault},
        {"CR LF", "[s]\r\nk=1\r\nj=2\r\n", "s", "j", "2"},
        {"CR only", "[s]\rk=1\rj=2\r", "s", "j", "2"},
        {"mixed line ends", "[s]\nk=1\r\n\r\rj=2", "s", "j", "2"},
        {"no final line end", "[s]\nk=last", "s", "k", "last"},
        {"UTF-8", "[s]\nk=Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC\n", "s", "k", QStringLiteral(u"Grüße €")},
        {"UTF-8 after a byte order mark", "\xEF\xBB\xBF[s]\nk=\xC3\xA9\n", "s", "k", QStringLiteral(u"é")},
        {"Windows-1252", "[s]\nk=Gr\xFC\xDF\x65 \x80\x96\n", "s", "k", QStringLiteral(u"Grüße €–")},
        {"Windows-1252 names", "[Gr\xF6\xDF\x65]\nk=1\n", "GR\xC3\x96\xC3\x9F" "E", "k", "1"},
        {"Windows-1252 undefined codes", "[s]\nk=\x81\x8D\n", "s", "k", QStringLiteral(u"\u0081\u008D")},
        {"byte order mark before Windows-1252", "\xEF\xBB\xBF[s]\nk=\xE9\n", "s", "k", QStringLiteral(u"é")},
        {"NUL bytes are text", QByteArray("[s]\nk=a\0b\n", 10), "s", "k",
         QString(QStringLiteral("a") + QChar(0) + "b")},
    };
    // The names go through fromUtf8, so the byte escapes in the table stand for the characters
    // asked for, whatever encoding the file of that case has.
    for (const ReadCase& c : cases) {
        const TIniFile ini(withFile(c.file));
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), kDefault), c.expected)
            << c.what;
    }
}

// Reading is expected never to raise: a missing file, a missing folder, an empty name and things
// that are no regular file all give the default.
TEST_F(IniFileTest, ReadStringOfAMissingOrUnreadableFileGivesTheDefault)
{
    EXPECT_EQ(TIniFile(path()).ReadString("s", "k", kDefault), kDefault);
    EXPECT_EQ(TIniFile(m_dir.filePath("no/such/coord.ini")).ReadString("s", "k", kDefault), kDefault);
    EXPECT_EQ(TIniFile(QString()).ReadString("s", "k", kDefault), kDefault);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.ini"));
    EXPECT_EQ(TIniFile(path("folder.ini")).ReadString("s", "k", kDefault), kDefault);
    // A pipe is never opened: reading it would wait for a writer forever.
    ASSERT_EQ(mkfifo(path("pipe.ini").toUtf8().constData(), 0644), 0);
    EXPECT_EQ(TIniFile(path("pipe.ini")).ReadString("s", "k", kDefault), kDefault);
    // The link leads to a device that delivers zero bytes without end, so reading until the end of
    // the file would never finish.
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.ini")));
    EXPECT_EQ(TIniFile(path("zero.ini")).ReadString("s", "k", kDefault), kDefault);
}

TEST_F(IniFileTest, EachReadSeesTheFileAsItIsNow)
{
    // Rewritten in place by another program, same size, and replaced whole.
    putFile(path(), "[s]\nk=one\n");
    // The same object is used for all the reads below, so text kept from an earlier read would
    // show up as a wrong value.
    const TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("s", "k", kDefault), "one");
    {
        // The inner block closes the file, and so flushes it, before the next read.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // [s] and its line end take 4 bytes and k= takes 2, so offset 6 is the start of the value.
        // Three letters replace three, and the size stays at 10 bytes.
        f.seek(6);
        f.write("two");
    }
    EXPECT_EQ(ini.ReadString("s", "k", kDefault), "two");
    putFile(path() + ".new", "[s]\nk=six\n");
    // Renaming puts a different file under the old name, which a handle kept open from before
    // would not notice.
    ASSERT_EQ(::rename(QFile::encodeName(path() + ".new").constData(), QFile::encodeName(path()).constData()), 0);
    EXPECT_EQ(ini.ReadString("s", "k", kDefault), "six");
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_EQ(ini.ReadString("s", "k", kDefault), kDefault);
}

// The file on disk is in capitals and the name asked for is not. Both the read and the write must
// reach the existing file, without a second one appearing beside it, while FileName still returns
// the name as it was given.
TEST_F(IniFileTest, FileNameIsMatchedWithoutRegardToCase)
{
    putFile(path("COORD.INI"), "[s]\nk=1\n");
    TIniFile ini(path("coord.ini"));
    EXPECT_EQ(ini.ReadString("s", "k", kDefault), "1");
    ini.WriteString("s", "k", "2");
    EXPECT_EQ(fileBytes(path("COORD.INI")), "[s]\nk=2\n");
    EXPECT_FALSE(QFile::exists(path("coord.ini")));
    EXPECT_EQ(ini.FileName(), path("coord.ini"));
}

// Decimal numbers must fit a signed 32-bit integer, while hexadecimal ones may fill all 32 bits
// and are taken as a bit pattern: 0xFFFFFFFF gives -1 and $80000000 the smallest integer.
// 0x100000000 needs a 33rd bit and gives the default.
TEST_F(IniFileTest, ReadIntegerTakesDecimalAndHexadecimalForms)
{
    // The value 99 appears in no row as a number to be read, so a result of 99 means that the
    // default was used.
    const struct {
        const char* value;
        int32_t expected;
    } cases[] = {
        {"10", 10},           {"-5", -5},           {"+3", 3},
        {"007", 7},           {"0x1F", 31},         {"0X1f", 31},
        {"$1F", 31},          {"x1F", 31},          {"X1F", 31},
        {"-0x10", -16},       {"  12 ", 12},        {"\"12\"", 12},
        {"2147483647", INT32_MAX},                  {"-2147483648", INT32_MIN},
        {"0xFFFFFFFF", -1},   {"$80000000", INT32_MIN},
        // Everything else gives the default, 99.
        {"2147483648", 99},   {"-2147483649", 99},  {"99999999999", 99},
        {"0x100000000", 99},  {"", 99},             {"\"\"", 99},
        {"abc", 99},          {"12px", 99},         {"1 2", 99},
        {"0x", 99},           {"$", 99},            {"--1", 99},
        {"1.5", 99},          {"0x1G", 99},         {"\xEF\xBC\x91", 99}, // a full-width digit one
    };
    for (const auto& c : cases) {
        const TIniFile ini(withFile(QByteArray("[FontList]\nWidth=") + c.value + "\n"));
        EXPECT_EQ(ini.ReadInteger("FontList", "Width", 99), c.expected) << c.value;
    }
    // The default must also come back when the key or its whole section is missing, not just when
    // the text is no number.
    const TIniFile ini(withFile("[FontList]\nWidth=1\n"));
    EXPECT_EQ(ini.ReadInteger("FontList", "Height", 100), 100);
    EXPECT_EQ(ini.ReadInteger("MemoText", "Width", -3), -3);
}

TEST_F(IniFileTest, OutsideJunkNeverBreaksReading)
{
    // Random bytes (with NULs, lone CRs, brackets and equals signs) before
    // real content; the content after the junk is still found.
    std::mt19937 random(1234);
    // The seed above is fixed, so the junk is the same in each run. sizeof counts the terminator
    // of the literal, and the - 1 below leaves it out while the \0 written inside stays in the
    // choice. The literal is split before ab so that these letters do not join the \xFF escape.
    const char alphabet[] = "[]=;\"' \t\r\n\0\x80\xC3\xFF" "ab";
    QByteArray junk;
    for (int i = 0; i < 200000; ++i)
        junk.append(alphabet[random() % (sizeof alphabet - 1)]);
    // The line end in front of the header matters: without it the header would continue the last
    // line of the junk.
    TIniFile ini(withFile(junk + "\n[Tail Section]\nk=found\n"));
    EXPECT_EQ(ini.ReadString("Tail Section", "k", kDefault), "found");
    ini.WriteString("Tail Section", "k", "still");
    EXPECT_EQ(ini.ReadString("Tail Section", "k", kDefault), "still");
    // The write must leave the bytes ahead of its section alone, however malformed they are.
    EXPECT_TRUE(fileBytes(path()).startsWith(junk));

    // Lines of megabytes: a long value, a long name, a long unclosed section.
    const QByteArray big(4 * 1024 * 1024, 'v');
    // The third long line has no closing bracket. It must be passed over without hiding the
    // section [t] after it.
    putFile(path(), "[s]\nlong=" + big + "\n[" + big + "]\nk=1\n[" + big + "\n[t]\nk=2\n");
    EXPECT_EQ(ini.ReadString("s", "long", kDefault).size(), big.size());
    EXPECT_EQ(ini.ReadString(QString::fromLatin1(big), "k", kDefault), "1");
    EXPECT_EQ(ini.ReadString("t", "k", kDefault), "2");

    // Many short lines that each look like the start of something.
    putFile(path(), QByteArray("[s]\n") + QByteArray("[\n=\n;\n\r").repeated(250000) + "k=end\n");
    // The repeated part holds four line ends, so this file has about a million lines. None of them
    // opens a section, and k at the very end still belongs to [s].
    EXPECT_EQ(ini.ReadString("s", "k", kDefault), "end");
    ini.WriteString("s", "j", "new");
    EXPECT_EQ(ini.ReadString("s", "j", kDefault), "new");
    EXPECT_EQ(ini.ReadString("s", "k", kDefault), "end");
}

// A file before and after one write. `readBack` may be left out of a row; it is set where reading
// gives something other than the text written, because outer blanks or a pair of quotes are
// dropped.
struct WriteCase {
    const char* what;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
    const char* readBack = nullptr; // when it differs from the value
};

TEST_F(IniFileTest, WriteStringChangesOnlyItsOwnKey)
{
    // The expected bytes fix where a change may happen. An existing key keeps its spelling and the
    // layout up to its equals sign, a new key goes right after the last content line of its
    // section, and a new section goes to the end. Line ends follow those of the file. The encoding
    // is kept unless the file could not hold the new text or would read differently afterwards.
    const WriteCase cases[] = {
        {"replaces the value, keeps the rest", "; skin by Ann\n[s]\na=1\nk=old\n; note\nb=2\n", "s", "k", "new",
         "; skin by Ann\n[s]\na=1\nk=new\n; note\nb=2\n"},
        {"keeps the key's spelling and layout", "[S]\n  Key = old  \n", "s", "key", "new", "[S]\n  Key = new\n"},
        {"replaces an empty value", "[s]\nk=\nj=2\n", "s", "k", "1", "[s]\nk=1\nj=2\n"},
        {"a value's own blanks replace the line's", "[s]\nk =  old\n", "s", "k", " v ", "[s]\nk = v \n", "v"},
        {"first key of the first section", "[s]\nk=1\nk=2\n[s]\nk=3\n", "s", "k", "9", "[s]\nk=9\nk=2\n[s]\nk=3\n"},
        {"new key after the section's last key", "[s]\na=1\n\n; about t\n[t]\nb=2\n", "s", "k", "v",
         "[s]\na=1\nk=v\n\n; about t\n[t]\nb=2\n"},
        {"new key into the first of duplicate sections", "[s]\na=1\n[t]\n[S]\nk=2\n", "s", "k", "v",
         "[s]\na=1\nk=v\n[t]\n[S]\nk=2\n"},
        {"new key into a header-only section", "[s]\n[t]\n", "s", "k", "v", "[s]\nk=v\n[t]\n"},
        {"new key at an end without line end", "[s]", "s", "k", "v", "[s]\nk=v\n"},
        {"new section at the end", "[s]\na=1\n", "t", "k", "v", "[s]\na=1\n[t]\nk=v\n"},
        {"new section after a last line without end", "[s]\na=1", "t", "k", "v", "[s]\na=1\n[t]\nk=v\n"},
        {"keys before any section stay apart", "k=1\n[s]\n", "s", "k", "2", "k=1\n[s]\nk=2\n"},
        {"unclosed section counts as content", "[s]\na=1\n[t\n", "s", "k", "v", "[s]\na=1\n[t\nk=v\n"},
        {"CR LF kept", "[s]\r\na=1\r\n", "s", "k", "v", "[s]\r\na=1\r\nk=v\r\n"},
        {"CR kept", "[s]\ra=1\r", "t", "k", "v", "[s]\ra=1\r[t]\rk=v\r"},
        {"blank names trimmed", "", " s ", " k ", "v", "[s]\nk=v\n"},
        {"empty file", "", "s", "k", "v", "[s]\nk=v\n"},
        {"value as given", "", "s", "k", " \"quoted\" ", "[s]\nk= \"quoted\" \n", "quoted"},
        {"byte order mark kept", "\xEF\xBB\xBF[s]\nk=1\n", "s", "k", "2", "\xEF\xBB\xBF[s]\nk=2\n"},
        {"UTF-8 stays UTF-8", "[s]\nname=Jos\xC3\xA9\n", "s", "k", "\xE2\x82\xAC",
         "[s]\nname=Jos\xC3\xA9\nk=\xE2\x82\xAC\n"},
        {"Windows-1252 stays Windows-1252", "[s]\nname=Jos\xE9\nk=1\n", "s", "k", "\xE2\x82\xAC\xC3\xA9",
         "[s]\nname=Jos\xE9\nk=\x80\xE9\n"},
        {"Windows-1252 that cannot hold the text becomes UTF-8", "[s]\nname=Jos\xE9\n", "s", "k", "\xCE\xA9",
         "[s]\nname=Jos\xC3\xA9\nk=\xCE\xA9\n"},
        {"Windows-1252 that would read as UTF-8 becomes UTF-8", "[s]\nx=\xC3\xA9\nk=\xE9\n", "s", "k", "1",
         "[s]\nx=\xC3\x83\xC2\xA9\nk=1\n"},
        {"NUL bytes elsewhere kept", QByteArray("[s]\nz=\0\nk=1\n", 12), "s", "k", "2",
         QByteArray("[s]\nz=\0\nk=2\n", 12)},
    };
    for (const WriteCase& c : cases) {
        putFile(path(), c.before);
        TIniFile ini(path());
        const QString section = QString::fromUtf8(c.section);
        const QString key = QString::fromUtf8(c.key);
        const QString value = QString::fromUtf8(c.value);
        ini.WriteString(section, key, value);
        const QByteArray after = fileBytes(path());
        EXPECT_EQ(after, c.after) << c.what << ": " << shown(after);
        // Writing the same value again must not change a byte; this would catch blanks, line ends
        // or duplicate keys that pile up with each write.
        ini.WriteString(section, key, value);
        EXPECT_EQ(fileBytes(path()), after) << c.what << ", written again";
        EXPECT_EQ(ini.ReadString(section, key, kDefault), c.readBack ? QString::fromUtf8(c.readBack) : value)
            << c.what;
    }
}

TEST_F(IniFileTest, OtherValuesReadTheSameAfterAWrite)
{
    // A Windows-1252 file whose only non-UTF-8 line is rewritten must not
    // start reading as UTF-8.
    TIniFile ini(withFile("[s]\nx=\xC3\xA9\nk=\xE9\n"));
    // The byte E9 under k is not valid UTF-8 here, so the whole file reads as Windows-1252 and the
    // pair C3 A9 under x is two characters.
    ASSERT_EQ(ini.ReadString("s", "x", kDefault), QStringLiteral(u"Ã©"));
    // This replaces the E9. Had the other bytes been left alone, the file would now be valid UTF-8
    // and x would read as é, so x has to be stored anew as C3 83 C2 A9.
    ini.WriteString("s", "k", "1");
    EXPECT_EQ(ini.ReadString("s", "x", kDefault), QStringLiteral(u"Ã©"));
    // Windows-1252 has no Ω, so this value needs UTF-8 as well.
    ini.WriteString("s", "k", QStringLiteral(u"Ω"));
    EXPECT_EQ(ini.ReadString("s", "x", kDefault), QStringLiteral(u"Ã©"));
    EXPECT_EQ(ini.ReadString("s", "k", kDefault), QStringLiteral(u"Ω"));
}

// The first write creates the section and the next three add to it in the order of the calls; the
// keys are not sorted. The two extreme integers check that the decimal form covers the whole range
// and reads back.
TEST_F(IniFileTest, WritesOfAControlsGeometryMakeItsSection)
{
    TIniFile ini(withFile("[Main]\nSkinArtist=Ann\n"));
    ini.WriteInteger("MenuButton", "left", 12);
    ini.WriteInteger("MenuButton", "top", -4);
    ini.WriteInteger("MenuButton", "width", INT32_MAX);
    ini.WriteInteger("MenuButton", "height", INT32_MIN);
    EXPECT_EQ(fileBytes(path()),
              "[Main]\nSkinArtist=Ann\n[MenuButton]\nleft=12\ntop=-4\nwidth=2147483647\nheight=-2147483648\n");
    EXPECT_EQ(ini.ReadInteger("menubutton", "TOP", 0), -4);
    EXPECT_EQ(ini.ReadInteger("MenuButton", "height", 0), INT32_MIN);
    // Changing one key in the middle must leave it in its place between its neighbours.
    ini.WriteInteger("MenuButton", "top", 7);
    EXPECT_EQ(fileBytes(path()),
              "[Main]\nSkinArtist=Ann\n[MenuButton]\nleft=12\ntop=7\nwidth=2147483647\nheight=-2147483648\n");
}

// Each of these would read back as something else: a line end starts a new line, a=b would be the
// key a, ;k a comment, [k a section line, and s]t the section s. The write has to raise before it
// touches the file.
TEST_F(IniFileTest, NamesAndValuesThatCannotBeReadBackAreRefused)
{
    const QByteArray before = "[s]\nk=1\n";
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"s", "k", "two\nlines"}, {"s", "k", "cr\ronly"},  {"s", "k\n[t]", "1"}, {"s\nt", "k", "1"},
        {"s", "", "1"},           {"s", "  ", "1"},        {"s", "a=b", "1"},    {"s", ";k", "1"},
        {"s", "[k", "1"},         {"s]t", "k", "1"},
    };
    const QString expected = QStringLiteral("Unable to write to ") + path();
    // The file is put back before each case, so a case that wrote something by mistake does not
    // affect the next.
    for (const auto& c : cases) {
        TIniFile ini(withFile(before));
        EXPECT_EQ(errorOf([&] { ini.WriteString(c.section, c.key, c.value); }), expected)
            << c.section << "|" << c.key << "|" << c.value;
        EXPECT_EQ(fileBytes(path()), before);
    }
    // A lone surrogate has no UTF-8 form.
    TIniFile ini(withFile(before));
    EXPECT_EQ(errorOf([&] { ini.WriteString("s", "k", QString(QChar(0xD800))); }), expected);
    EXPECT_EQ(fileBytes(path()), before);
}

// The different causes give the same message, the fixed text and the file name, and in each case
// what was on disk stays as it was.
TEST_F(IniFileTest, WriteFailuresRaiseAndLeaveTheFileAlone)
{
    // The folder is not created.
    const QString inMissingFolder = m_dir.filePath("Skins/Roviz/coord.ini");
    EXPECT_EQ(errorOf([&] { TIniFile(inMissingFolder).WriteInteger("s", "left", 1); }),
              "Unable to write to " + inMissingFolder);
    // The upper of the two missing folders is checked, so creating just part of the path would
    // also be noticed.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("Skins")));

    // A folder or a pipe in the file's place.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.ini"));
    EXPECT_EQ(errorOf([&] { TIniFile(path("folder.ini")).WriteString("s", "k", "v"); }),
              "Unable to write to " + path("folder.ini"));
    ASSERT_EQ(mkfifo(path("pipe.ini").toUtf8().constData(), 0644), 0);
    EXPECT_EQ(errorOf([&] { TIniFile(path("pipe.ini")).WriteString("s", "k", "v"); }),
              "Unable to write to " + path("pipe.ini"));

    // A file that no one may write to, also when running as root.
    const QByteArray before = "; keep me\n[s]\nk=1\n";
    const QString readOnly = withFile(before);
    ASSERT_EQ(chmod(readOnly.toUtf8().constData(), 0444), 0);
    EXPECT_EQ(errorOf([&] { TIniFile(readOnly).WriteString("s", "k", "2"); }), "Unable to write to " + readOnly);
    EXPECT_EQ(fileBytes(readOnly), before);
    // The same path is used again below, and putFile needs to be able to write to it.
    ASSERT_EQ(chmod(readOnly.toUtf8().constData(), 0644), 0);

    // A store that fails on the way (the disk full, here a file size limit):
    // the old file stays whole and no temporary file is left behind.
    putFile(path(), before);
    struct sigaction ignore = {}, saved = {};
    // Going over the file size limit sends SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write call returns an error instead, which is the failure wanted here.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &saved);
    rlimit limit = {}, savedLimit = {};
    getrlimit(RLIMIT_FSIZE, &savedLimit);
    limit = savedLimit;
    // The 18 bytes of the old file fit within 64, but the new text has 117: 14 ahead of the key, 2
    // for k=, 100 letters and a line end. Only the soft limit is lowered, since a process may
    // raise that again without special rights.
    limit.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &limit);
    // errorOf catches the exception, so the two restoring calls below are reached before anything
    // is checked.
    const QString error = errorOf([&] { TIniFile(path()).WriteString("s", "k", QString(100, u'x')); });
    // The limit goes back first and the signal second, so no write can meet the low limit while
    // the signal would end the process. Both apply to the whole process and would otherwise reach
    // later tests.
    setrlimit(RLIMIT_FSIZE, &savedLimit);
    sigaction(SIGXFSZ, &saved, nullptr);
    EXPECT_EQ(error, "Unable to write to " + path());
    EXPECT_EQ(fileBytes(path()), before);
    // The folder and the pipe made above are not listed, because QDir::Files leaves out
    // directories and special files. Another name in the list would be a leftover temporary file.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"coord.ini"});
}

} // namespace
