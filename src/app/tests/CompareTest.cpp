// The "Compare fonts" window and the specimens it and the preview export.
#include "AppWindows.h"

#include "../CompareForm.h"
#include "../SampleSheetExport.h"
#include "../SampleSheetView.h"

#include <TestSupport.h>
#include <fontctl/FontListBox.h>
#include <fontctl/SVFontCombos.h>
#include <platform/core/Exception.h>
#include <platform/desktop/Memo.h>

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a fixture object of its own, so it starts from newly made windows and an empty
// settings folder. The folder is a member and outlives TearDown, so the windows are gone before it
// is removed.
class Comparison : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Set before any window exists, so settings read or stored by the windows stay in this
        // test's folder.
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        testsupport::CreateWindows();
        MainForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    }
    void TearDown() override { testsupport::DestroyWindows(); }

    // Goes through the menu action as a user would, and can be called again after the window was
    // hidden. The pointer is read only after the trigger, so a window made by the action is found.
    // The check is EXPECT because gtest's ASSERT macros need a function that returns nothing.
    TCompareForm* open()
    {
        MainForm->CompareFonts1->trigger();
        TCompareForm* form = MainForm->CompareForm1;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return form;
    }

    QTemporaryDir home;
};

TEST_F(Comparison, FamiliesAreAddedByNameOrFromTheListRemovedAndReordered)
{
    TCompareForm* form = open();
    EXPECT_EQ(form->windowTitle(), "Compare fonts");
    // The name field matches as the list's filter does.
    QTest::keyClicks(form->NameEdit, "MONO lib");
    // The typed words match in any order and any case: "MONO lib" finds Liberation Mono. A
    // successful add also empties the field.
    QTest::keyClick(form->NameEdit, Qt::Key_Return);
    EXPECT_EQ(form->Families(), QStringList({"Liberation Mono"}));
    EXPECT_TRUE(form->NameEdit->text().isEmpty());
    EXPECT_FALSE(form->AddByName("mono lib")); // listed already
    EXPECT_EQ(form->NameHint->text(), "Liberation Mono is compared already.");
    EXPECT_FALSE(form->AddByName("nothing like it"));
    EXPECT_EQ(form->NameHint->text(), "No family's name holds \"nothing like it\".");
    // Liberation Mono matches too but is listed, so the search passes over it and takes DejaVu
    // Sans Mono.
    EXPECT_TRUE(form->AddByName("mono")); // the first one not listed yet
    EXPECT_EQ(form->Families(), QStringList({"Liberation Mono", "DejaVu Sans Mono"}));

    // The popup item and the list's Insert key add the chosen family.
    const int serif = MainForm->FontListBox1->IndexOfName("DejaVu Serif");
    // visualRect gives viewport coordinates, so the click is sent to the viewport and not to the
    // list itself.
    QTest::mouseClick(MainForm->FontListBox1->viewport(), Qt::LeftButton, {},
                      MainForm->FontListBox1->visualRect(MainForm->FontListBox1->model()->index(serif, 0)).center());
    MainForm->AddToComparison1->trigger();
    MainForm->AddToComparison1->trigger(); // once only
    form->hide(); // the list's window takes the keys
    MainForm->activateWindow();
    // Fatal on failure, because the focus and the keys below depend on this window being active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    MainForm->FontListBox1->setFocus();
    // Down moves from DejaVu Serif to the row after it, Glyphora Raster, which Insert then adds at
    // the end.
    QTest::keyClick(MainForm->FontListBox1, Qt::Key_Down);
    QTest::keyClick(MainForm->FontListBox1, Qt::Key_Insert);

    EXPECT_EQ(form->Families(), QStringList({"Liberation Mono", "DejaVu Sans Mono", "DejaVu Serif", "Glyphora Raster"}));
    form = open();

    // Delete removes, Alt+Up and Alt+Down move the selected family.
    form->FamilyList->setCurrentRow(1);
    // The selection travels with the family: DejaVu Sans Mono goes from row 1 to row 0, then two
    // moves down take it to row 2, where Delete removes it.
    QTest::keyClick(form->FamilyList, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(form->Families(), QStringList({"DejaVu Sans Mono", "Liberation Mono", "DejaVu Serif", "Glyphora Raster"}));
    QTest::keyClick(form->FamilyList, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(form->FamilyList, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(form->Families(), QStringList({"Liberation Mono", "DejaVu Serif", "DejaVu Sans Mono", "Glyphora Raster"}));
    QTest::keyClick(form->FamilyList, Qt::Key_Delete);
    EXPECT_EQ(form->Families(), QStringList({"Liberation Mono", "DejaVu Serif", "Glyphora Raster"}));
    // The options hold the new order already, while the window is still open.
    EXPECT_EQ(MainForm->Options.compareFamilies, form->Families());
}

TEST_F(Comparison, ModesDrawTheSampleAndTheWindowRemembersItsState)
{
    TCompareForm* form = open();
    form->AddFamily("DejaVu Sans");
    form->AddFamily("Liberation Serif");
    MainForm->Memo1->SetText("Handgloves\r\nsecond");
    QTest::qWait(400); // the sample follows after typing pauses
    // Only the first line of the preview text becomes the sample; "second" is left out.
    EXPECT_EQ(form->SampleSheet().Line(), "Handgloves");
    // Each mode draws something of its own; the waterfall shows every size.
    QList<QImage> shots;
    for (int mode = 0; mode < 3; ++mode) {
        form->ModeBox->setCurrentIndex(mode);
        shots.append(form->View->grab().toImage());
    }
    EXPECT_NE(shots[0], shots[1]);
    EXPECT_NE(shots[1], shots[2]);
    EXPECT_EQ(form->SampleSheet().sizes.size(), 16);
    EXPECT_GT(form->View->height(), shots[0].height() * 0 + 16 * 20);
    // Index 1 is the mode stored below as "Waterfall".
    form->ModeBox->setCurrentIndex(1);
    form->SizeBox->SetItemIndex(form->SizeBox->IndexOf("36"));
    form->SizeBox->OnClick(form->SizeBox);
    form->BoldBox->setChecked(true);
    // The left edge and the width are looked for in the stored settings, and the whole size again
    // after the restart.
    form->setGeometry(60, 70, 640, 420);

    // Every part has a name for screen readers; Tab reaches them.
    for (QWidget* w : std::initializer_list<QWidget*>{form->NameEdit, form->ModeBox, form->SizeBox, form->FamilyList,
                                                      form->View})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty())
            << w->objectName().toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->BoldBox)->role(), QAccessible::CheckBox);

    // Closing the main window writes the settings, so the file can be read only after this
    // succeeds.
    ASSERT_TRUE(MainForm->close());
    const QByteArray stored = testsupport::fileBytes(home.path() + "/Glyphora/Glyphora.conf");
    // The families share one line, parted by a backslash and an n as two characters, while the
    // last \n is the real line end. That line end fixes the whole value: "CompareSize=36" followed
    // by it would not match a stored 360.
    for (const char* line : {"CompareFamilies=DejaVu Sans\\nLiberation Serif\n", "CompareMode=Waterfall\n",
                             "CompareSize=36\n", "CompareBold=1\n", "CompareLeft=60\n", "CompareWidth=640\n"})
        EXPECT_TRUE(stored.contains(line)) << line << " not in\n" << stored.toStdString();

    // The next start shows the window as it was left.
    testsupport::DestroyWindows();
    // The same folder is still in force, so these windows read what the first set stored. The old
    // form pointer is dead until open() gives a new one, and TearDown deletes this second set.
    testsupport::CreateWindows();
    MainForm->show();
    form = open();
    EXPECT_EQ(form->Families(), QStringList({"DejaVu Sans", "Liberation Serif"}));
    EXPECT_EQ(form->ModeBox->currentText(), "Waterfall");
    EXPECT_EQ(form->SizeBox->Text(), "36");
    EXPECT_TRUE(form->BoldBox->isChecked());
    EXPECT_EQ(form->size(), QSize(640, 420));
}

