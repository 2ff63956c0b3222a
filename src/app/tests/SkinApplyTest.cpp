// The skin application of the main window: the colour texts of coord.ini,
// and a skin folder put onto the window.
#include "AppWindows.h"

#include <TestSupport.h>
#include <fontctl/FontListBox.h>
#include <fontctl/SVFontCombos.h>
#include <platform/core/Application.h>
#include <platform/graphics/Bitmap.h>
#include <platform/core/Exception.h>
#include <platform/desktop/Memo.h>
#include <skin/RirudovShapeButton.h>
#include <skin/RirudovSkin.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The windows are made once for the whole suite, not per test, so ParsedColor carries over from
// one step to the next and, were tests added here, from one test to the next.
class SkinColorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::CreateWindows(); }
    static void TearDownTestSuite() { testsupport::DestroyWindows(); }
};

// The main window's names for the colour parser: each leaves its colour in
// ParsedColor, and a failed parse leaves the last one.
TEST_F(SkinColorTest, MyColorAndHexToTColorLeaveTheirColourInParsedColor)
{
    MainForm->MyColor(QStringLiteral("10,20,30"));
    EXPECT_EQ(MainForm->ParsedColor, platform::RGB(10, 20, 30));
    MainForm->HexToTColor(QStringLiteral("112233"));
    EXPECT_EQ(MainForm->ParsedColor, platform::RGB(0x11, 0x22, 0x33));
    // The middle part is no number, so the parse throws before ParsedColor is written and the next
    // check still finds the colour that HexToTColor left.
    EXPECT_THROW(MainForm->MyColor(QStringLiteral("1,g,3")), platform::EConvertError);
    EXPECT_EQ(MainForm->ParsedColor, platform::RGB(0x11, 0x22, 0x33));
    // Positions count from 1: the fifth character is "e", and a third argument that reaches past
    // the end yields just the two characters left.
    EXPECT_EQ(MainForm->SubStr(QStringLiteral("abcdef"), 5, 9), "ef");
}

} // namespace

namespace {

// A program folder of its own with a copy of the bundled default skin under
// the name "Test", whose coord.ini each test writes.
class SkinApplication : public ::testing::Test {
protected:
    // The order matters to the tests: the windows must exist before SkinName can be set, and
    // nothing here applies the skin, so each test first writes its coord.ini or leaves it out and
    // then calls ZemShowSkin. A fatal assertion here makes gtest skip the test body, while
    // TearDown still runs.
    void SetUp() override
    {
        testsupport::CreateWindows();
        const QString bundled = QFileInfo(QStringLiteral(GLYPHORA_PROGRAM)).path() + QStringLiteral("/Skins/Roviz");
        skin = folder.path() + QStringLiteral("/Skins/Test");
        ASSERT_TRUE(QDir().mkpath(skin));
        for (const QString& name : QDir(bundled).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(bundled + u'/' + name, skin + u'/' + name));
        // The copied coord.ini goes away so that a test which writes none really runs without one.
        // The result is ignored because a folder without the file is just as good.
        QFile::remove(skin + QStringLiteral("/coord.ini"));
        // The program looks for Skins beside its executable, so a made-up executable path in the
        // temporary folder turns the lookup to Skins/Test there. No file of that name has to
        // exist.
        platform::Application::SetExeNameForTest(folder.path() + QStringLiteral("/glyphora"));
        MainForm->SkinName->setText(QStringLiteral("Test"));
    }
    void TearDown() override { testsupport::DestroyWindows(); }

