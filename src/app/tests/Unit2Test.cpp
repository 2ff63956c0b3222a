/*
 * Checks the character map window on its own, without the main window. In the code page grid a
 * press or a move of the mouse changes the selection, and a release inside the grid, Enter or
 * Space brings the selected character into Label1 and its code into Panel1. Copying takes the
 * selected character from the grid but the displayed one from Label1. The second, Unicode view is
 * built when first chosen, takes its font from the same grid and keeps a list of recently copied
 * characters. Tests that check the keyboard focus first show and activate the window.
 */
#include <app/UnicodeView.h>
#include <app/Unit2.h>
#include <fontctl/UnicodeGrid.h>
#include <fontctl/CharMap.h>
#include <platform/core/Application.h>
#include <platform/fonts/Fonts.h>
#include <widgets/VrGradient.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

// Lets gtest print a QString as readable text when a check fails. It stands outside the unnamed
// namespace because gtest finds it by argument-dependent lookup, and QString lives in the global
// namespace.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Each test gets a new window that is not shown yet. Mouse events sent straight to the grid work
// without showing it.
class Form2Test : public testing::Test {
protected:
    Form2Test()
        : form(std::make_unique<TForm2>())
    {
    }

    // The grid has 25 cells to a row and begins with code 32. Code 233 is cell 201, so column 1 of
    // row 8; code 256 is cell 224, column 24 of the same row. Codes below 32 have no cell.
    QPoint Centre(int code) const
    {
        const int cell = code - 32;
        return form->CharMap1->CellRect(cell % 25, cell / 25).center();
    }

    void Press(QPoint pos) { QTest::mousePress(form->CharMap1, Qt::LeftButton, {}, pos); }
    void Release(QPoint pos) { QTest::mouseRelease(form->CharMap1, Qt::LeftButton, {}, pos); }
    // Builds the move by hand so that it names no button as its cause but carries the left one as
    // held, which is how Qt reports a drag. sendEvent delivers at once and does not take
    // ownership, so the event can live on the stack.
    void Drag(QPoint pos)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(pos), form->CharMap1->mapToGlobal(QPointF(pos)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->CharMap1, &event);
    }

    std::unique_ptr<TForm2> form;
};

} // namespace

TEST_F(Form2Test, StartsWithItsBuiltInTitleSizePlaceAndParts)
{
    EXPECT_EQ(form->windowTitle(), "Characters Map");
    EXPECT_EQ(form->size(), QSize(493, 258));
    // Equal limits fix the window's size, so the user cannot resize it.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->pos(), QPoint(192, 107));
    EXPECT_FALSE(form->isModal());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(platform::Application::Forms().contains(form.get()));

    // The window's own rectangle is given in screen coordinates, those of the parts relative to
    // the window.
    const struct {
        QWidget* part;
        QRect bounds;
        QString fontName;
        int points;
    } parts[] = {
        {form.get(), {192, 107, 493, 258}, "MS Sans Serif", 8},
        {form->CharMap1, {8, 8, 377, 241}, "MS Sans Serif", 10},
        {form->Panel1, {403, 119, 74, 30}, "Arial", 16},
        {form->Label1, {391, 8, 97, 106}, "Arial", 48},
    };
    for (const auto& p : parts) {
        EXPECT_EQ(p.part->geometry(), p.bounds) << p.part->objectName().toStdString();
        EXPECT_EQ(platform::FontName(p.part), p.fontName) << p.part->objectName().toStdString();
        EXPECT_EQ(p.part->font().pointSize(), p.points) << p.part->objectName().toStdString();
    }
    // These two starting values do not belong together: 32 is the code of the space, not of "A".
    // They agree from the first shown character on, and other tests use them as the sign that
    // nothing has been shown yet.
    EXPECT_EQ(form->Panel1->text(), "32");
    EXPECT_EQ(form->Label1->text(), "A");
    EXPECT_EQ(form->Button1->geometry(), QRect(397, 226, 85, 22));
    EXPECT_EQ(form->Button1->text(), "Close");
    EXPECT_EQ(form->Button1->font(), form->font());
    EXPECT_EQ(form->CharMap1->Color(), platform::clWhite);

    // The gradient fills the window behind every other part.
    EXPECT_EQ(form->VrGradient1->geometry(), QRect(0, 0, 493, 258));
    EXPECT_EQ(form->VrGradient1->StartColor(), platform::clWhite);
    // childAt gives the topmost part at a point. The point 2,2 lies outside the grid, which starts
    // at 8,8, so only the gradient is there; the other three points lie on parts that must be in
    // front of it.
    EXPECT_EQ(form->childAt(2, 2), form->VrGradient1);
    EXPECT_EQ(form->childAt(100, 100), form->CharMap1);
    EXPECT_EQ(form->childAt(440, 60), form->Label1);
    EXPECT_EQ(form->childAt(440, 237), form->Button1);
}

