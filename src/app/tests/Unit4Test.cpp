// The settings window against the real main window and skin folders of a
// program folder of its own.
#include "AppWindows.h"

#include <TestSupport.h>
#include <fontctl/FontListBox.h>
#include <fontctl/SVFontCombos.h>
#include <platform/core/Application.h>
#include <skin/RirudovSkin.h>
#include <widgets/ShelLink.h>

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Skins "Alpha" (author details set) and "Bare" (no coord.ini), both drawn
// from the bundled default skin, in a program folder of the test's own.
class SettingsWindow : public ::testing::Test {
protected:
    // Runs before each test and leaves Alpha as the skin in use. The windows come first because
    // the later steps write to MainForm, and both skin folders are on disk before the program
    // folder is pointed at them and the skin is shown.
    void SetUp() override
    {
        testsupport::CreateWindows();
        addSkin("Alpha", "[Main]\nSkinArtist=Ada Artist\nArtistEmail=ada@example.net\n"
                         "ArtistWeb=https://example.net/ada\n");
        addSkin("Bare", nullptr);
        // Only the folder part matters for finding Skins; no file named glyphora is created there.
        platform::Application::SetExeNameForTest(folder.path() + QStringLiteral("/glyphora"));
        MainForm->SkinName->setText(QStringLiteral("Alpha"));
        MainForm->ZemShowSkin();
        // The family chosen in the main window: a TrueType one, with every size.
        MainForm->Label1->setText(QStringLiteral("DejaVu Sans"));
    }
    // The windows go before the temporary folder does, since gtest destroys the fixture's members
    // only after TearDown.
    void TearDown() override { testsupport::DestroyWindows(); }