    // Replaces the whole file, since WriteOnly alone truncates. The text reaches the disk when f
    // is destroyed on return, before the caller applies the skin. A failed assertion leaves only
    // this helper; the calling test goes on.
    void writeCoord(const char* text)
    {
        QFile f(skin + QStringLiteral("/coord.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static QColor color(QWidget* w, QPalette::ColorRole role) { return w->palette().color(role); }

    // Deletes the folder with its contents when the fixture is destroyed, which gtest does after
    // TearDown, so the windows are gone before their skin files are.
    QTemporaryDir folder;
    QString skin;
};

// The values differ from the defaults that the test without coord.ini expects, so a control
// showing them must have read them. The lower-case "left" and "top" check the matching of names,
// and 0x30 checks hexadecimal numbers: the panel's top becomes 48.
const char kUnusual[] = "[FontList]\nLeft=300\nTop=40\nWidth=200\nHeight=150\n"
                        "BackColor=10,20,30\nTextColor=200,210,220\n"
                        "[SettingForFont]\nleft=12\ntop=0x30\nBackColor=255,0,0\nTextColor=0,0,255\n"
                        "[MemoText]\nLeft=20\nTop=200\nWidth=250\nHeight=90\n"
                        "BackColor=0,128,0\nTextColor=255,255,0\n"
                        "[ExitButton]\nleft=7\ntop=9\n";

TEST_F(SkinApplication, PlacesAndColoursTheControlsFromCoordIni)
{
    writeCoord(kUnusual);
    MainForm->ZemShowSkin();

    EXPECT_EQ(MainForm->size(), MainForm->ShapeSkin()->Image().size()) << "the window takes its mask's size";
    EXPECT_EQ(MainForm->FontListBox1->geometry(), QRect(300, 40, 200, 150));
    EXPECT_EQ(color(MainForm->FontListBox1, QPalette::Base), QColor(10, 20, 30));
    EXPECT_EQ(color(MainForm->FontListBox1, QPalette::Text), QColor(200, 210, 220));
    // The panel keeps its built-in size; names are matched without regard to case.
    EXPECT_EQ(MainForm->Panel1->geometry(), QRect(12, 48, 263, 113));
    // The casts give both elements one type, without which the braced list could not be deduced.
    for (QWidget* w : {static_cast<QWidget*>(MainForm->Panel1), static_cast<QWidget*>(MainForm->VrBlotter1)})
        EXPECT_EQ(color(w, QPalette::Window), QColor(255, 0, 0)) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{MainForm->Label1, MainForm->Label2, MainForm->CheckBox1,
                                                      MainForm->CheckBox2, MainForm->CheckBox3, MainForm->CheckBox4})
        EXPECT_EQ(color(w, QPalette::WindowText), QColor(0, 0, 255)) << w->objectName().toStdString();
    // The size box the other way round.
    EXPECT_EQ(color(MainForm->FontSizeBox, QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(color(MainForm->FontSizeBox, QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(MainForm->Memo1->geometry(), QRect(20, 200, 250, 90));
    EXPECT_EQ(color(MainForm->Memo1, QPalette::Base), QColor(0, 128, 0));
    EXPECT_EQ(color(MainForm->Memo1, QPalette::Text), QColor(255, 255, 0));
    // A button's section places it; its size comes from its mask.
    EXPECT_EQ(MainForm->ExitButton->geometry(), QRect(7, 9, 24, 24));
    // MenuButton has no section in this coord.ini, so only its size, which does not depend on one,
    // is checked.
    EXPECT_EQ(MainForm->MenuButton->size(), QSize(24, 24));
}

// The skin windows see the main window through its host's values: the
// skin in use is SkinName's text, applying one by name puts it in SkinName
// and on the window, the chosen family is Label1's, the size the list's.
TEST_F(SkinApplication, TheSkinWindowsReachTheMainWindowThroughItsHostsValues)
{
    // Calls go through the base class, so the test uses just what the skin windows can use.
    skinui::TSkinHost& host = *MainForm;
    writeCoord(kUnusual);
    // Starts from another name, so that the "Test" found afterwards can only have been put there
    // by ApplySkin.
    MainForm->SkinName->setText(QStringLiteral("Other"));
    host.ApplySkin(QStringLiteral("Test"));
    EXPECT_EQ(MainForm->SkinName->text(), "Test");
    EXPECT_EQ(host.SkinInUse(), "Test");
    EXPECT_EQ(MainForm->FontListBox1->geometry(), QRect(300, 40, 200, 150));
    MainForm->Label1->setText(QStringLiteral("Some Family"));
    EXPECT_EQ(host.ChosenFontName(), "Some Family");
    host.SetListFontSize(14);
    EXPECT_EQ(MainForm->FontListBox1->FontSize(), 14);
    EXPECT_EQ(host.ListFontSize(), 14);
}

// SetUp removed coord.ini and nothing is written here. The default colours are a grey of 128
// behind white text, and the size box swaps them: white behind, grey for its text.
TEST_F(SkinApplication, WithoutCoordIniEveryValueTakesItsDefault)
{
    MainForm->ZemShowSkin();
    EXPECT_EQ(MainForm->FontListBox1->geometry(), QRect(5, 5, 100, 100));
    EXPECT_EQ(MainForm->Panel1->pos(), QPoint(110, 5));
    EXPECT_EQ(MainForm->Memo1->geometry(), QRect(110, 110, 100, 100));
    EXPECT_EQ(color(MainForm->Panel1, QPalette::Window), QColor(128, 128, 128));
    EXPECT_EQ(color(MainForm->CheckBox1, QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(color(MainForm->FontSizeBox, QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(color(MainForm->FontSizeBox, QPalette::Text), QColor(128, 128, 128));
    EXPECT_EQ(color(MainForm->Memo1, QPalette::Base), QColor(255, 255, 255));
}

// The two bitmaps belong to different parts, the window and one of its buttons. In both cases the
// list must not move to the 300,40 of coord.ini and the window must keep its size, so the bitmaps
// have to be loaded before anything is applied.
TEST_F(SkinApplication, AMissingBitmapStopsBeforeCoordIniAndKeepsTheWindow)
{
    writeCoord(kUnusual);
    for (const char* missing : {"mask_MainForm.bmp", "pressedBmp_MenuButton.bmp"}) {
        SCOPED_TRACE(missing);
        ASSERT_TRUE(QFile::rename(skin + u'/' + QLatin1String(missing), skin + QStringLiteral("/gone")));
        const QRect list = MainForm->FontListBox1->geometry();
        const QSize size = MainForm->size();
        try {
            MainForm->ZemShowSkin();
            // Records the failure without leaving the loop body, so the bitmap still gets its name
            // back below.
            ADD_FAILURE() << "no error";
        } catch (const platform::EFOpenError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(missing), Qt::CaseInsensitive)) << e.what();
        }
        EXPECT_EQ(MainForm->FontListBox1->geometry(), list);
        EXPECT_EQ(MainForm->size(), size);
        // Puts the bitmap back, so that the next round lacks one file and not two.
        ASSERT_TRUE(QFile::rename(skin + QStringLiteral("/gone"), skin + u'/' + QLatin1String(missing)));
    }
}

// "1,2," has an empty third part and fails to parse. Sections are applied as they are read, with
// no rollback: the list already stands at 300, while the panel never gets its 12.
TEST_F(SkinApplication, AColourThatDoesNotParseStopsThere)
{
    writeCoord("[FontList]\nLeft=300\nTextColor=1,2,\n[SettingForFont]\nLeft=12\n");
    const QPoint panel = MainForm->Panel1->pos();
    EXPECT_THROW(MainForm->ZemShowSkin(), platform::EConvertError);
    EXPECT_EQ(MainForm->FontListBox1->x(), 300) << "what came before stays applied";
    EXPECT_EQ(MainForm->Panel1->pos(), panel) << "what comes after is not applied";
}

TEST_F(SkinApplication, TheCurrentFontIsSelectedAgainWithoutTheClickHandler)
{
    // Written in lower case on purpose: the list's entry "Liberation Serif" has to be found all
    // the same.
    CurrentFontName = QStringLiteral("liberation serif");
    MainForm->Label1->setText(QStringLiteral("untouched"));
    // Moves the selection to the first row, so that finding the right family selected afterwards
    // is the work of ZemShowSkin.
    MainForm->FontListBox1->SetItemIndex(0);
    MainForm->ZemShowSkin();
    EXPECT_EQ(MainForm->FontListBox1->Item(MainForm->FontListBox1->ItemIndex()), "Liberation Serif");
    EXPECT_EQ(MainForm->Label1->text(), "untouched");
    // A family that is not in the list clears the selection instead of leaving the earlier row
    // highlighted.
    CurrentFontName = QStringLiteral("No Such Family");
    MainForm->ZemShowSkin();
    EXPECT_EQ(MainForm->FontListBox1->ItemIndex(), -1);
}

} // namespace

namespace {

// A user skin of the bundled skin's name is the one put on the window; the
// stored name stays plain.
TEST_F(SkinApplication, AUserSkinOfTheSameNameIsTheOneApplied)
{
    writeCoord("[FontList]\nLeft=5\nTop=5\n");
    // The user's skins are looked up under XDG_DATA_HOME, which is turned to the temporary folder
    // for this test so that the real user's folder plays no part.
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (folder.path() + QStringLiteral("/data")).toUtf8());
    const QString user = folder.path() + QStringLiteral("/data/Glyphora/Skins/Test");
    ASSERT_TRUE(QDir().mkpath(user));
    // The user skin needs the bitmaps as well, since a missing one stops the skin from being
    // applied. The program skin's coord.ini is copied along and then overwritten.
    for (const QString& name : QDir(skin).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(skin + u'/' + name, user + u'/' + name));
    QFile f(user + QStringLiteral("/coord.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[FontList]\nLeft=40\nTop=50\nWidth=120\nHeight=90\n");
    // Flushes the text to disk; f is still in scope when ZemShowSkin reads the file.
    f.close();
    MainForm->ZemShowSkin();
    EXPECT_EQ(MainForm->FontListBox1->geometry(), QRect(40, 50, 120, 90));
    EXPECT_EQ(MainForm->SkinName->text(), "Test");
    // Later tests in the process see the old value again. Had the variable been unset, it is now
    // empty, which the XDG rules treat alike.
    qputenv("XDG_DATA_HOME", savedData);
}

} // namespace