TEST_F(Form2Test, TabGoesFromTheGridToCloseAndTheViewSwitch)
{
    // Without an active window there is no focus widget, so the window is shown, activated and
    // waited for before the first check.
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), form->CharMap1);
    QTest::keyClick(form.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->Button1);
    // The switch is one stop: the chosen view's button.
    QTest::keyClick(form.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->CodePageButton);
    QTest::keyClick(form.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->CharMap1);
}

TEST_F(Form2Test, KeysMoveTheSelectionAndEnterOrSpaceShowIt)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->CharMap1->setFocus();
    // From 32, two rows down add 50 and one cell to the right adds 1, which gives 83, the code of
    // "S".
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right})
        QTest::keyClick(form->CharMap1, key);
    EXPECT_EQ(form->CharMap1->SelectedChar(), 83);
    EXPECT_EQ(form->Label1->text(), "A"); // moving alone shows nothing
    QTest::keyClick(form->CharMap1, Qt::Key_Return);
    EXPECT_EQ(form->Label1->text(), "S");
    EXPECT_EQ(form->Panel1->text(), "83");
    QTest::keyClick(form->CharMap1, Qt::Key_Left);
    QTest::keyClick(form->CharMap1, Qt::Key_Space);
    EXPECT_EQ(form->Panel1->text(), "82");
    EXPECT_TRUE(form->isVisible()); // Enter is the grid's, not the Close button's
}

TEST_F(Form2Test, CopyPutsTheCharacterOnTheClipboard)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The checks inside are not fatal, because gtest's ASSERT macros cannot be used in a function
    // that returns a value. A part without actions yields null, thanks to value(0).
    const auto copyAction = [](QWidget* part) {
        const QList<QAction*> actions = part->actions();
        EXPECT_EQ(actions.size(), 1);
        EXPECT_EQ(actions.value(0) ? actions[0]->text() : QString(), "Copy character");
        EXPECT_EQ(part->contextMenuPolicy(), Qt::ActionsContextMenu);
        return actions.value(0);
    };
    QClipboard* clipboard = QGuiApplication::clipboard();

    // Ctrl+C on the grid copies the selected character as Unicode.
    form->CharMap1->setFocus();
    // Code 128 is the euro sign in the Windows code page 1252, and the clipboard must get its
    // Unicode value U+20AC, not the code 128.
    form->CharMap1->SetSelectedChar(128);
    QTest::keyClick(form->CharMap1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QString(QChar(0x20AC)));

    // The large display copies what it shows, through its menu item too.
    Press(Centre(233));
    Release(Centre(233));
    // The display still shows 233 while the grid now selects 65, so the two copy actions must give
    // different characters.
    form->CharMap1->SetSelectedChar(65);
    QAction* labelCopy = copyAction(form->Label1);
    ASSERT_NE(labelCopy, nullptr);
    labelCopy->trigger();
    EXPECT_EQ(clipboard->text(), QString(QChar(0xE9)));
    copyAction(form->CharMap1)->trigger();
    EXPECT_EQ(clipboard->text(), "A");

    // A code with no character leaves the clipboard as it was.
    form->CharMap1->SetSelectedChar(0x81);
    // Code 0x81 stands for no character, so there is nothing to copy, and the "A" from the step
    // before has to survive.
    copyAction(form->CharMap1)->trigger();
    EXPECT_EQ(clipboard->text(), "A");
}