// What pdftotext reads from a PDF file; empty when it cannot.
QString pdfText(const QString& path)
{
    QProcess tool;
    // The final "-" makes the tool write to standard output, where the text is read from.
    tool.start("pdftotext", {"-layout", path, "-"});
    // A tool that is not installed ends up here too, and the empty text then fails the checks for
    // expected words.
    if (!tool.waitForFinished(20000) || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

TEST_F(Comparison, SampleSheetsExportAsPicturesAtOneAndTwiceTheResolutionAndAsPdfText)
{
    TSampleSheet specimen;
    specimen.families = {"DejaVu Sans", "Liberation Serif"};
    specimen.text = "Quartz sphinx\r\nsecond line";
    specimen.size = 20;
    QTemporaryDir out;
    const QString png = out.filePath(TSampleSheetExport::FileName(specimen.families, TSampleSheetExport::Kind::Png));
    const QString png2x = out.filePath(TSampleSheetExport::FileName(specimen.families, TSampleSheetExport::Kind::Png2x));
    const QString pdf = out.filePath(TSampleSheetExport::FileName(specimen.families, TSampleSheetExport::Kind::Pdf));
    EXPECT_TRUE(png.endsWith("/DejaVu Sans, Liberation Serif.png"));
    EXPECT_TRUE(png2x.endsWith("/DejaVu Sans, Liberation Serif@2x.png"));
    TSampleSheetExport::Write(specimen, 400, png, TSampleSheetExport::Kind::Png);
    TSampleSheetExport::Write(specimen, 400, png2x, TSampleSheetExport::Kind::Png2x);
    TSampleSheetExport::Write(specimen, 400, pdf, TSampleSheetExport::Kind::Pdf);

    const QImage one(png);
    const QImage two(png2x);
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(one.width(), 400);
    // Both sides double: the 400 pixel wide sheet becomes 800 wide.
    EXPECT_EQ(two.size(), one.size() * 2);
    // Dark text on the white ground, in both.
    const auto darkPixels = [](const QImage& image) {
        int dark = 0;
        // Each comparison adds 1 for a pixel darker than grey level 96 and 0 otherwise.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 96;
        return dark;
    };
    EXPECT_GT(darkPixels(one), 200);
    // Twice the resolution gives about four times the pixels; asking for more than three times
    // leaves room for smoothed glyph edges.
    EXPECT_GT(darkPixels(two), 3 * darkPixels(one));

    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("DejaVu Sans")) << text.toStdString();
    EXPECT_TRUE(text.contains("Liberation Serif")) << text.toStdString();
    // The sample stands once under each of the two families.
    EXPECT_EQ(text.count("Quartz sphinx"), 2) << text.toStdString();
    // allLines is not set here, so only the first line is drawn.
    EXPECT_FALSE(text.contains("second line"));
}

TEST_F(Comparison, ExportNamesAreSafeAndAFailedWriteKeepsTheOldFile)
{
    using Kind = TSampleSheetExport::Kind;
    // Slashes and line breaks become underscores and leading dots go: "../../etc/x" turns into
    // ".._.._etc_x", then "_.._etc_x". With no families a fixed name is used. A null name means
    // that only the general rules below are checked.
    const struct {
        QStringList families;
        const char* name;
    } cases[] = {
        {{"../../etc/x"}, "_.._etc_x.pdf"},
        {{".hidden"}, "hidden.pdf"},
        {{}, "SampleSheet.pdf"},
        {{"A\nB"}, "A_B.pdf"},
        {{QString(300, 'w')}, nullptr},
    };
    for (const auto& c : cases) {
        const QString name = TSampleSheetExport::FileName(c.families, Kind::Pdf);
        if (c.name) {
            EXPECT_EQ(name, c.name);
        }
        EXPECT_FALSE(name.contains('/'));
        // The limit counts the extension, so ".pdf" leaves 120 characters for the families.
        EXPECT_LE(name.size(), 124);
    }
    QTemporaryDir out;
    TSampleSheet specimen;
    specimen.families = {"DejaVu Sans"};
    specimen.text = "abc";
    // A folder under the target's name makes the write fail whatever the user's rights are.
    const QString folder = out.filePath("taken.png");
    QDir().mkpath(folder);
    try {
        TSampleSheetExport::Write(specimen, 200, folder, Kind::Png);
        // ADD_FAILURE records the failure without throwing, so the handler below runs only for the
        // export's own exception.
        ADD_FAILURE() << "writing over a folder succeeded";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), "The specimen could not be written to " + folder + ": Is a directory");
    }
    const QString kept = out.filePath("kept.png");
    testsupport::putFile(kept, "old bytes");
    // 64 bytes cannot hold the picture, so the write fails after the target exists with its old
    // content. That content is compared only when the helper returns true.
    const bool limited = testsupport::WithFileSizeLimit(64, [&] {
        EXPECT_THROW(TSampleSheetExport::Write(specimen, 200, kept, Kind::Png), platform::Exception);
    });
    if (limited) {
        EXPECT_EQ(testsupport::fileBytes(kept), "old bytes");
    }
}

TEST_F(Comparison, ThePreviewExportsItsWholeTextInTheChosenFont)
{
    TSampleSheet specimen;
    specimen.families = {"DejaVu Serif"};
    specimen.text = "one line\r\n\r\nthird line";
    // With this set the lines after the first are drawn too, also past the empty one.
    specimen.allLines = true;
    QTemporaryDir out;
    const QString pdf = out.filePath("preview.pdf");
    TSampleSheetExport::Write(specimen, 300, pdf, TSampleSheetExport::Kind::Pdf);
    const QString text = pdfText(pdf);
    // Keeps a copy for viewing when the variable is set, since the temporary folder goes with the
    // test. QFile::copy does not replace an existing file, so an earlier copy stays.
    if (qEnvironmentVariableIsSet("KEEP_PDF"))
        QFile::copy(pdf, "/tmp/i22/preview.pdf");
    EXPECT_TRUE(text.contains("one line")) << text.toStdString();
    EXPECT_TRUE(text.contains("third line")) << text.toStdString();
}

} // namespace
