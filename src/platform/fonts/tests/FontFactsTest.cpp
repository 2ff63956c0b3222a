/*
 * Checks what FontFacts reports about a real font, small fixture fonts, fonts damaged in memory
 * and paths that hold no usable font file. The damage tests take a good font's bytes, use the
 * table directory to find the field to spoil, and overwrite only that field in a copy. Size checks
 * are assertions that stop the test, since the lines after them index into the lists.
 */
#include <TestSupport.h>
#include "FontFixtures.h"
#include <platform/fonts/FontFacts.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::FontFacts;

namespace {

using namespace fontfixtures;

// Where the UTF-16 text of a Windows name record sits in the file.
qsizetype windowsNameText(const QByteArray& font, quint16 nameId)
{
    // The name table holds its record count at byte 2, the start of its text at byte 4 and 12-byte
    // records from byte 6. In a record, platform 3 is Windows, the name ID is at byte 6 and the
    // text's offset, counted from the start of the text area, at byte 10. The result is 0 when no
    // record matches, so a caller must check it before writing there.
    const qsizetype name = tableOffset(font, "name");
    const qsizetype strings = name + u16(font, name + 4);
    for (int i = 0, n = u16(font, name + 2); i < n; ++i) {
        const qsizetype record = name + 6 + 12 * i;
        if (u16(font, record) == 3 && u16(font, record + 6) == nameId)
            return strings + u16(font, record + 10);
    }
    return 0;
}

} // namespace

TEST(FontFacts, ReadsAnInstalledFontsOwnTables)
{
    const auto facts = FontFacts::ReadFile(testFont("DejaVuSans.ttf"));
    ASSERT_TRUE(facts.error.isEmpty()) << facts.error.toStdString();
    ASSERT_EQ(facts.faceCount, 1);
    ASSERT_EQ(facts.faces.size(), 1u);
    const auto& face = facts.faces[0];
    EXPECT_EQ(face.family, "DejaVu Sans");
    EXPECT_EQ(face.style, "Book");
    EXPECT_EQ(face.postScriptName, "DejaVuSans");
    EXPECT_EQ(face.format, "TrueType");
    EXPECT_TRUE(face.version.startsWith("Version 2.")) << face.version.toStdString();
    EXPECT_TRUE(face.copyright.contains("Bitstream")) << face.copyright.toStdString();
    EXPECT_GT(face.glyphs, 5000);
    ASSERT_FALSE(face.scripts.empty());
    QStringList scripts;
    for (size_t i = 0; i < face.scripts.size(); ++i) {
        scripts << face.scripts[i].script;
        // the most characters come first
        EXPECT_TRUE(i == 0 || face.scripts[i].characters <= face.scripts[i - 1].characters);
        // Reads as "if the script is Latin, it has more than 500 characters"; other scripts pass
        // untested.
        EXPECT_TRUE(face.scripts[i].script != "Latin" || face.scripts[i].characters > 500);
    }
    EXPECT_TRUE(scripts.contains("Greek") && scripts.contains("Cyrillic")) << scripts.join(", ").toStdString();
    EXPECT_TRUE(face.features.contains("kern") && face.features.contains("liga"));
    EXPECT_EQ(face.features.count("kern"), 1); // GSUB and GPOS tags merged
    EXPECT_TRUE(face.axes.empty());
}

TEST(FontFacts, ReadsEveryDescriptiveNameAndTheAxesOfAVariableFont)
{
    const auto facts = FontFacts::ReadFile(fixture("variable.ttf"));
    ASSERT_EQ(facts.faces.size(), 1u) << facts.error.toStdString();
    const auto& face = facts.faces[0];
    EXPECT_EQ(face.version, "Version 1.500; test build");
    EXPECT_EQ(face.designer, "Ada Testwell");
    EXPECT_EQ(face.manufacturer, "Glyphora Type Works");
    EXPECT_EQ(face.licence, "Free to use in tests.");
    EXPECT_EQ(face.licenceUrl, "https://licence.example/free");
    EXPECT_EQ(face.description, "A two-glyph font for the facts tests.");
    EXPECT_EQ(face.designerUrl, "https://designer.example/ada");
    EXPECT_EQ(face.vendorUrl, "https://vendor.example/");
    EXPECT_EQ(face.glyphs, 3);
    ASSERT_EQ(face.scripts.size(), 2u);
    ASSERT_EQ(face.axes.size(), 1u);
    EXPECT_EQ(face.axes[0].tag, "wght");
    EXPECT_EQ(face.axes[0].name, "Weight");
    EXPECT_EQ(face.axes[0].minimum, 100);
    EXPECT_EQ(face.axes[0].defaultValue, 400);
    EXPECT_EQ(face.axes[0].maximum, 900);
    ASSERT_EQ(face.instances.size(), 2u);
    EXPECT_EQ(face.instances[0].name, "Thin");
    // An instance has one coordinate per axis, so this one-axis font gives a single number, here
    // the weight axis's maximum.
    EXPECT_EQ(face.instances[1].coordinates, QList<double>{900});
}