TEST_F(Form2Test, ClickShowsTheCharacterAndItsCode)
{
    // The "&" and "<" must arrive as they are, although a label could read them as a shortcut mark
    // or as markup. Codes 0x81 and 256 have no character: the large display goes empty while the
    // code is still shown.
    const struct {
        int code;
        QString character;
    } cases[] = {
        {65, "A"}, {38, "&"}, {60, "<"}, {32, " "}, {128, QString(QChar(0x20AC))},
        {0x81, ""}, {233, QString(QChar(0xE9))}, {256, ""},
    };
    for (const auto& c : cases) {
        Press(Centre(c.code));
        Release(Centre(c.code));
        EXPECT_EQ(form->Label1->text(), c.character) << "code " << c.code;
        EXPECT_EQ(form->Panel1->text(), QString::number(c.code));
    }
}

TEST_F(Form2Test, DragChangesTheDisplaysOnceAtReleaseInside)
{
    Press(Centre(65));
    // From 65 the path goes right over 66 to 67, then straight down one row at a time to 92 and
    // 117, so the selection changes often while both displays must stay still.
    for (int code : {66, 67, 92, 117})
        Drag(Centre(code));
    EXPECT_EQ(form->Label1->text(), "A");
    EXPECT_EQ(form->Panel1->text(), "32");
    Release(Centre(117));
    EXPECT_EQ(form->Label1->text(), "u");
    EXPECT_EQ(form->Panel1->text(), "117");
}

TEST_F(Form2Test, ReleaseOutsideTheGridLeavesTheDisplays)
{
    // Shows "F" first, so that the later checks compare with a real earlier choice and not with
    // the starting values.
    Press(Centre(70));
    Release(Centre(70));
    Press(Centre(100));
    // The grid is 377 wide, so x = 420 lies to its right. The move leaves the selection at 100,
    // where the press put it, and the release shows nothing.
    Drag(QPoint(420, 60));
    Release(QPoint(420, 60));
    EXPECT_EQ(form->CharMap1->SelectedChar(), 100);
    EXPECT_EQ(form->Label1->text(), "F");
    EXPECT_EQ(form->Panel1->text(), "70");
}

TEST_F(Form2Test, CloseHidesAndTheWindowKeepsItsState)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Press(Centre(90));
    Release(Centre(90));
    // Close only hides the window; the same object is shown again below with its selection and
    // displays unchanged.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());

    form->show();
    EXPECT_EQ(form->CharMap1->SelectedChar(), 90);
    EXPECT_EQ(form->Label1->text(), "Z");
    EXPECT_EQ(form->Panel1->text(), "90");
}

