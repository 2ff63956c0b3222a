/*
 * Runs the skin browser, TForm22, against real skin folders in a temporary program folder. Host
 * stands in for the main window: the browser reads the skin in use from it and hands a confirmed
 * choice back through ApplySkin, which records the call. A test writes its skins first and then
 * calls open(), because the list is read on a new opening. Skins get outlines of different sizes,
 * so the size of the preview tells which skin is shown.
 */
#include <skinui/SkinHost.h>
#include <skinui/Unit22.h>

#include "TestSupport.h"

#include <platform/core/Application.h>
#include <platform/graphics/Bitmap.h>
#include <platform/core/Exception.h>
#include <skin/RirudovShapeImage.h>
#include <widgets/VrGradient.h>
#include <widgets/VrShadowButton.h>

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using testsupport::ErrorBoxRecorder;
using testsupport::MessageBoxRecorder;

namespace {

// The main window's side: the skin name, and a count of skin applications.
class Host : public skinui::TSkinHost {
public:
    QString SkinInUse() const override { return skinName; }
    void ApplySkin(const QString& name) override
    {
        // The name is stored and the call recorded before the exception, so a failed application
        // still leaves the new name in skinName. The test of a failing skin expects exactly that.
        skinName = name;
        applied << name;
        if (failApplying)
            throw platform::Exception("Cannot open file \"mask_MainForm.bmp\"");
    }
    QString ChosenFontName() const override { return QString(); }
    int ListFontSize() const override { return 10; }
    void SetListFontSize(int) override {}

    QString skinName;
    QStringList applied;
    bool failApplying = false;
};

// A program folder whose Skins folder holds skins with outlines of their
// own sizes, and the browser over it.
class Form22Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Opening the browser moves the current folder to the program folder, so the old one is
        // kept for TearDown.
        m_savedDir = QDir::currentPath();
        // Set before the form is made, so that whatever it looks up in the program folder is found
        // under the temporary one.
        platform::Application::SetExeNameForTest(m_dir.path() + "/glyphora");
        form = std::make_unique<TForm22>(host);
    }
    void TearDown() override
    {
        form.reset();
        platform::Application::SetExeNameForTest(QString());
        // Leaves the temporary folder before m_dir, which is destroyed after TearDown, removes it.
        QDir::setCurrent(m_savedDir);
    }

    QString skins() const { return m_dir.path() + "/Skins/"; }
    // A skin whose outline is w x h; the file name in the case given.
    void skin(const QString& name, int w, int h, const QString& file = "mask_MainForm.bmp")
    {
        ASSERT_TRUE(QDir().mkpath(skins() + name));
        QImage image(w, h, QImage::Format_RGB32);
        // A new QImage holds undefined pixels until it is filled.
        image.fill(Qt::white);
        platform::TBitmap bitmap;
        bitmap.SetImage(image);
        bitmap.SaveToFile(skins() + name + u'/' + file);
    }
    void open(const QString& inUse)
    {
        // Must come before show(): the opening selects the entry that has this name.
        host.skinName = inUse;
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < form->ListBox1->count(); ++i)
            names << form->ListBox1->item(i)->text();
        return names;
    }
    QString selected() const
    {
        return form->ListBox1->currentItem() ? form->ListBox1->currentItem()->text() : QString();
    }
    // The size of the loaded picture, not of the control, which keeps its own bounds while the
    // picture is stretched.
    QSize preview() const { return form->MySpot->Picture()->Image().size(); }

    Host host;
    std::unique_ptr<TForm22> form;
    QTemporaryDir m_dir;
    QString m_savedDir;
};

} // namespace

