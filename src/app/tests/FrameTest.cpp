// The main window's frame: title buttons, popup menu and stay-on-top switch.
#include "AppWindows.h"

#include <skin/RirudovShapeButton.h>
#include <widgets/KTop.h>

#include <QAccessible>
#include <QDesktopServices>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Tests the main window's own controls: the popup menu's items and position, the stay-on-top
// switch, the title buttons and the opening of the skins folder. The fixture creates the windows
// anew for each test, so no check mark or switch carries over to the next. Menu items are
// triggered directly as actions, while the menu keys are sent to a shown window. For the skins
// folder, an object of the test takes the place of the desktop's handler for file addresses.
class Frame : public ::testing::Test {
protected:
    void SetUp() override { testsupport::CreateWindows(); }
    void TearDown() override { testsupport::DestroyWindows(); }
};

TEST_F(Frame, ThePopupMenuHasItsItemsInOrder)
{
    QStringList captions;
    // Separators become "-", so one comparison covers captions, order and grouping. actions()
    // returns hidden items too, so an item can be in this list and still be invisible.
    for (const QAction* a : MainForm->PopupMenu1->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, QStringList({"Stay on Top", "Browse skins", "-", "Character Map", "Font details",
                                     "Install fonts...", "Remove font...", "Install", "Setup", "Open skins folder", "Install skin...", "-",
                                     "Only fonts that have the sample's characters", "Sample text in the list",
                                     "Compare fonts", "Add to comparison", "Export specimen...", "-", "About",
                                     "Minimize", "Exit"}));
    EXPECT_FALSE(MainForm->InstallOpened1->isVisible()) << "only while a font file that is not installed is shown";
    for (const QAction* a : MainForm->PopupMenu1->actions())
        EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
    EXPECT_EQ(MainForm->PopupMenu1->defaultAction(), nullptr);
    EXPECT_EQ(MainForm->contextMenuPolicy(), Qt::DefaultContextMenu) << "the window itself has no popup menu";
}

TEST_F(Frame, StayOnTopTogglesTheSwitchAndItsCheckMark)
{
    EXPECT_FALSE(MainForm->KTop1->KTop()) << "every start begins with normal stacking";
    MainForm->StayonTop1->trigger();
    EXPECT_TRUE(MainForm->KTop1->KTop());
    EXPECT_TRUE(MainForm->StayonTop1->isChecked());
    MainForm->StayonTop1->trigger();
    EXPECT_FALSE(MainForm->KTop1->KTop());
    EXPECT_FALSE(MainForm->StayonTop1->isChecked());
}

TEST_F(Frame, TitleButtonsSitOnTheFormAndAreNamedForAccessibility)
{
    const struct {
        TRirudovShapeButton* button;
        const char* name;
    } buttons[] = {{MainForm->MenuButton, "Menu"}, {MainForm->MinimizeButton, "Minimize"}, {MainForm->ExitButton, "Exit"}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->parentWidget(), MainForm) << "the shaped form's skin load reaches only its own children";
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b.button);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::Button);
        EXPECT_EQ(a->text(QAccessible::Name), QLatin1String(b.name));
    }
}

TEST_F(Frame, WithoutAMouseTheMenuOpensBelowTheMenuButton)
{
    MainForm->show();
    // The position check below maps the button to screen coordinates, so the window has to be
    // really on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    MainForm->activateWindow();
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::SHIFT, Qt::Key_F10)}) {
        QTest::keyClick(MainForm, keys.key(), keys.keyboardModifiers());
        ASSERT_TRUE(QTest::qWaitFor([] { return MainForm->PopupMenu1->isVisible(); }, 2000));
        // Below the button, moved left only as far as the screen's edge asks.
        const QPoint below = MainForm->MenuButton->mapToGlobal(QPoint(0, MainForm->MenuButton->height()));
        const QRect screen = MainForm->screen()->availableGeometry();
        const QMenu* menu = MainForm->PopupMenu1;
        // QRect::right() is the last pixel inside, hence the + 1. On a screen 800 wide from 0 it
        // is 799, so a menu 200 wide may start at 600 at most: a button at 700 gives 600, one at
        // 100 gives 100. The height is not adjusted.
        EXPECT_EQ(menu->pos(), QPoint(std::min(below.x(), screen.right() + 1 - menu->width()), below.y()));
        // Hidden again, or the wait in the second round would pass on the menu left open by the
        // first.
        MainForm->PopupMenu1->hide();
    }
}

} // namespace

namespace {

// Takes the desktop's "file" addresses in place of the file manager.
class FileUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Has to be a slot, because QDesktopServices calls the handler's method by its name through
    // the meta-object.
    void open(const QUrl& url) { urls << url; }
};

TEST_F(Frame, OpenSkinsFolderMakesTheUserFolderAndHandsItToTheFileManager)
{
    QTemporaryDir home;
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    // The data folder does not exist yet, so the action has to make the whole path below it.
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    FileUrlCatcher catcher;
    // From here until unsetUrlHandler, file addresses go to the catcher. It is a local object, so
    // the handler must be unset before the test ends.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    MainForm->OpenSkinsFolder1->trigger();
    const QString folder = home.path() + QStringLiteral("/data/Glyphora/Skins/");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The trailing slash counts: QUrl treats the address without it as a different one.
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(folder)});
    // An existing folder is opened as it is.
    MainForm->OpenSkinsFolder1->trigger();
    EXPECT_EQ(catcher.urls.size(), 2);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    qputenv("XDG_DATA_HOME", savedData);
}

} // namespace

#include "FrameTest.moc"
