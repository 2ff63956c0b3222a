// The font details window, over the test fonts and the font fixtures.
#include "AppWindows.h"
#include "../FontDetails.h"
#include "../FontDetailsText.h"

#include <TestSupport.h>
#include <fontctl/FontListBox.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// Tests the font details window and the text it shows. The fixture creates the program's windows
// before a test and destroys them after it, so a test can drive the main window and look up the
// form that opened, or build a form of its own and call ShowFamily or ShowFile on it. The last
// tests need no window: they fill a FontFileFacts by hand, pass it to FontDetailsText::Make and
// compare the html and plain results.
class FontDetails : public ::testing::Test {
protected:
    void SetUp() override { testsupport::CreateWindows(); }
    void TearDown() override { testsupport::DestroyWindows(); }

    // Searches the main window's children at each call, so it gives null while no form has been
    // opened there. It does not find the parentless forms that some tests build on the stack.
    TFontDetailsForm* Window() const { return MainForm->findChild<TFontDetailsForm*>(); }
};

const QString fixtures = QStringLiteral(GLYPHORA_FONTFIXTURES);

TEST_F(FontDetails, ShowsEveryFaceOfTheChosenFamilyAndCopiesItAllAsPlainText)
{
    MainForm->FontListBox1->SetItemIndex(MainForm->FontListBox1->IndexOfName("DejaVu Sans"));
    MainForm->FontDetails1->trigger();
    TFontDetailsForm* window = Window();
    // An ASSERT ends the test here when no form was found; an EXPECT would go on and dereference
    // null below.
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Font details - DejaVu Sans");
    EXPECT_FALSE(window->InstallButton->isVisible()) << "installed fonts are not installed again";
    const QString shown = window->Text->toPlainText();
    for (const char* face : {"DejaVu Sans Book", "DejaVu Sans Bold", "DejaVu Sans Oblique", "DejaVu Sans Bold Oblique"})
        EXPECT_TRUE(shown.contains(face)) << face;
    EXPECT_TRUE(shown.contains("Open containing folder"));

    // Emptied first, so that the text read back can only have come from the copy button.
    QGuiApplication::clipboard()->clear();
    window->CopyButton->click();
    const QString copied = QGuiApplication::clipboard()->text();
    // Pins the layout of the plain text: the face's full name on its own line, then its facts,
    // each indented by two spaces. GLYPHORA_TESTFONTS must name the folder above fonts/ for the
    // path to match.
    EXPECT_TRUE(copied.contains("DejaVu Sans Bold Oblique\n  File: " + qEnvironmentVariable("GLYPHORA_TESTFONTS")
                                + "/fonts/DejaVuSans-BoldOblique.ttf\n  Format: TrueType\n"))
        << copied.toStdString();
    EXPECT_TRUE(copied.contains("  Layout features: ")) << copied.toStdString();
    EXPECT_FALSE(copied.contains("Open containing folder")) << "a link is no fact";
}

TEST_F(FontDetails, AltEnterInTheListOpensIt)
{
    MainForm->show();
    MainForm->FontListBox1->SetItemIndex(MainForm->FontListBox1->IndexOfName("Liberation Mono"));
    MainForm->FontListBox1->setFocus();
    QTest::keyClick(MainForm->FontListBox1, Qt::Key_Return, Qt::AltModifier);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->windowTitle(), "Font details - Liberation Mono");
}

TEST_F(FontDetails, AFamilyWithoutFilesShowsTheOneThatDrawsIt)
{
    TFontDetailsForm window;
    window.ShowFamily("Arial");
    const QString shown = window.Text->toPlainText();
    EXPECT_TRUE(shown.contains("\u201CArial\u201D has no font files of its own; it is drawn in \u201CLiberation Sans\u201D."))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("Liberation Sans Regular")) << shown.toStdString();
}

TEST_F(FontDetails, LinksOpenOnlyFoldersAndWebAddresses)
{
    testsupport::OpenedUrls opened;
    TFontDetailsForm window;
    window.ShowFile(fixtures + "/variable.ttf");
    EXPECT_TRUE(window.InstallButton->isVisible());
    EXPECT_TRUE(window.Text->toPlainText().contains("This font file is not installed."));
    // The number after "folder:" is an index into the shown files. Only one file is shown, so
    // folder:0 leads to its folder and folder:7 has nothing behind it and must open nothing.
    for (const char* link : {"folder:0", "folder:7", "https://vendor.example/", "javascript:alert(1)", "file:///etc/passwd"})
        emit window.Text->anchorClicked(QUrl(link));
    // Five links go in and two addresses come out, in click order; comparing the whole list also
    // catches an extra one.
    EXPECT_EQ(opened.urls, (QList<QUrl>{QUrl::fromLocalFile(fixtures), QUrl("https://vendor.example/")}));
}

TEST(FontDetailsText, OnlyWebAddressesFromTheFontBecomeLinks)
{
    const struct {
        const char* address;
        bool link;
    } cases[] = {
        {"https://vendor.example/", true},
        {"http://vendor.example/a?b=<c>", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"www.vendor.example", false},
    };
    for (const auto& c : cases) {
        platform::FontFileFacts file;
        file.path = "/fonts/x.ttf";
        file.faceCount = 1;
        platform::FaceFacts face;
        face.family = "X";
        face.vendorUrl = c.address;
        file.faces.push_back(face);
        const FontDetailsText text = FontDetailsText::Make({file});
        // The html must hold the address escaped, so the "<c>" of the second case is searched for
        // as "&lt;c&gt;".
        EXPECT_EQ(text.html.contains("<a href=\"" + QString(c.address).toHtmlEscaped() + "\">"), c.link) << c.address;
        // The plain text shows the address as the font gives it, even where no link is made.
        EXPECT_TRUE(text.plain.contains(QStringLiteral("Vendor URL: ") + c.address)) << c.address;
    }
}

TEST(FontDetailsText, AFileThatCannotBeReadSaysWhy)
{
    platform::FontFileFacts file;
    file.path = "/fonts/broken.ttf";
    file.error = "This is not a font file the font engine can read";
    const FontDetailsText text = FontDetailsText::Make({file});
    // With no face to name, the entry is headed by the file name without its folder, and the error
    // stands where the facts would be.
    EXPECT_EQ(text.plain, "broken.ttf\n  File: /fonts/broken.ttf\n  Error: This is not a font file the font engine can read\n");
}

} // namespace
