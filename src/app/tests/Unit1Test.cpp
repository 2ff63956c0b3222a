/*
 * Drives the main window with real clicks and keys and checks that its parts stay in step. A
 * choice in the font list travels to the global CurrentFontName, the preview, the title label, the
 * size box and the character map window; sizes, styles, reset and zoom act on the preview's font.
 * The fixture builds all windows anew for each test and shows the main one, as focus, visibility
 * and mouse positions depend on it. Tests that check where the keyboard focus is also wait for the
 * window to become active.
 */
#include "AppWindows.h"

#include <TestSupport.h>
#include <fontctl/CharMap.h>
#include <fontctl/FontFilterField.h>
#include <fontctl/FontListBox.h>
#include <fontctl/SVFontCombos.h>
#include <platform/core/Application.h>
#include <platform/fonts/Fonts.h>
#include <platform/desktop/Memo.h>

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What Button1 puts into the preview. Text() gives line ends as CR LF, while toPlainText() has a
// single newline for each.
const QString kDefaultText = "Glyphora\r\n\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n1234567890";

// The five windows, created in start-up order; the main window shown.
class MainWindow : public testing::Test {
protected:
    // Waits until the window is really on screen, because clicks and isVisible checks mean little
    // before that. If it never appears, the test body is skipped.
    void SetUp() override
    {
        testsupport::CreateWindows();
        MainForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    }
    void TearDown() override { testsupport::DestroyWindows(); }

    fontctl::TFontListBox* list() const { return MainForm->FontListBox1; }
    // A copy taken at the moment of the call, so tests call it again after each change instead of
    // keeping the result.
    QFont preview() const { return MainForm->Memo1->font(); }

    // Chooses a family by a real mouse click, so that the whole chain of handlers runs. The row is
    // the one in the list as shown now, which under an open filter differs from the row in the
    // full list. The row is scrolled into view first, since otherwise its rectangle could lie
    // outside the viewport and the click would miss. The click goes to the viewport because that
    // is where an item view takes its mouse events.
    void clickFamily(const QString& family)
    {
        const int row = list()->IndexOfName(family);
        ASSERT_GE(row, 0) << family.toStdString();
        list()->scrollTo(list()->model()->index(row, 0));
        const QRect r = list()->visualRect(list()->model()->index(row, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, r.center());
    }

    // What the window shows of the chosen font, all in one.
    void expectChosen(const QString& family)
    {
        // These checks do not stop at the first mismatch, so one run names each place that fell
        // out of step. CurrentFontName is a global shared with the other windows.
        EXPECT_EQ(CurrentFontName, family);
        EXPECT_EQ(platform::FontName(MainForm->Memo1), family);
        EXPECT_EQ(MainForm->Label1->text(), family);
        EXPECT_EQ(Form2->windowTitle(), "Characters map - Font name: " + family);
        EXPECT_EQ(platform::FontName(Form2->CharMap1), family);
        EXPECT_EQ(platform::FontName(Form2->Label1), family);
        EXPECT_EQ(MainForm->FontSizeBox->FontName(), family);
    }
};

TEST_F(MainWindow, MirrorListHoldsTheInstalledFamiliesWithoutDefault)
{
    QStringList mirror;
    const QAbstractItemModel* entries = MainForm->ListBox1->model();
    for (int i = 0; i < entries->rowCount(); ++i)
        mirror << entries->index(i, 0).data().toString();
    // Equal contents and equal order both matter, because a family's position in the list without
    // a filter is also its position in ListBox1.
    EXPECT_EQ(mirror, testsupport::installedFamilies());
    EXPECT_EQ(list()->Items(), mirror); // same names, same positions
    // The main window is shown, so these two are invisible because they are hidden themselves and
    // not because their parent is.
    EXPECT_FALSE(MainForm->ListBox1->isVisible());
    EXPECT_FALSE(MainForm->SkinName->isVisible());
}

TEST_F(MainWindow, ClickingAFamilyShowsItEverywhere)
{
    // A scalable family, so the size box offers the standard sizes rather than a list of the
    // font's own.
    clickFamily("DejaVu Serif");
    expectChosen("DejaVu Serif");
    EXPECT_EQ(MainForm->FontSizeBox->Items(), testsupport::standardSizes());
    // The preview's size (10 pt on a first run) is selected in the new list.
    EXPECT_EQ(MainForm->FontSizeBox->Text(), "10");
    EXPECT_EQ(preview().pointSize(), 10);
    EXPECT_EQ(preview().families().value(0), "DejaVu Serif");
}

TEST_F(MainWindow, AFamilyLackingThePreviewSizeKeepsItAndSelectsNone)
{
    // This raster family comes in 8, 10 and 12 points, so one step down from the selected 10 is
    // 12, a size that the next family lacks.
    clickFamily("Glyphora Raster");
    auto* box = MainForm->FontSizeBox;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down); // from "10" to "12"
    ASSERT_EQ(preview().pointSize(), 12);
    clickFamily("Glyphora Raster Ties");
    expectChosen("Glyphora Raster Ties");
    EXPECT_EQ(MainForm->FontSizeBox->Items(), QStringList({"8", "10"}));
    // With no 12 among "8" and "10" the box selects nothing, rather than the nearest size, and so
    // does not push another size into the preview.
    EXPECT_EQ(MainForm->FontSizeBox->ItemIndex(), -1);
    EXPECT_EQ(preview().pointSize(), 12);
}