    // Copies the top-level files of the bundled skin into a new folder called name. A null coord
    // leaves the skin without a coord.ini; otherwise the text becomes its whole content.
    void addSkin(const QString& name, const char* coord)
    {
        const QString bundled = QFileInfo(QStringLiteral(GLYPHORA_PROGRAM)).path() + QStringLiteral("/Skins/Roviz");
        const QString skin = folder.path() + QStringLiteral("/Skins/") + name;
        ASSERT_TRUE(QDir().mkpath(skin));
        for (const QString& file : QDir(bundled).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(bundled + u'/' + file, skin + u'/' + file));
        // The bundled skin may bring a coord.ini of its own, which would give Bare author details
        // where the tests expect the defaults.
        QFile::remove(skin + QStringLiteral("/coord.ini"));
        if (coord)
            writeCoord(name, coord);
    }
    // Opening with WriteOnly truncates, so a second call replaces the earlier text. The skin's
    // folder must already exist, because open() creates no directories.
    void writeCoord(const QString& name, const QByteArray& text)
    {
        QFile f(folder.path() + QStringLiteral("/Skins/") + name + QStringLiteral("/coord.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QStringList skinItems() const
    {
        QStringList items;
        for (int i = 0; i < Form4->ComboBox1->count(); ++i)
            items << Form4->ComboBox1->itemText(i);
        return items;
    }
    // Acts as a user choosing name in the list. setCurrentIndex() does not emit activated(), which
    // Qt keeps for user choices, so it is emitted by hand after the index has changed.
    void pick(const QString& name)
    {
        Form4->ComboBox1->setCurrentIndex(Form4->ComboBox1->findText(name));
        emit Form4->ComboBox1->activated(Form4->ComboBox1->currentIndex());
    }

    // gtest builds a new fixture for each test, so every test starts with a fresh folder, and one
    // that deletes or adds skins does not affect the others.
    QTemporaryDir folder;
};

} // namespace

TEST_F(SettingsWindow, LaysOutItsPartsAtTheirBuiltInPlaces)
{
    EXPECT_EQ(Form4->windowTitle(), "Glyphora Settings");
    EXPECT_EQ(Form4->size(), QSize(330, 184));
    EXPECT_EQ(Form4->minimumSize(), Form4->maximumSize());
    // Bounds are relative to each part's parent widget, as geometry() reports them. A null caption
    // means that no text is compared.
    const struct {
        QWidget* part;
        QRect bounds;
        const char* caption;
    } parts[] = {
        {Form4->GroupBox1, {6, 5, 318, 111}, nullptr},
        {Form4->Label1, {8, 20, 40, 13}, "Skins :"},
        {Form4->Label2, {8, 49, 78, 13}, "Skin artist.........:"},
        {Form4->Label3, {8, 68, 78, 13}, "Artist Email.......:"},
        {Form4->Label4, {8, 87, 78, 18}, "Artist web page:"},
        {Form4->Label5, {86, 49, 222, 17}, nullptr},
        {Form4->ShellLink1, {86, 68, 223, 15}, nullptr},
        {Form4->ShellLink2, {86, 87, 222, 13}, nullptr},
        {Form4->ComboBox1, {49, 17, 260, 21}, nullptr},
        {Form4->GroupBox2, {6, 126, 318, 47}, nullptr},
        {Form4->Label6, {7, 19, 131, 19}, nullptr},
        {Form4->FontSizeComboBox1, {142, 18, 165, 21}, nullptr},
    };
    for (const auto& p : parts) {
        // Null for anything but a link, which sends the other parts to the exact comparison; only
        // links may differ from their designed height.
        auto* link = qobject_cast<widgets::TShellLink*>(p.part);
        if (!link) {
            EXPECT_EQ(p.part->geometry(), p.bounds) << p.part->objectName().toStdString();
        } else {
            // A link grows about its middle to its line, descenders and underline shown.
            EXPECT_TRUE(link->geometry().contains(p.bounds)) << link->objectName().toStdString();
            EXPECT_LE(std::abs(link->geometry().center().y() - p.bounds.center().y()), 1);
            EXPECT_LE(link->fontMetrics().height(), link->height());
        }
        if (p.caption) {
            // The cast holds because only the rows for labels carry a caption.
            EXPECT_EQ(static_cast<QLabel*>(p.part)->text(), p.caption);
        }
    }
    EXPECT_EQ(Form4->GroupBox1->title(), " Skins ");
    EXPECT_EQ(Form4->GroupBox2->title(), " Font size in Fonts Listbox ");
    EXPECT_EQ(Form4->ShellLink1->LabelFont().Color, QColor(Qt::blue));
    EXPECT_EQ(Form4->ShellLink1->FocusFont().Color, QColor(Qt::red));
    QWidget* next = Form4->ComboBox1->nextInFocusChain();
    // The focus chain links widgets that Tab passes over as well, such as plain labels, so those
    // are skipped until one accepts Tab.
    while (next && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    EXPECT_EQ(next, Form4->FontSizeComboBox1) << "tab order: the skin box, then the size box";
}

TEST_F(SettingsWindow, ShowSelectsTheSkinInUseWithItsAuthorAndTheListSize)
{
    Form4->show();
    EXPECT_EQ(skinItems().size(), 2);
    // Tests membership only, so the order in which the folders are listed does not matter.
    EXPECT_TRUE(skinItems().contains("Alpha") && skinItems().contains("Bare"));
    EXPECT_EQ(Form4->ComboBox1->currentText(), "Alpha");
    EXPECT_TRUE(Form4->Label5->text().contains("Ada Artist"));
    EXPECT_TRUE(Form4->ShellLink1->text().contains("ada@example.net"));
    EXPECT_EQ(Form4->ShellLink1->Link(), "mailto:ada@example.net");
    EXPECT_EQ(Form4->ShellLink2->Link(), "https://example.net/ada");
    EXPECT_EQ(Form4->Label6->text(), MainForm->Label1->text());
    EXPECT_EQ(Form4->FontSizeComboBox1->FontName(), MainForm->Label1->text());
    EXPECT_EQ(Form4->FontSizeComboBox1->Text(), QString::number(MainForm->FontListBox1->FontSize()));
    // Hiding first makes the next show() a new opening, which is what selects the skin afresh.
    Form4->hide();

    // The selection follows SkinName at every show.
    MainForm->SkinName->setText(QStringLiteral("Bare"));
    Form4->show();
    EXPECT_EQ(Form4->ComboBox1->currentText(), "Bare");
    EXPECT_TRUE(Form4->Label5->text().contains(TForm4::DefaultArtist)) << "a skin without coord.ini: defaults";
    EXPECT_TRUE(Form4->ShellLink1->text().contains(TForm4::DefaultEmail));
    EXPECT_EQ(Form4->ShellLink2->Link(), TForm4::DefaultWeb);
    Form4->hide();
}

// The window manager hides and shows a minimised window again (spontaneous
// events): no new opening, so the skins are not listed again; the next
// opening lists afresh.
TEST_F(SettingsWindow, ARestoreAfterAMinimiseDoesNotListTheSkinsAgain)
{
    Form4->show();
    pick("Bare");
    // Added after the list was filled, so the count tells whether the folders were read again: 2
    // means the old list, 3 a new one.
    addSkin("Later", nullptr);
    testsupport::MinimiseAndRestore(Form4);
    EXPECT_EQ(skinItems().size(), 2);
    EXPECT_EQ(Form4->ComboBox1->currentText(), "Bare");
    Form4->hide();
    Form4->show();
    EXPECT_EQ(skinItems().size(), 3);
    Form4->hide();
}

TEST_F(SettingsWindow, PickingASkinAppliesItAtOnceAndAFailureKeepsTheOldDetails)
{
    // Starts with a pick that succeeds, so that the failure further down is set against a known
    // good change.
    Form4->show();
    pick("Bare");
    EXPECT_EQ(MainForm->SkinName->text(), "Bare");
    EXPECT_TRUE(Form4->Label5->text().contains(TForm4::DefaultArtist));

    // A skin whose mask is gone: the error is reported, SkinName names the
    // skin the window still wears, and the author details stay its own.
    pick("Alpha");
    // Removed while Alpha is worn, so only the next pick of Bare runs into the missing file.
    QFile::remove(folder.path() + QStringLiteral("/Skins/Bare/mask_MainForm.bmp"));
    {
        // The recorder lives just for the failing pick. The ASSERT on the count protects the
        // front() call after it.
        testsupport::ErrorBoxRecorder errors;
        pick("Bare");
        ASSERT_EQ(errors.texts().size(), 1);
        EXPECT_TRUE(errors.texts().front().contains("mask_MainForm.bmp", Qt::CaseInsensitive));
    }
    EXPECT_EQ(MainForm->SkinName->text(), "Alpha");
    EXPECT_TRUE(Form4->Label5->text().contains("Ada Artist"));
    Form4->hide();
}

TEST_F(SettingsWindow, ArrowKeysInTheSkinBoxApplyEachSkin)
{
    Form4->show();
    Form4->ComboBox1->setFocus();
    const int start = Form4->ComboBox1->currentIndex();
    // The box holds two skins, so the key is chosen to have somewhere to go: Down from index 0 to
    // 1, or Up from 1 to 0. No activated() is emitted by hand here; the box's own key handling has
    // to do it.
    QKeyEvent key(QEvent::KeyPress, start == 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(Form4->ComboBox1, &key);
    EXPECT_NE(Form4->ComboBox1->currentIndex(), start);
    EXPECT_EQ(MainForm->SkinName->text(), Form4->ComboBox1->currentText());
    Form4->hide();
}

TEST_F(SettingsWindow, ASizePickedSetsTheFontListSize)
{
    Form4->show();
    const int index = Form4->FontSizeComboBox1->IndexOf(QStringLiteral("20"));
    // IndexOf must find the size, or the index set below would select nothing.
    ASSERT_GE(index, 0);
    auto* list = MainForm->FontListBox1;
    // A family is chosen before the size changes, so the last check can tell a kept selection from
    // a lost one.
    list->SetItemIndex(list->IndexOfName(QStringLiteral("DejaVu Serif")));
    Form4->FontSizeComboBox1->setCurrentIndex(index);
    emit Form4->FontSizeComboBox1->activated(index);
    EXPECT_EQ(list->FontSize(), 20);
    EXPECT_EQ(list->Item(list->ItemIndex()), "DejaVu Serif") << "the refilled list selects the chosen family";
    Form4->hide();
}

TEST_F(SettingsWindow, AuthorLinksFromASkinOpenOnlyPlainMailAndWebAddresses)
{
    // The opened column counts both links together: 2 when the mail and the web address each open,
    // 0 when neither does. The refused rows hold a mail address with a query, one with a
    // percent-encoded line feed (%0A), a file URL and a bare path without a scheme.
    const struct {
        const char* email;
        const char* web;
        int opened;
    } cases[] = {
        {"ada@example.net", "https://example.net/", 2},
        {"a@b.c?attach=/etc/passwd", "file:///etc/passwd", 0},
        {"x@y.z%0ABcc:w@v.u", "/usr/bin/xterm", 0},
    };
    for (const auto& c : cases) {
        // Written before show(), since the author details are read when the window opens; the
        // hide() at the end of the pass makes the next show() read the new text.
        writeCoord("Alpha", QByteArray("[Main]\nArtistEmail=") + c.email + "\nArtistWeb=" + c.web + "\n");
        Form4->show();
        // Made anew for each case, so its count starts at zero.
        testsupport::OpenedUrls opened;
        testsupport::LeftClick(Form4->ShellLink1);
        testsupport::LeftClick(Form4->ShellLink2);
        EXPECT_EQ(opened.urls.size(), c.opened) << c.email;
        EXPECT_TRUE(Form4->ShellLink1->text().contains(QString::fromLatin1(c.email).left(8))) << "shown as written";
        Form4->hide();
    }
}

TEST_F(SettingsWindow, WithoutASkinsFolderTheBoxIsEmptyAndTheDetailsTheirDefaults)
{
    // SetUp has already put Alpha on the main window, so only the listing done by show() meets the
    // missing folder.
    ASSERT_TRUE(QDir(folder.path() + QStringLiteral("/Skins")).removeRecursively());
    // Must exist before show(), because the message appears during the opening. Comparing the
    // whole list below also proves that there was exactly one box.
    testsupport::MessageBoxRecorder boxes;
    Form4->show();
    EXPECT_EQ(boxes.texts(), QStringList{"Error occurred by trying to change directory"});
    EXPECT_EQ(Form4->ComboBox1->count(), 0);
    EXPECT_EQ(Form4->ComboBox1->currentIndex(), -1);
    EXPECT_TRUE(Form4->Label5->text().contains(TForm4::DefaultArtist));
    Form4->hide();
}