TEST(FontFacts, ReadsTheFacesOfACollectionOrOnlyThoseAskedFor)
{
    const auto all = FontFacts::ReadFile(fixture("collection.ttc"));
    ASSERT_EQ(all.faceCount, 3);
    ASSERT_EQ(all.faces.size(), 3u);
    EXPECT_EQ(all.faces[2].style, "Italic");
    const auto bold = FontFacts::ReadFile(fixture("collection.ttc"), {1});
    ASSERT_EQ(bold.faces.size(), 1u);
    // The index is the face's place in the collection, not in the result: asking for face 1 alone
    // puts it at faces[0] with index 1.
    EXPECT_EQ(bold.faces[0].index, 1);
    EXPECT_EQ(bold.faces[0].style, "Bold");
}

// Damaged tables show what can be read; the rest is empty, never a crash.
TEST(FontFacts, DamagedTablesShowWhatCanBeRead)
{
    const QByteArray good = testsupport::fileBytes(fixture("variable.ttf"));
    // Name ID 9 is the designer, "Ada Testwell" in the undamaged font.
    const qsizetype designer = windowsNameText(good, 9);
    const qsizetype name = tableOffset(good, "name");
    ASSERT_GT(designer, 0);

    QByteArray loneSurrogate = good;
    // The text is big-endian UTF-16, so the bytes D8 00 replace the whole first letter. The next
    // unit is still "d", which cannot complete a surrogate pair.
    loneSurrogate[designer] = char(0xD8); // "A" becomes a high surrogate with no low one
    loneSurrogate[designer + 1] = 0;
    const auto broken = FontFacts::ReadData(loneSurrogate);
    ASSERT_EQ(broken.faces.size(), 1u);
    // The lone surrogate is expected as U+FFFD, written here as its three UTF-8 bytes. The literal
    // is split because "d" and "a" are hex digits and would otherwise be read as part of the \xBD
    // escape.
    EXPECT_EQ(broken.faces[0].designer, QString::fromUtf8("\xEF\xBF\xBD" "da Testwell"));
    EXPECT_EQ(broken.faces[0].manufacturer, "Glyphora Type Works");

    QByteArray absurdCount = good;
    // Claims 65535 name records, far more than the table has. Only the glyph count is checked, as
    // it does not depend on the names.
    qToBigEndian<quint16>(0xFFFF, absurdCount.data() + name + 2);
    const auto counted = FontFacts::ReadData(absurdCount);
    ASSERT_EQ(counted.faces.size(), 1u);
    EXPECT_EQ(counted.faces[0].glyphs, 3);

    // Half a font, a bare 12-byte header without table records, no bytes at all, and 4096 bytes of
    // 0xFF. Either some faces or an error will do, but not silence.
    for (const QByteArray& bad : {good.left(good.size() / 2), good.left(12), QByteArray(), QByteArray(4096, '\xff')}) {
        const auto facts = FontFacts::ReadData(bad);
        EXPECT_TRUE(!facts.faces.empty() || !facts.error.isEmpty());
    }
}

TEST(FontFacts, OnlyARegularFileOfSaneSizeIsRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.ttf");
    // Opening a FIFO for reading waits for a writer, and none comes here, so a reader that simply
    // opened the path would hang the test. The link to /dev/zero would instead give bytes without
    // end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.ttf");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString folder = dir.filePath("folder.ttf");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString empty = dir.filePath("empty.ttf");
    testsupport::putFile(empty, {});
    const QString sparse = dir.filePath("sparse.ttf");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Growing the file by resize leaves a hole, so 2 GiB costs next to no disk space. The
        // qint64 comes first because the product, 2147483648, is one more than a 32-bit int holds.
        ASSERT_TRUE(file.resize(qint64(2) * 1024 * 1024 * 1024));
    }
    for (const QString& path : {fifo, zero, folder, empty, sparse, dir.filePath("missing.ttf")}) {
        const auto facts = FontFacts::ReadFile(path);
        EXPECT_TRUE(facts.faces.empty()) << path.toStdString();
        EXPECT_FALSE(facts.error.isEmpty()) << path.toStdString();
    }
}