TEST_F(MainWindow, ArrowKeysFollowTheSelectionAtEveryStep)
{
    clickFamily("DejaVu Sans");
    const QStringList families = testsupport::installedFamilies();
    // DejaVu Sans is entry 0, so after step n the chosen family is entry n. Three steps down end
    // at entry 3 and one step up at entry 2. The full check in each round shows that keys update
    // everything at once, not just at the end of a move.
    for (int step = 1; step <= 3; ++step) {
        QTest::keyClick(list(), Qt::Key_Down);
        expectChosen(families[step]);
    }
    QTest::keyClick(list(), Qt::Key_Up);
    expectChosen(families[2]);
}

TEST_F(MainWindow, ChoosingASizeSetsThePreviewSize)
{
    clickFamily("Glyphora Raster");
    auto* box = MainForm->FontSizeBox;
    ASSERT_EQ(box->Items(), QStringList({"8", "10", "12"}));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up); // from "10" to "8", as a user would
    EXPECT_EQ(box->Text(), "8");
    EXPECT_EQ(preview().pointSize(), 8);
}

TEST_F(MainWindow, PreviewScrollBarShowsWheneverTheTextOverflows)
{
    // Texts that fit at 10 pt and overflow at 36 pt: one paragraph that
    // wraps into more lines, and lines that only grow taller. Family and
    // size change as a user changes them, with no click into the preview.
    auto* memo = MainForm->Memo1;
    auto* box = MainForm->FontSizeBox;
    QScrollBar* bar = memo->verticalScrollBar();
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand. The index is set first because the handler reads the box's current
    // entry.
    const auto chooseSize = [box](const char* size) {
        box->setCurrentIndex(box->IndexOf(QString::fromLatin1(size)));
        emit box->activated(box->currentIndex());
    };
    for (const char* text : {"Glyphora shows glyphs of every font", "A\r\nB\r\nC"}) {
        SCOPED_TRACE(text);
        clickFamily("DejaVu Sans");
        chooseSize("10");
        memo->SetText(QString::fromLatin1(text));
        // Lets pending layout and resize events run, so that the scroll bar's range and visibility
        // are up to date when they are read.
        QCoreApplication::processEvents();
        // A maximum of 0 means there is nothing to scroll. The test stops here if the text does
        // not fit, as the overflow at 36 points would then prove nothing.
        ASSERT_EQ(bar->maximum(), 0) << "fits at 10 pt";
        EXPECT_FALSE(bar->isVisible());

        clickFamily("Liberation Serif");
        chooseSize("36");
        ASSERT_EQ(preview().pointSize(), 36);
        QCoreApplication::processEvents();
        EXPECT_GT(bar->maximum(), 0);
        EXPECT_TRUE(bar->isVisible());

        // The way back counts too: the bar has to go away once the text fits again.
        chooseSize("10");
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->maximum(), 0);
        EXPECT_FALSE(bar->isVisible());
    }
}

