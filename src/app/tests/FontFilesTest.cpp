// Installing font files through the main window: the menu's file choice
// with archives among the files, and drops.
#include "AppWindows.h"

#include <TestSupport.h>

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Tests the installing of font files through the main window, by the menu action and by drops.
// Each test points XDG_DATA_HOME into a temporary folder, so installed fonts land in data/fonts
// there and can be listed. Input is taken from the fixture folder or packed into zip archives on
// the spot, and the outcome is read from the recorded message boxes and the files on disk.
const QString fixtures = QStringLiteral(GLYPHORA_FONTFIXTURES);

class FontFiles : public ::testing::Test {
protected:
    // Deleted with the fixture object, which happens after TearDown has destroyed the windows that
    // use it.
    QTemporaryDir dir;
    void SetUp() override
    {
        // Set before the windows exist, so that nothing they do at start can reach the real user
        // data folder.
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        testsupport::CreateWindows();
    }
    void TearDown() override
    {
        testsupport::DestroyWindows();
        qunsetenv("XDG_DATA_HOME");
    }
    QString userFonts() const { return dir.filePath("data/fonts"); }
    // Bare file names in QDir's default name order. Hidden files count too, so a leftover under a
    // dot name would show, and a missing folder gives an empty list.
    QStringList installed() const { return QDir(userFonts()).entryList(QDir::Files | QDir::Hidden); }

    // A zip archive of (member name, file) pairs, written by Python's zipfile.
    QString zip(const char* name, const QStringList& members)
    {
        const QString path = dir.filePath(name);
        // With -c, sys.argv[1] is the archive's path, and member names and source files alternate
        // from sys.argv[2] on; the two slices of step 2 pair them up again. zipfile keeps a
        // leading "../" in a member name, which the test of an outside path relies on.
        QStringList args{"-c",
                         "import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                         "    for member, source in zip(sys.argv[2::2], sys.argv[3::2]):\n"
                         "        z.write(source, member)\n",
                         path};
        args << members;
        // ASSERT needs a function that returns void, so a failed run is reported with EXPECT and
        // the path is returned all the same.
        EXPECT_EQ(QProcess::execute("/usr/bin/python3", args), 0);
        return path;
    }
};

TEST_F(FontFiles, FilesAndArchivesFromTheMenuAreInstalledAndReported)
{
    testsupport::putFile(dir.filePath("readme.txt"), "read me");
    const QString good = zip("family.zip", {"Family/collection.ttc", fixtures + "/collection.ttc", "Family/readme.txt",
                                            dir.filePath("readme.txt")});
    const QString evil = zip("evil.zip", {"../evil.ttf", fixtures + "/variable.ttf"});
    const QString none = zip("none.zip", {"readme.txt", dir.filePath("readme.txt")});
    // Answers the file choice without a dialog. The lambda holds the test's locals by reference,
    // so it must not be called after the test body ends.
    MainForm->FontFileChooser = [&] { return QStringList{fixtures + "/variable.ttf", good, evil, none}; };
    testsupport::MessageBoxRecorder boxes;
    MainForm->InstallFonts1->trigger();
    ASSERT_EQ(boxes.texts().size(), 1);
    // One box reports the whole batch in the order given. A font from an archive is named
    // archive/member, the readme beside it goes unmentioned, and the refused evil.zip does not
    // keep none.zip from being looked at.
    EXPECT_EQ(boxes.texts()[0], "Installed:\n"
                                "variable.ttf (Glyphora Facts)\n"
                                "family.zip/Family/collection.ttc (Glyphora Facts)\n\n"
                                "Not installed:\n"
                                "evil.zip: the member \u201C../evil.ttf\u201D points outside the archive's folder\n"
                                "none.zip: it holds no font files");
    EXPECT_EQ(installed(), QStringList({"collection.ttc", "variable.ttf"})) << "only font files land";
    EXPECT_EQ(testsupport::fileBytes(userFonts() + "/collection.ttc"), testsupport::fileBytes(fixtures + "/collection.ttc"));
    // The folder names begin with a dot, so without QDir::Hidden the pattern would match nothing
    // and the check would pass regardless.
    EXPECT_EQ(QDir::temp().entryList({".glyphora-unpack-*"}, QDir::AllEntries | QDir::Hidden), QStringList())
        << "the unpacked archives are gone";
}

TEST_F(FontFiles, TheSameFileDroppedTwiceAtOnceIsInstalledOnce)
{
    QMimeData data;
    const QUrl url = QUrl::fromLocalFile(fixtures + "/variable.ttf");
    data.setUrls({url, url});
    testsupport::MessageBoxRecorder boxes;
    MainForm->show();
    for (int drop = 0; drop < 2; ++drop) {
        // The enter event goes first, as in a real drag, where Qt delivers a drop only to a widget
        // that accepted the enter.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(MainForm, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(MainForm, &event);
        EXPECT_TRUE(event.isAccepted());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.texts().size() == 2; }, 5000));
    EXPECT_EQ(installed(), QStringList({"variable.ttf"}));
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts()[0], "Installed:\nvariable.ttf (Glyphora Facts)");
    EXPECT_EQ(boxes.texts()[1], "Not installed:\nvariable.ttf: already installed");
}

TEST_F(FontFiles, TextDraggedOverThePreviewStaysText)
{
    QMimeData text;
    text.setText("typed");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(MainForm, &enter);
    EXPECT_FALSE(enter.isAccepted()) << "the window takes only files";
}

} // namespace