TEST_F(Form22Test, PartsAndBounds)
{
    EXPECT_EQ(form->windowTitle(), "Browse and Choose skins");
    EXPECT_EQ(form->size(), QSize(418, 299));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "a fixed size";
    // Bounds are relative to the parent widget. MySpot sits inside Panel1 with a border of one
    // pixel on each side: 1 + 216 + 1 = 218 wide and 1 + 280 + 1 = 282 high.
    const struct {
        QWidget* part;
        QRect bounds;
    } parts[] = {
        {form->VrGradient1, {0, 0, 418, 299}},       {form->VrShadowButton1, {326, 263, 85, 25}},
        {form->VrShadowButton2, {235, 263, 85, 25}}, {form->ListBox1, {232, 7, 178, 246}},
        {form->Panel1, {7, 7, 218, 282}},            {form->MySpot, {1, 1, 216, 280}},
    };
    for (const auto& p : parts)
        EXPECT_EQ(p.part->geometry(), p.bounds) << p.part->objectName().toStdString();
    EXPECT_EQ(form->VrShadowButton1->text(), "Change skin");
    EXPECT_EQ(form->VrShadowButton2->text(), "Cancel");
    EXPECT_TRUE(form->VrShadowButton1->Transparent());
    EXPECT_EQ(form->VrShadowButton1->FontColor(), platform::clWhite);
    EXPECT_EQ(form->VrGradient1->StartColor(), platform::clBtnFace);
    EXPECT_EQ(form->MySpot->parentWidget(), form->Panel1);
    EXPECT_EQ(form->Panel1->palette().color(QPalette::Window), QColor(Qt::black));
    for (bool on : {form->MySpot->AutoSize(), form->MySpot->Center(), form->MySpot->Stretch(),
                    form->MySpot->ProportionalStretch(), form->MySpot->Transparent()})
        EXPECT_TRUE(on);
    const QList<QSize> icons = form->windowIcon().availableSizes();
    EXPECT_TRUE(icons.contains(QSize(16, 16)) && icons.contains(QSize(32, 32)));
    // Tab goes from the list to "Change skin" to "Cancel".
    auto nextTabStop = [](QWidget* w) {
        // Steps before it tests, so the starting widget is not its own answer, and passes over
        // widgets that Tab cannot reach.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    EXPECT_EQ(nextTabStop(form->ListBox1), form->VrShadowButton1);
    EXPECT_EQ(nextTabStop(form->VrShadowButton1), form->VrShadowButton2);
}

TEST_F(Form22Test, OpeningListsTheSkinsSortedAndShowsTheOneInUse)
{
    MessageBoxRecorder boxes;
    skin("red", 40, 30);
    skin("Blue", 50, 20, "Mask_MainForm.bmp");
    // A skin inside another skin's folder is listed under its own name, without the parent:
    // "Green", not "Blue/Green".
    skin("Blue/Green", 10, 10);
    skin("green", 60, 10, "MASK_MAINFORM.BMP"); // any letter case

    open("green");
    EXPECT_EQ(listed(), (QStringList{"Blue", "Green", "green", "red"}));
    // "Green" stands before "green" in the list, so a search that ignored case and took the first
    // match would show the 10 x 10 preview instead of 60 x 10.
    EXPECT_EQ(selected(), "green") << "exact case";
    EXPECT_EQ(preview(), QSize(60, 10));
    EXPECT_TRUE(form->MySpot->isVisible());
    EXPECT_FALSE(form->NoSkinsLabel->isVisible());
    // ProgramFolder() ends with a slash and currentPath() does not, hence the one added here.
    EXPECT_EQ(QDir::currentPath() + u'/', platform::Application::ProgramFolder());

    // Hiding ends this opening. Without it the next show() would not read the list again.
    form->hide();
    open("Missing");
    EXPECT_EQ(listed().size(), 4) << "the list is rebuilt, not added to";
    EXPECT_EQ(selected(), "Blue") << "no match: the first entry";
    EXPECT_EQ(preview(), QSize(50, 20));
    // Falling back to the first entry changes the selection and the preview, but the main window
    // is not asked to apply it.
    EXPECT_TRUE(host.applied.isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(Form22Test, SelectingChangesOnlyThePreviewAndChangeSkinAppliesADifferentOne)
{
    skin("Alpha", 40, 30);
    skin("Beta", 50, 20);
    open("Alpha");
    form->ListBox1->setFocus();
    // The skin in use is selected on opening, here row 0, so one Down key reaches "Beta" in row 1.
    QTest::keyClick(form->ListBox1, Qt::Key_Down);
    EXPECT_EQ(selected(), "Beta");
    EXPECT_EQ(preview(), QSize(50, 20));
    EXPECT_EQ(host.skinName, "Alpha") << "the skin in use stays";

    QTest::keyClick(form->VrShadowButton1, Qt::Key_Space);
    EXPECT_EQ(host.skinName, "Beta");
    EXPECT_EQ(host.applied, QStringList{"Beta"});
    EXPECT_FALSE(form->isVisible());

    // The skin in use confirmed again: nothing is applied.
    open("Beta");
    form->VrShadowButton1->click();
    EXPECT_EQ(host.applied, QStringList{"Beta"});
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Form22Test, CancelAndTheCloseBoxChangeNothing)
{
    skin("Alpha", 40, 30);
    skin("Beta", 50, 20);
    // The second round also shows that an abandoned choice is forgotten: row 1 was left selected,
    // yet setting row 1 again must load the 50 x 20 preview.
    for (const bool closeBox : {false, true}) {
        open("Alpha");
        form->ListBox1->setCurrentRow(1);
        EXPECT_EQ(preview(), QSize(50, 20));
        if (closeBox)
            form->close();
        else
            form->VrShadowButton2->click();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(host.skinName, "Alpha");
        EXPECT_TRUE(host.applied.isEmpty());
    }
}

TEST_F(Form22Test, WithoutSkinsThePanelNamesTheFolderAndChangeSkinOnlyCloses)
{
    // The first round has no Skins folder and expects one message box. The second has an empty one
    // and expects none, since an empty folder is no error.
    for (const bool folderExists : {false, true}) {
        if (folderExists) {
            ASSERT_TRUE(QDir().mkpath(skins()));
        }
        // Made anew in each round, so the count starts at zero, and before open(), so that a box
        // shown during the opening is caught.
        MessageBoxRecorder boxes;
        open("Roviz");
        EXPECT_EQ(boxes.texts().size(), folderExists ? 0 : 1);
        EXPECT_TRUE(listed().isEmpty());
        EXPECT_TRUE(form->NoSkinsLabel->isVisible());
        EXPECT_TRUE(form->NoSkinsLabel->text().contains(skins())) << form->NoSkinsLabel->text().toStdString();
        EXPECT_FALSE(form->MySpot->isVisible());
        form->VrShadowButton1->click();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(host.skinName, "Roviz");
        EXPECT_TRUE(host.applied.isEmpty());
    }
}

TEST_F(Form22Test, ABadPreviewIsReportedAndThePreviousOneStays)
{
    skin("Alpha", 40, 30);
    skin("Broken", 50, 20);
    QFile mask(skins() + "Broken/mask_MainForm.bmp");
    ASSERT_TRUE(mask.resize(70)); // cut off inside its pixels
    // A folder without an outline file is still listed. The lack of a preview shows up when it is
    // selected.
    ASSERT_TRUE(QDir().mkpath(skins() + "Empty"));
    open("Alpha");
    ErrorBoxRecorder errors;

    // The sorted list is Alpha, Broken, Empty, so rows 1 and 2 are the two bad skins. Both must
    // leave Alpha's 40 x 30 picture in place.
    for (int row : {1, 2}) {
        form->ListBox1->setCurrentRow(row);
        EXPECT_EQ(preview(), QSize(40, 30)) << row;
    }
    ASSERT_EQ(errors.texts().size(), 2);
    // Errors are recorded in the order of selection: index 0 belongs to row 1 and index 1 to row
    // 2.
    EXPECT_TRUE(errors.texts()[0].contains("Broken/mask_MainForm.bmp")) << errors.texts()[0].toStdString();
    EXPECT_TRUE(errors.texts()[1].contains("Empty/mask_MainForm.bmp")) << errors.texts()[1].toStdString();
    EXPECT_TRUE(form->isVisible());

    // Opening on a skin without a preview reports it and opens all the same.
    form->hide();
    open("Empty");
    // The same recorder is still in use, so the two earlier errors count too and this opening adds
    // one.
    EXPECT_EQ(errors.texts().size(), 3);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(selected(), "Empty");
}

TEST_F(Form22Test, ASkinThatFailsToApplyKeepsTheBrowserOpen)
{
    skin("Alpha", 40, 30);
    skin("Beta", 50, 20);
    open("Alpha");
    host.failApplying = true;
    ErrorBoxRecorder errors;
    form->ListBox1->setCurrentRow(1);
    form->VrShadowButton1->click();
    EXPECT_EQ(errors.texts().size(), 1);
    EXPECT_EQ(host.skinName, "Beta");
    // The exception ends as one error box, and the window closes only after a successful
    // application, so another skin can still be chosen.
    EXPECT_TRUE(form->isVisible());
}

// The window manager hides and shows a minimised window again (spontaneous
// events): that is no new opening, so the list is not walked again and the
// choice the user has not applied yet stays. A new opening lists afresh.
TEST_F(Form22Test, ARestoreAfterAMinimiseKeepsTheListAndThePendingChoice)
{
    skin("Alpha", 40, 30);
    skin("Beta", 50, 20);
    open("Alpha");
    form->ListBox1->setCurrentRow(1);
    // Added on disk while the browser is open. If the restore walked the folders again, "Gamma"
    // would appear in the list below.
    skin("Gamma", 30, 30);
    testsupport::MinimiseAndRestore(form.get());
    EXPECT_EQ(listed(), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(selected(), "Beta");
    EXPECT_EQ(preview(), QSize(50, 20));

    form->close();
    // Closing makes this a new opening: "Gamma" is now found, and the pending "Beta" gives way to
    // the skin in use.
    open("Alpha");
    EXPECT_EQ(listed(), QStringList({"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(selected(), "Alpha");
}