TEST_F(MainWindow, StyleFollowsAllFourBoxes)
{
    MainForm->CheckBox1->click();
    MainForm->CheckBox2->click();
    EXPECT_TRUE(preview().bold());
    EXPECT_TRUE(preview().italic());
    // Clearing one style must not clear the others: italic stays while bold goes.
    MainForm->CheckBox1->click();
    EXPECT_FALSE(preview().bold());
    EXPECT_TRUE(preview().italic());
    // setChecked sends toggled but not clicked, so the preview has to follow the state of a box
    // and not just mouse clicks on it.
    MainForm->CheckBox3->setChecked(true); // from code too
    MainForm->CheckBox4->setChecked(true);
    EXPECT_TRUE(preview().underline());
    EXPECT_TRUE(preview().strikeOut());
}

TEST_F(MainWindow, ResetToDefault)
{
    // Moves the family, two styles and the text away from their defaults, so that the reset has
    // something to undo in each.
    clickFamily("DejaVu Serif");
    MainForm->CheckBox1->click();
    MainForm->CheckBox4->click();
    MainForm->Memo1->SetText("typed");
    MainForm->Button1->click();

    EXPECT_EQ(MainForm->Memo1->Text(), kDefaultText);
    EXPECT_EQ(MainForm->Memo1->toPlainText().count('\n'), 4); // five lines
    // "Arial" is no installed family here: title, list, map and sizes show
    // its metric twin, which draws the preview; the preview keeps the name
    // "Arial", which is what a close stores.
    EXPECT_EQ(CurrentFontName, "Liberation Sans");
    EXPECT_EQ(MainForm->Label1->text(), "Liberation Sans");
    EXPECT_EQ(list()->Item(list()->ItemIndex()), "Liberation Sans");
    EXPECT_EQ(Form2->windowTitle(), "Characters map - Font name: Liberation Sans");
    EXPECT_EQ(platform::FontName(Form2->CharMap1), "Liberation Sans");
    EXPECT_EQ(MainForm->FontSizeBox->FontName(), "Liberation Sans");
    EXPECT_EQ(platform::FontName(MainForm->Memo1), "Arial");
    EXPECT_EQ(preview().pointSize(), 10);
    EXPECT_EQ(preview().families().value(0), "Liberation Sans");
    EXPECT_FALSE(preview().bold() || preview().italic() || preview().underline() || preview().strikeOut());
    for (QCheckBox* b : {MainForm->CheckBox1, MainForm->CheckBox2, MainForm->CheckBox3, MainForm->CheckBox4})
        EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(MainForm->FontSizeBox->Items(), testsupport::standardSizes());
    EXPECT_EQ(MainForm->FontSizeBox->Text(), "10");

    // Ctrl+Z in the preview brings back the text as it was before the reset.
    MainForm->Memo1->setFocus();
    // A single Ctrl+Z has to be enough, so the reset must replace the text as one undoable step
    // instead of clearing the undo history. Ctrl+Shift+Z then repeats the reset's text.
    QTest::keyClick(MainForm->Memo1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MainForm->Memo1->Text(), "typed");
    QTest::keyClick(MainForm->Memo1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(MainForm->Memo1->Text(), kDefaultText);
}

TEST_F(MainWindow, TheHighlightNamesTheShownFamilyAfterAListSizeChangeOrAFontsChange)
{
    clickFamily("DejaVu Serif");
    // A new list size (the settings window's) refills the list.
    MainForm->FontListBox1->SetFontSize(16);
    EXPECT_EQ(list()->Item(list()->ItemIndex()), "DejaVu Serif");
    expectChosen("DejaVu Serif");
    // A refill that still lists the shown family keeps it highlighted, even
    // when the list's own choice was elsewhere.
    list()->SetItemIndex(0);
    // Row 0 is selected at this point, yet nothing shown has changed, as SetItemIndex does not act
    // as a click. The refill must look up the shown family by name and leave row 0.
    list()->FontsChanged();
    EXPECT_EQ(list()->Item(list()->ItemIndex()), "DejaVu Serif");
    expectChosen("DejaVu Serif");
}

TEST_F(MainWindow, MapShowsTheCharacterMapWindow)
{
    EXPECT_FALSE(Form2->isVisible());
    MainForm->Button2->click();
    EXPECT_TRUE(Form2->isVisible());
    // Not modal, so the main window stays usable and font choices there still reach the open map.
    EXPECT_FALSE(Form2->isModal());
}

TEST_F(MainWindow, AnErrorInAHandlerIsShownAndTheProgramGoesOn)
{
    // Has to exist before the handler fails, so that the error message is collected here for the
    // checks below.
    testsupport::ErrorBoxRecorder box;
    auto* sizes = MainForm->FontSizeBox;
    // Made editable so that the box can hold a text that is none of its entries. "12 pt" fails the
    // conversion to an integer as a whole; its leading 12 is not used.
    sizes->setEditable(true);
    sizes->setEditText("12 pt");
    // Runs the handler directly. The error must not leave this call as an exception: it ends up as
    // a message, and the preview keeps its 10 points.
    sizes->OnClick(sizes);
    EXPECT_EQ(box.texts(), QStringList({"'12 pt' is not a valid integer value."}));
    EXPECT_EQ(box.captions(), QStringList({"Glyphora"}));
    EXPECT_EQ(preview().pointSize(), 10);
}

TEST_F(MainWindow, TabMovesThroughTheControlsInTheFormsOrder)
{
    // QApplication::focusWidget gives null while no window of the program is active.
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    list()->setFocus();
    // Ends with the list, where the walk began, so the nine steps also show that the order closes
    // into a circle. The preview must let Tab pass instead of typing it.
    const QWidget* expected[] = {MainForm->Memo1,     MainForm->CheckBox1,   MainForm->CheckBox2,
                                 MainForm->CheckBox3, MainForm->CheckBox4,   MainForm->FontSizeBox,
                                 MainForm->Button1,   MainForm->Button2,     list()};
    for (const QWidget* w : expected) {
        // The key goes to whichever control has the focus now, as it would for a user, and not to
        // the one expected.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w) << w->objectName().toStdString() << " expected, got "
                                                  << QApplication::focusWidget()->objectName().toStdString();
    }
}

TEST_F(MainWindow, FilteredFamiliesAreChosenAsAnyClickChoosesAndTabReachesTheField)
{
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    clickFamily("DejaVu Serif");
    // Starts in the preview, a text control with key handling of its own, to show that the
    // shortcut works outside the list as well.
    MainForm->Memo1->setFocus();
    // Ctrl+F from anywhere in the window opens the filter.
    QTest::keySequence(MainForm->Memo1, QKeySequence::Find);
    fontctl::FontFilterField* field = list()->FilterField();
    ASSERT_TRUE(list()->FilterOpen());
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->accessibleName(), "Filter fonts");
    // Over the list, in the skin's list colours.
    EXPECT_EQ(field->palette().color(QPalette::Base), list()->palette().color(QPalette::Base));
    EXPECT_EQ(field->palette().color(QPalette::Text), list()->palette().color(QPalette::Text));
    EXPECT_TRUE(list()->geometry().contains(field->geometry()));
    // Narrows the list to the Liberation families and leaves the filter open for the steps that
    // follow.
    QTest::keyClicks(field, "liberation");
    // Tab goes from the field to the preview, Shift+Tab back to the list.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), MainForm->Memo1);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), field);

    // The title comes from the mirror entry of the family, not of the row.
    clickFamily("Liberation Serif");
    // Row 2 counts only the filtered rows. It cannot serve as an index into ListBox1, which holds
    // all the installed families, so the name has to be looked up there.
    ASSERT_EQ(list()->ItemIndex(), 2);
    expectChosen("Liberation Serif");
    QTest::keyClick(list(), Qt::Key_Up);
    expectChosen("Liberation Sans");

    // A skin applied meanwhile selects the chosen family among those shown.
    MainForm->ZemShowSkin();
    EXPECT_EQ(list()->Item(list()->ItemIndex()), "Liberation Sans");

    // Closing brings all families back and changes the row numbers, so the choice has to be
    // carried over by name.
    list()->CloseFilter();
    EXPECT_EQ(list()->Count(), testsupport::installedFamilies().size());
    EXPECT_EQ(list()->Item(list()->ItemIndex()), "Liberation Sans");
    expectChosen("Liberation Sans");
}