TEST_F(Form2Test, FontNameChangesKeepTheDefaultSizes)
{
    // Only the name may change: the grid keeps its 10 points and the large display its 48.
    platform::SetFontName(form->CharMap1, QStringLiteral("DejaVu Serif"));
    platform::SetFontName(form->Label1, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(form->CharMap1->font().pointSize(), 10);
    EXPECT_EQ(form->Label1->font().pointSize(), 48);
    EXPECT_EQ(QFontInfo(form->Label1->font()).family(), "DejaVu Serif");
    // QFontInfo tells which font is really used. Panel1 was not renamed and still asks for
    // "Arial", for which Liberation Sans stands in here.
    EXPECT_EQ(QFontInfo(form->Panel1->font()).family(), "Liberation Sans");
    EXPECT_EQ(form->Panel1->text(), "32");
}

TEST_F(Form2Test, TheUnicodeViewIsMadeWhenFirstChosenAndTheDesignedViewKeepsItsBounds)
{
    // Null until the view is first chosen, so code that uses UnicodeView before that must check
    // it.
    EXPECT_EQ(form->UnicodeView, nullptr);
    EXPECT_TRUE(form->CodePageButton->isChecked());
    platform::SetFontName(form->CharMap1, QStringLiteral("Glyphora Raster"));
    form->UnicodeButton->click();
    ASSERT_NE(form->UnicodeView, nullptr);
    EXPECT_EQ(form->size(), QSize(TUnicodeView::ViewWidth, TUnicodeView::ViewHeight));
    EXPECT_TRUE(form->CharMap1->isHidden());
    // The view draws the font the main window gave the grid, and follows it.
    EXPECT_EQ(platform::FontName(form->UnicodeView->Grid), QStringLiteral("Glyphora Raster"));
    // Row 0 is the first block because nothing has been copied yet. The label gives the characters
    // the font has out of those in the block; Basic Latin has 95 printable ones, from 0x20 to
    // 0x7E.
    EXPECT_EQ(form->UnicodeView->Blocks->item(0)->text(), QStringLiteral("Basic Latin 95/95"));
    // The font is changed on the grid, which is hidden now, and the Unicode view must still follow
    // and count its blocks again.
    platform::SetFontName(form->CharMap1, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(platform::FontName(form->UnicodeView->LargeChar), QStringLiteral("DejaVu Sans"));
    EXPECT_NE(form->UnicodeView->Blocks->item(1)->text(), QStringLiteral("Latin 1 Supplement 0/96"));

    form->CodePageButton->click();
    EXPECT_EQ(form->size(), QSize(493, 258));
    EXPECT_TRUE(form->UnicodeView->isHidden());
    for (const auto& [part, bounds] : {std::pair<QWidget*, QRect>{form->CharMap1, {8, 8, 377, 241}},
                                       {form->Panel1, {403, 119, 74, 30}},
                                       {form->Label1, {391, 8, 97, 106}},
                                       {form->Button1, {397, 226, 85, 22}}}) {
        EXPECT_EQ(part->geometry(), bounds) << part->objectName().toStdString();
        EXPECT_FALSE(part->isHidden());
    }
}

TEST_F(Form2Test, TheUnicodeViewShowsCopiesAndRemembersWhatWasCopied)
{
    form->show();
    form->UnicodeButton->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TUnicodeView* view = form->UnicodeView;
    // A search for a code point narrows the grid to one cell, so cell 0 is the euro sign.
    view->Search->setText(QStringLiteral("U+20AC"));
    ASSERT_EQ(view->Grid->CellCount(), 1);
    QTest::mouseClick(view->Grid->viewport(), Qt::LeftButton, {}, view->Grid->CellRect(0).center());
    EXPECT_EQ(view->LargeChar->text(), QString(QChar(0x20AC)));
    EXPECT_EQ(view->CodeDisplay->text(), QStringLiteral("U+20AC"));
    EXPECT_EQ(view->CharName->text(), QStringLiteral("U+20AC EURO SIGN"));

    // Each item of the context menu copies one form.
    const QList<QAction*> actions = view->Grid->actions();
    ASSERT_EQ(actions.size(), 4);
    QStringList copied;
    for (QAction* action : actions) {
        // The order of the actions is fixed by the expected list below: the character, its code
        // point, the HTML entity and the escape sequence.
        action->trigger();
        copied << QGuiApplication::clipboard()->text();
    }
    EXPECT_EQ(copied, (QStringList{QString(QChar(0x20AC)), "U+20AC", "&euro;", "\\u20AC"}));
    // Four copies of the same character make one entry, whichever form was copied.
    EXPECT_EQ(view->Recent(), std::vector<char32_t>{0x20AC});
    // The first copy puts a "Recent" row at the top of the list, so the blocks move down by one.
    EXPECT_EQ(view->Blocks->item(0)->text(), QStringLiteral("Recent 1"));

    // The latest first, each once, at most 32.
    std::vector<char32_t> many;
    // Forty characters, 0x41 to 0x68, of which SetRecent keeps the first 32, up to 0x60. Copying
    // the euro sign then puts it in front and pushes out 0x60, so the last is 0x5F, which is 0x41
    // + 30.
    for (char32_t c = 0x41; c < 0x41 + 40; ++c)
        many.push_back(c);
    view->SetRecent(many);
    EXPECT_EQ(view->Recent().size(), 32u);
    actions[0]->trigger();
    EXPECT_EQ(view->Recent().front(), char32_t(0x20AC));
    EXPECT_EQ(view->Recent().back(), char32_t(0x41 + 30));
    // Copying a character that is already in the list must not add it a second time.
    actions[0]->trigger();
    EXPECT_EQ(std::count(view->Recent().begin(), view->Recent().end(), char32_t(0x20AC)), 1);
}
