// The main window's stored settings: read at every showing, written on close,
// through the real settings file in a temporary home.
#include "AppWindows.h"

#include <TestSupport.h>
#include <fontctl/FontListBox.h>
#include <app/Options.h>
#include <app/UnicodeView.h>
#include <app/Unit2.h>
#include <fontctl/UnicodeGrid.h>
#include <fontctl/SVFontCombos.h>
#include <platform/core/Application.h>
#include <platform/desktop/Memo.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kDefaultText = "Glyphora\r\n\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n1234567890";

class StoredSettings : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        file = home.path() + "/Glyphora/Glyphora.conf";
    }
    void TearDown() override { testsupport::DestroyWindows(); }

    void writeFile(const QByteArray& body)
    {
        QDir().mkpath(home.path() + "/Glyphora");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Glyphora]\n" + body);
    }
    QByteArray fileText() const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Starts the program's windows in start-up order and shows the main one.
    void start()
    {
        testsupport::CreateWindows();
        MainForm->show();
    }
    // Closes the main window as the user would; true when it closed.
    bool closeMain()
    {
        MainForm->close();
        return !MainForm->isVisible();
    }
    QFont preview() const { return MainForm->Memo1->font(); }

    QTemporaryDir home;
    QString file;
};

TEST_F(StoredSettings, FirstRunShowsTheDefaultsAndCloseStoresAllThirteen)
{
    start();
    EXPECT_EQ(MainForm->pos(), QPoint(20, 20));
    EXPECT_EQ(Form2->pos(), QPoint(100, 100));
    // The default "Arial" shows as its installed metric twin, selected.
    EXPECT_EQ(CurrentFontName, "Liberation Sans");
    EXPECT_EQ(MainForm->Label1->text(), "Liberation Sans");
    EXPECT_EQ(MainForm->FontListBox1->Item(MainForm->FontListBox1->ItemIndex()), "Liberation Sans");
    EXPECT_EQ(preview().families().value(0), "Liberation Sans");
    EXPECT_EQ(preview().pointSize(), 10);
    EXPECT_EQ(MainForm->Memo1->Text(), kDefaultText);
    EXPECT_EQ(MainForm->SkinName->text(), "Roviz");
    EXPECT_EQ(MainForm->FontListBox1->FontSize(), 10);
    EXPECT_EQ(MainForm->FontListBox1->ItemHeight(), 20);
    EXPECT_EQ(MainForm->FontSizeBox->Text(), "10");
    EXPECT_EQ(Form2->windowTitle(), "Characters map - Font name: Liberation Sans");

    ASSERT_TRUE(closeMain());
    // The thirteen, exactly as ever, then the options in a group of their own.
    const auto sortedLines = [](const QByteArray& text) {
        QList<QByteArray> lines = text.split('\n');
        lines.removeAll(QByteArray());
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const QByteArray text = fileText();
    const qsizetype options = text.indexOf("[Options]\n");
    ASSERT_GT(options, 0) << text.toStdString();
    EXPECT_EQ(sortedLines(text.mid(options)),
              QList<QByteArray>({"CharMapRecent=", "CompareBold=0", "CompareFamilies=", "CompareHeight=0", "CompareItalic=0",
                                 "CompareLeft=0", "CompareMode=Rows", "CompareSize=24", "CompareTop=0",
                                 "CompareWidth=0", "OnlyCoveringFonts=0", "SampleInList=0", "[Options]"}));
    EXPECT_EQ(sortedLines(text.left(options)), QList<QByteArray>({"FontBold=0", "FontItalic=0", "FontName=Arial", "FontSize=10",
                                        "FontStrikeOut=0", "FontUnderline=0", "ListFontSize=10", "MainLeft=20",
                                        "MainTop=20", "MapLeft=100", "MapTop=100",
                                        "MemoText=Glyphora\\r\\n\\r\\nABCDEFGHIJKLMNOPQRSTUVWXYZ\\r\\n\\r\\n1234567890",
                                        "Skin=Roviz", "[Glyphora]"}));
}

TEST_F(StoredSettings, StoredValuesAreShownAsReadAndWrittenBack)
{
    writeFile("MainLeft=$C8\n"
              "MainTop=-5\n"
              "FontName=DejaVu Serif\n"
              "FontSize=14\n"
              "MemoText=one\\ntwo\\r\\nthree\\r\n"
              "FontBold=2\n"
              "FontItalic=yes\n"
              "FontUnderline=1\n"
              "FontStrikeOut=0x0\n"
              "MapLeft=\" 300\"\n"
              "MapTop=\"300 \"\n"
              "Skin=Vellum\n"
              "ListFontSize=12\n");
    start();
    EXPECT_EQ(MainForm->pos(), QPoint(200, -5)); // its title buttons on the test screen (800 x 600)
    EXPECT_EQ(Form2->pos(), QPoint(300, 100)); // a trailing blank gives the default
    EXPECT_EQ(CurrentFontName, "DejaVu Serif");
    EXPECT_EQ(MainForm->Label1->text(), "DejaVu Serif");
    EXPECT_EQ(preview().families().value(0), "DejaVu Serif");
    EXPECT_EQ(preview().pointSize(), 14);
    EXPECT_EQ(MainForm->FontSizeBox->Text(), "14");
    EXPECT_EQ(MainForm->Memo1->Text(), "one\r\ntwo\r\nthree\r\n");
    EXPECT_TRUE(MainForm->CheckBox1->isChecked());  // "2" is true
    EXPECT_FALSE(MainForm->CheckBox2->isChecked()); // "yes" is no integer
    EXPECT_TRUE(MainForm->CheckBox3->isChecked());
    EXPECT_FALSE(MainForm->CheckBox4->isChecked());
    EXPECT_TRUE(preview().bold());
    EXPECT_TRUE(preview().underline());
    EXPECT_EQ(MainForm->SkinName->text(), "Vellum");
    EXPECT_EQ(MainForm->FontListBox1->ItemHeight(), 24);
    // The refilled list has the stored font selected again.
    EXPECT_EQ(MainForm->FontListBox1->Item(MainForm->FontListBox1->ItemIndex()), "DejaVu Serif");
    EXPECT_EQ(Form2->windowTitle(), "Characters map - Font name: DejaVu Serif");

    ASSERT_TRUE(closeMain());
    const QByteArray text = fileText();
    for (const char* line : {"MainLeft=200\n", "MainTop=-5\n", "FontSize=14\n", "FontName=DejaVu Serif\n",
                             "MemoText=one\\r\\ntwo\\r\\nthree\\r\\n\n", "FontBold=1\n", "FontItalic=0\n",
                             "FontUnderline=1\n", "FontStrikeOut=0\n", "MapLeft=300\n", "MapTop=100\n",
                             "Skin=Vellum\n", "ListFontSize=12\n"})
        EXPECT_TRUE(text.contains(line)) << line << " not in\n" << text.toStdString();
}

TEST_F(StoredSettings, OptionsAreReadFromTheirGroupAndStoredInTheSameWrite)
{
    writeFile("FontName=DejaVu Serif\nMemoText=\u10d0b\n\n"
              "[Options]\n"
              "OnlyCoveringFonts=1\n"
              "SampleInList=1\n"
              "CompareFamilies=DejaVu Sans\\nLiberation Mono\\n\\nDejaVu Sans\n"
              "CompareMode=Sideways\n"
              "CompareSize=0x30\n"
              "CompareItalic=1\n"
              "CompareLeft=40\nCompareTop=50\nCompareWidth=600\nCompareHeight=400\n");
    start();
    const TOptions& o = MainForm->Options;
    EXPECT_TRUE(o.onlyCoveringFonts);
    EXPECT_TRUE(MainForm->OnlyCovering1->isChecked());
    // The list holds only the families with the sample's Georgian letter.
    EXPECT_EQ(MainForm->FontListBox1->Items(), QStringList({"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}));
    EXPECT_TRUE(MainForm->SampleInList1->isChecked());
    EXPECT_EQ(MainForm->FontListBox1->SampleText(), "\u10d0b");
    EXPECT_EQ(o.compareFamilies, QStringList({"DejaVu Sans", "Liberation Mono"})); // blank and repeated lines go
    EXPECT_EQ(o.compareMode, "Rows"); // an unknown mode shows rows
    EXPECT_EQ(o.compareSize, 48);
    EXPECT_FALSE(o.compareBold);
    EXPECT_TRUE(o.compareItalic);
    EXPECT_EQ(o.compareGeometry, QRect(40, 50, 600, 400));

    MainForm->OnlyCovering1->trigger();
    EXPECT_FALSE(MainForm->OnlyCovering1->isChecked());
    EXPECT_EQ(MainForm->FontListBox1->Count(), testsupport::installedFamilies().size());
    ASSERT_TRUE(closeMain());
    const QByteArray text = fileText();
    for (const char* line : {"[Options]\n", "OnlyCoveringFonts=0\n", "SampleInList=1\n",
                             "CompareFamilies=DejaVu Sans\\nLiberation Mono\n", "CompareMode=Rows\n",
                             "CompareSize=48\n", "CompareWidth=600\n", "FontName=DejaVu Serif\n"})
        EXPECT_TRUE(text.contains(line)) << line << " not in\n" << text.toStdString();
    EXPECT_LT(text.indexOf("[Glyphora]"), text.indexOf("[Options]"));
}

TEST_F(StoredSettings, TheCharacterMapsRecentIsReadAndStoredWithTheOptions)
{
    // Hex code points, the latest first; what is no character, repeats and
    // more than 32 are dropped.
    QByteArray recent = "CharMapRecent=20AC 41 zz 1F600 41 D800 110000 1f 2192";
    for (int c = 0x100; c < 0x140; ++c)
        recent += " " + QByteArray::number(c, 16);
    writeFile("[Options]\n" + recent + "\n");
    start();
    std::vector<char32_t> expected = {0x20AC, 0x41, 0x1F600, 0x2192};
    for (char32_t c = 0x100; expected.size() < 32; ++c)
        expected.push_back(c);
    EXPECT_EQ(Form2->Recent(), expected);

    // The view shows them as "Recent"; a copy puts its character first.
    Form2->UnicodeButton->click();
    ASSERT_EQ(Form2->UnicodeView->Blocks->item(0)->text(), "Recent 32");
    Form2->UnicodeView->Search->setText("U+00E9");
    Form2->UnicodeView->Grid->actions().front()->trigger();
    ASSERT_TRUE(closeMain());
    const QByteArray text = fileText();
    EXPECT_TRUE(text.contains("CharMapRecent=E9 20AC 41 1F600 2192 100 101 ")) << text.toStdString();
    EXPECT_TRUE(text.contains(" 11A\n")) << text.toStdString(); // the 32nd is kept, the 33rd is not
}

TEST_F(StoredSettings, AnUnreadableOptionIsReportedAndTheOthersAreRead)
{
    const QByteArray original = "[Glyphora]\nFontSize=12\n\n[Options]\nSampleInList=1\n"
                                "CompareFamilies=DejaVu Sans, Liberation Mono\nCompareSize=30\n"
                                "CompareWidth=50\nCompareHeight=400\n";
    QDir().mkpath(home.path() + "/Glyphora");
    testsupport::putFile(file, original);
    testsupport::ErrorBoxRecorder box;
    start();
    EXPECT_EQ(box.texts(), QStringList({"Invalid data type for 'CompareFamilies'\nThe settings file as it was is "
                                        "kept as " + file + ".bad."}));
    EXPECT_EQ(testsupport::fileBytes(file + ".bad"), original);
    EXPECT_EQ(preview().pointSize(), 12);
    EXPECT_TRUE(MainForm->Options.sampleInList);
    EXPECT_TRUE(MainForm->Options.compareFamilies.isEmpty());
    EXPECT_EQ(MainForm->Options.compareSize, 30);
    EXPECT_TRUE(MainForm->Options.compareGeometry.isEmpty()); // too narrow to use
}

TEST_F(StoredSettings, ShowingAgainKeepsWhatTheUserChose)
{
    // A return from the tray is a showing from hidden: it must not put the
    // stored values back over what was chosen and typed since the start.
    writeFile("FontName=Liberation Mono\n");
    start();
    MainForm->FontListBox1->SetItemIndex(0);
    MainForm->FontListBox1Click();
    MainForm->Memo1->SetText(QStringLiteral("typed"));
    MainForm->CheckBox2->setChecked(true);
    ASSERT_EQ(CurrentFontName, "DejaVu Sans");
    MainForm->hide();
    MainForm->show();
    EXPECT_EQ(CurrentFontName, "DejaVu Sans");
    EXPECT_EQ(MainForm->Label1->text(), "DejaVu Sans");
    EXPECT_EQ(MainForm->Memo1->Text(), "typed");
    EXPECT_TRUE(MainForm->CheckBox2->isChecked());
}

// A value that cannot be read or shown is reported with where the file was
// kept, takes its default, and every other value is still read and shown.
TEST_F(StoredSettings, AnUnreadableValueTakesItsDefaultAndTheRestIsRead)
{
    struct Case {
        QByteArray body;
        QString message;
    };
    const Case cases[] = {
        {"FontSize=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\f)\nMemoText=kept text\n", "Invalid data type for 'FontSize'"},
        {"FontSize=12\nMemoText=Hello, world\n", "Invalid data type for 'MemoText'"},
        {"FontSize=12\nMemoText=@ByteArray(abc)\n", "Invalid data type for 'MemoText'"},
        {"FontSize=12\nMemoText=" + QByteArray(platform::TMemo::Capacity + 1, 'x') + "\n", "Text exceeds memo capacity"},
    };
    for (const Case& c : cases) {
        const QByteArray original = "[Glyphora]\nMainLeft=40\nFontName=Liberation Mono\n" + c.body
            + "FontItalic=1\nMapLeft=150\nSkin=Vellum\nListFontSize=12\n";
        QFile::remove(file + ".bad");
        QDir().mkpath(home.path() + "/Glyphora");
        testsupport::putFile(file, original);
        testsupport::ErrorBoxRecorder box;
        start();
        const std::string what = c.message.toStdString();
        // The program's message, then where the file's bytes were kept.
        EXPECT_EQ(box.texts(), QStringList({c.message + "\nThe settings file as it was is kept as " + file + ".bad."}))
            << what;
        EXPECT_EQ(testsupport::fileBytes(file + ".bad"), original) << what;
        EXPECT_TRUE(MainForm->isVisible());
        EXPECT_EQ(MainForm->x(), 40) << what;
        EXPECT_EQ(MainForm->Label1->text(), "Liberation Mono") << what;
        EXPECT_TRUE(MainForm->CheckBox2->isChecked()) << what;
        EXPECT_EQ(Form2->x(), 150) << what;
        EXPECT_EQ(MainForm->SkinName->text(), "Vellum") << what;
        EXPECT_EQ(MainForm->FontListBox1->FontSize(), 12) << what;
        const bool memoFailed = c.message.contains("MemoText") || c.message.contains("memo");
        EXPECT_EQ(MainForm->Memo1->Text(), memoFailed ? kDefaultText : QString("kept text")) << what;
        EXPECT_EQ(preview().pointSize(), c.message.contains("FontSize") ? 10 : 12) << what;

        ASSERT_TRUE(closeMain());
        const QByteArray stored = fileText();
        for (const char* line : {"MainLeft=40\n", "FontName=Liberation Mono\n", "FontItalic=1\n", "Skin=Vellum\n"})
            EXPECT_TRUE(stored.contains(line)) << line << " not in\n" << stored.left(400).toStdString();
        EXPECT_EQ(testsupport::fileBytes(file + ".bad"), original) << what;
        testsupport::DestroyWindows();
    }
}

TEST_F(StoredSettings, AFailedWriteAsksToStayOrQuit)
{
    writeFile("MainLeft=300\n");
    start();
    // The settings folder cannot be made where a plain file stands.
    testsupport::putFile(home.path() + "/blocked", "");
    qputenv("XDG_CONFIG_HOME", (home.path() + "/blocked").toUtf8());
    QStringList asked;
    bool quit = false;
    platform::Application::SetQuitPresenter([&](const QString& caption, const QString& text) {
        asked << caption + ": " + text;
        return quit;
    });
    const auto restore = qScopeGuard([] { platform::Application::SetQuitPresenter(nullptr); });
    EXPECT_FALSE(closeMain()); // staying is the default
    EXPECT_TRUE(MainForm->isVisible());
    quit = true;
    EXPECT_TRUE(closeMain());
    EXPECT_EQ(asked, QStringList({"Glyphora: Failed to create key Glyphora.", "Glyphora: Failed to create key Glyphora."}));
    EXPECT_EQ(fileText(), "[Glyphora]\nMainLeft=300\n");
}

// A logout while the window waits in the tray stores the settings too.
TEST_F(StoredSettings, ClosingTheHiddenWindowStoresTheSettings)
{
    start();
    MainForm->CheckBox2->setChecked(true);
    MainForm->hide();
    MainForm->close();
    EXPECT_TRUE(fileText().contains("FontItalic=1\n")) << fileText().toStdString();
}

// The preview's text is stored as it was typed.
TEST_F(StoredSettings, TheSampleTextIsStoredExactly)
{
    const QString text = QString::fromUtf8("no\u00A0break\r\nline\u2028sep\u2029para\r\n\r\nend\u00A0"
                                           "\uFDD0frame\uFDD1marks\uFDD0");
    start();
    MainForm->Memo1->SetText(text);
    // Pasted in, a paragraph separator stays one too.
    const QString pasted = QString::fromUtf8("[a\u2029b\u2028c\u00A0\uFDD0d\uFDD1]");
    QGuiApplication::clipboard()->setText(pasted);
    QTextCursor at = MainForm->Memo1->textCursor();
    at.setPosition(2); // after "no"
    MainForm->Memo1->setTextCursor(at);
    MainForm->Memo1->paste();
    // Typed, the frame mark U+FDD0 stays what it is.
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0xFDD0)));
    QCoreApplication::sendEvent(MainForm->Memo1, &key);
    const QString typed = text.left(2) + pasted + QChar(0xFDD0) + text.mid(2);
    EXPECT_EQ(MainForm->Memo1->Text(), typed);
    ASSERT_TRUE(closeMain());
    testsupport::DestroyWindows();
    start();
    EXPECT_EQ(MainForm->Memo1->Text(), typed);
}

TEST_F(StoredSettings, ABrokenFileIsKeptAsideNotOverwritten)
{
    const QByteArray broken = "[Glyphora\nMainLeft=300\n";
    QDir().mkpath(home.path() + "/Glyphora");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(broken);
    }
    testsupport::ErrorBoxRecorder box;
    start();
    ASSERT_EQ(box.texts().size(), 1);
    EXPECT_TRUE(box.texts()[0].contains("Glyphora.conf.bad")) << box.texts()[0].toStdString();
    ASSERT_TRUE(closeMain());
    QFile kept(file + ".bad");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), broken);
    EXPECT_TRUE(fileText().contains("ListFontSize=10\n"));
}

} // namespace

// A run with no place to break a line (a pasted blob, a long address) is
// wrapped at any character, and only while the text holds one; the text
// is stored as it is either way.
TEST_F(StoredSettings, AnOverlongRunWrapsAnywhereAndIsStoredWhole)
{
    start();
    platform::TMemo* memo = MainForm->Memo1;
    const QString run = "start " + QString(70000, u'a') + " end";
    memo->SetText(run);
    EXPECT_EQ(memo->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_EQ(memo->Text(), run);
    memo->SetText(QStringLiteral("word ").repeated(20000));
    EXPECT_EQ(memo->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo->SetText(run);
    ASSERT_TRUE(closeMain());
    EXPECT_TRUE(fileText().contains("MemoText=start " + QByteArray(70000, 'a') + " end\n"));
}