TEST_F(MainWindow, ZoomKeysStepThroughTheSizeBoxAndBack)
{
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    clickFamily("DejaVu Serif");
    // Starts at 12 rather than the default 10, so that Ctrl+0 can be seen to return to the chosen
    // size. Setting the index does not run the handler, hence the call after it.
    MainForm->FontSizeBox->SetItemIndex(MainForm->FontSizeBox->IndexOf("12"));
    MainForm->FontSizeBoxClick();
    MainForm->Memo1->setFocus();
    // Each step moves one entry in the size box: 12, 14, 16, then back over 14 and 12 to 11.
    // Ctrl+0 returns to 12, the size chosen before zooming began. Ctrl+= counts as plus, as the
    // two share a key on many keyboards.
    const struct {
        QKeyCombination keys;
        int size;
    } steps[] = {
        {Qt::CTRL | Qt::Key_Plus, 14}, {Qt::CTRL | Qt::Key_Equal, 16}, {Qt::CTRL | Qt::Key_Minus, 14},
        {Qt::CTRL | Qt::Key_Minus, 12}, {Qt::CTRL | Qt::Key_Minus, 11}, {Qt::CTRL | Qt::Key_0, 12},
    };
    for (const auto& step : steps) {
        QTest::keyClick(MainForm->Memo1, step.keys.key(), step.keys.keyboardModifiers());
        EXPECT_EQ(preview().pointSize(), step.size) << step.size;
        EXPECT_EQ(MainForm->FontSizeBox->Text(), QString::number(step.size));
    }
    // The ends of the list stay where they are.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(MainForm->Memo1, Qt::Key_Plus, Qt::ControlModifier);
    // Twenty steps are more than the list has left above 12, so the extra presses must stay at its
    // last entry, 72, and not wrap round or clear the selection.
    EXPECT_EQ(preview().pointSize(), 72);
    QTest::keyClick(MainForm->Memo1, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(preview().pointSize(), 12);
    EXPECT_EQ(MainForm->Memo1->Text(), kDefaultText) << "the keys type nothing";
}

TEST_F(MainWindow, ControlsAreVisibleToAccessibilityTools)
{
    // The interface belongs to Qt and is not deleted here. It is null for an object without
    // accessibility support, so the loop below checks it before use.
    auto iface = [](QObject* o) { return QAccessible::queryAccessibleInterface(o); };
    // One box is ticked and another left clear, so that both reported states can be checked
    // further down.
    MainForm->CheckBox2->setChecked(true);
    const struct {
        QWidget* w;
        QAccessible::Role role;
        const char* name;
    } controls[] = {
        {MainForm->CheckBox1, QAccessible::CheckBox, "Fonts BOLD"},
        {MainForm->CheckBox2, QAccessible::CheckBox, "Fonts Italic"},
        {MainForm->CheckBox3, QAccessible::CheckBox, "Fonts Underline"},
        {MainForm->CheckBox4, QAccessible::CheckBox, "Fonts Strikeout"},
        {MainForm->Button1, QAccessible::Button, "Reset to default"},
        {MainForm->Button2, QAccessible::Button, "Map"},
        {MainForm->FontListBox1, QAccessible::List, "Installed fonts"},
        {MainForm->Memo1, QAccessible::EditableText, "Sample text"},
    };
    for (const auto& c : controls) {
        QAccessibleInterface* a = iface(c.w);
        ASSERT_TRUE(a) << c.name;
        EXPECT_EQ(a->role(), c.role) << c.name;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromLatin1(c.name));
    }
    EXPECT_TRUE(iface(MainForm->CheckBox2)->state().checked);

    // The size box is named by its current size and labelled by "Font size".
    QAccessibleInterface* sizes = iface(MainForm->FontSizeBox);
    EXPECT_EQ(sizes->role(), QAccessible::ComboBox);
    EXPECT_EQ(sizes->text(QAccessible::Name), MainForm->FontSizeBox->Text());
    QStringList labels;
    // Each relation is a pair of the related object's interface and the kind of relation; the name
    // is asked of the interface.
    for (const auto& rel : sizes->relations(QAccessible::Label))
        labels << rel.first->text(QAccessible::Name);
    EXPECT_EQ(labels, QStringList({"Font size"}));
    EXPECT_FALSE(iface(MainForm->CheckBox1)->state().checked);

    // The reset gives the preview a known text to read back through the text interface.
    MainForm->Button1->click();
    QAccessibleTextInterface* text = iface(MainForm->Memo1)->textInterface();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text(0, text->characterCount()).startsWith("Glyphora"));

    QStringList items;
    QAccessibleInterface* fonts = iface(list());
    // A list may report children that are not entries, so only those with the role of a list item
    // are counted.
    for (int i = 0; i < fonts->childCount(); ++i)
        if (fonts->child(i)->role() == QAccessible::ListItem)
            items << fonts->child(i)->text(QAccessible::Name);
    EXPECT_EQ(items, testsupport::installedFamilies());
}

} // namespace
