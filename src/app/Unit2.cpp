#include "Unit2.h"

#include <fontctl/CharMap.h>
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
#include <QPushButton>

TForm2* Form2 = nullptr;

namespace {

// Sets a widget's font: the name the form's built-in layout gives it, drawn
// in its installed stand-in.
void SetLayoutFont(QWidget* widget, const QString& name, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
    platform::SetFontName(widget, name);
}

// A panel with a lowered bevel and a centred caption, in the button face colour.
QLabel* NewPanel(QWidget* owner, const QString& name, const QRect& bounds, const QString& caption, int points)
{
    auto* panel = new QLabel(caption, owner);
    panel->setObjectName(name);
    panel->setGeometry(bounds);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setAlignment(Qt::AlignCenter);
    panel->setTextFormat(Qt::PlainText);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, platform::toQColor(platform::clBtnFace));
    panel->setPalette(palette);
    // The caption is drawn in the panel's own font only: a character that font
    // lacks is not looked up in other families.
    QFont font = panel->font();
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setFixedPitch(true);
    panel->setFont(font);
    SetLayoutFont(panel, QStringLiteral("Arial"), points);
    return panel;
}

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

    Panel1 = NewPanel(this, QStringLiteral("Panel1"), {403, 119, 74, 30}, QStringLiteral("32"), 16);
    Label1 = NewPanel(this, QStringLiteral("Label1"), {391, 8, 97, 106}, QStringLiteral("A"), 48);

    AddCopyAction(CharMap1, [this] { return platform::CodePageText(CharMap1->SelectedChar() & 0xFF); });
    // The large display takes the focus from a click, for Ctrl+C.
    Label1->setFocusPolicy(Qt::ClickFocus);
    AddCopyAction(Label1, [this] { return Label1->text(); });

    Button1 = new QPushButton(QStringLiteral("Close"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(397, 226, 85, 22);
    connect(Button1, &QPushButton::clicked, this, platform::Application::Guarded([this] { Button1Click(); }));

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

// Closing only hides the window; its selection and displays stay as they are.
void TForm2::Button1Click()
{
    hide();
}
