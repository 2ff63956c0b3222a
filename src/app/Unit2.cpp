#include "Unit2.h"

#include "MapPanel.h"
#include "UnicodeView.h"

#include <fontctl/CharMap.h>
#include <fontctl/UnicodeGrid.h>
#include <platform/core/Application.h>
#include <platform/core/CodePage.h>
#include <platform/graphics/Colors.h>
#include <platform/core/Convert.h>
#include <platform/fonts/Fonts.h>
#include <widgets/VrGradient.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

TForm2* Form2 = nullptr;

namespace {

// Gives `part` a "Copy character" item in its context menu and Ctrl+C while
// it has the focus: both put the character `text` gives on the clipboard,
// and nothing when there is none.
void AddCopyAction(QWidget* part, std::function<QString()> text)
{
    auto* copy = new QAction(QStringLiteral("Copy character"), part);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, part, platform::Application::Guarded([text = std::move(text)] {
        if (const QString character = text(); !character.isEmpty())
            QGuiApplication::clipboard()->setText(character);
    }));
    part->addAction(copy);
    part->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace

TForm2::TForm2(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Characters Map"));
    setFixedSize(493, 258);
    move(192, 107);
    setModal(false);
    SetLayoutFont(this, QStringLiteral("MS Sans Serif"), 8);

    CharMap1 = new fontctl::TCharMap(this);
    CharMap1->setObjectName(QStringLiteral("CharMap1"));
    CharMap1->setGeometry(8, 8, 377, 241);
    SetLayoutFont(CharMap1, QStringLiteral("MS Sans Serif"), 10);
    CharMap1->SetColor(platform::clWhite);
    CharMap1->OnClick = platform::Application::Guarded([this] { CharMap1Click(); });

    VrGradient1 = new widgets::TVrGradient(this);
    VrGradient1->setObjectName(QStringLiteral("VrGradient1"));
    VrGradient1->SetStartColor(platform::clWhite);
    VrGradient1->setGeometry(rect());
    VrGradient1->lower();

    Panel1 = NewMapPanel(this, QStringLiteral("Panel1"), {403, 119, 74, 30}, QStringLiteral("32"), 16);
    Label1 = NewMapPanel(this, QStringLiteral("Label1"), {391, 8, 97, 106}, QStringLiteral("A"), 48);

    AddCopyAction(CharMap1, [this] { return platform::CodePageText(CharMap1->SelectedChar() & 0xFF); });
    // The large display takes the focus from a click, for Ctrl+C.
    Label1->setFocusPolicy(Qt::ClickFocus);
    AddCopyAction(Label1, [this] { return Label1->text(); });

    Button1 = new QPushButton(QStringLiteral("Close"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(397, 226, 85, 22);
    connect(Button1, &QPushButton::clicked, this, platform::Application::Guarded([this] { Button1Click(); }));

    // The view switch, between the code display and "Close".
    const auto viewButton = [this](const QString& name, const QString& caption, int top) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setGeometry(397, top, 85, 22);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setAutoDefault(false); // Enter in the search field switches nothing
        return button;
    };
    CodePageButton = viewButton(QStringLiteral("CodePageButton"), QStringLiteral("Code page"), 160);
    UnicodeButton = viewButton(QStringLiteral("UnicodeButton"), QStringLiteral("Unicode"), 188);
    CodePageButton->setChecked(true);
    connect(UnicodeButton, &QPushButton::toggled, this,
            [this](bool on) { platform::Application::Guard([this, on] { ShowUnicodeView(on); }); });
    // The designed order, grid then "Close", and the switch after them.
    setTabOrder(CharMap1, Button1);
    setTabOrder(Button1, CodePageButton);
    setTabOrder(CodePageButton, UnicodeButton);
    // The Unicode view follows the font the main window gives the grid.
    CharMap1->installEventFilter(this);

    platform::Application::RegisterForm(this);
}

void TForm2::CharMap1Click()
{
    // 1. The code of the character last clicked.
    const int code = CharMap1->SelectedChar();
    // 2. That character, large.
    Label1->setText(platform::CodePageText(code & 0xFF));
    // 3. Its code.
    Panel1->setText(platform::IntToStr(code));
}

void TForm2::ShowUnicodeView(bool unicode)
{
    if (unicode && !UnicodeView) {
        UnicodeView = new TUnicodeView(this);
        UnicodeView->SetRecent(std::move(m_recent));
        UnicodeView->SetFontName(platform::FontName(CharMap1));
        // Its parts come first in the tab order, the grid last before the switch.
        setTabOrder(UnicodeView->Search, UnicodeView->HideLacking);
        setTabOrder(UnicodeView->HideLacking, UnicodeView->Blocks);
        setTabOrder(UnicodeView->Blocks, UnicodeView->Grid);
        setTabOrder(UnicodeView->Grid, Button1);
    }
    // The designed parts keep their bounds; the Unicode view's window is
    // larger, with the switch and "Close" in its right column.
    for (QWidget* part : std::initializer_list<QWidget*>{CharMap1, Panel1, Label1})
        part->setVisible(!unicode);
    if (UnicodeView)
        UnicodeView->setVisible(unicode);
    const QSize size = unicode ? QSize(TUnicodeView::ViewWidth, TUnicodeView::ViewHeight) : QSize(493, 258);
    const int left = unicode ? TUnicodeView::ViewWidth - 8 - 91 : 397;
    setFixedSize(size);
    VrGradient1->setGeometry(0, 0, size.width(), size.height());
    CodePageButton->move(left, unicode ? 378 : 160);
    UnicodeButton->move(left, unicode ? 406 : 188);
    Button1->move(left, unicode ? 450 : 226);
    if (unicode && !UnicodeView->Grid->hasFocus())
        UnicodeView->Grid->setFocus();
    else if (!unicode)
        CharMap1->setFocus();
}

std::vector<char32_t> TForm2::Recent() const
{
    return UnicodeView ? UnicodeView->Recent() : m_recent;
}

void TForm2::SetRecent(std::vector<char32_t> recent)
{
    if (recent.size() > TUnicodeView::RecentCount)
        recent.resize(TUnicodeView::RecentCount);
    if (UnicodeView)
        UnicodeView->SetRecent(std::move(recent));
    else
        m_recent = std::move(recent);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CharMap1 && event->type() == QEvent::DynamicPropertyChange && UnicodeView)
        UnicodeView->SetFontName(platform::FontName(CharMap1));
    return QDialog::eventFilter(watched, event);
}

// Closing only hides the window; its selection and displays stay as they are.
void TForm2::Button1Click()
{
    hide();
}
