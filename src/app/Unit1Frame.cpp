// The main window's frame: the three title buttons, the popup menu, the tray
// icon, the stay-on-top switch and the taskbar-button hider.
#include "Unit1.h"

#include "CompareForm.h"
#include "FontDetails.h"
#include "SampleSheetExport.h"
#include "Unit2.h"
#include "Unit3.h"

#include <fontctl/FontListBox.h>
#include <platform/core/Application.h>
#include <platform/desktop/Memo.h>
#include <platform/desktop/TrayIcon.h>
#include <skin/RirudovShapeButton.h>
#include <skin/SkinFormat.h>
#include <skinui/Unit22.h>
#include <skinui/Unit4.h>
#include <widgets/FocusReturn.h>
#include <widgets/FocusRing.h>
#include <widgets/KTop.h>
#include <widgets/NoTaskIcon.h>
#include <platform/desktop/Memo.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QTimer>

using platform::Application;
using skinformat::TitleButton;
using skinformat::TitleButtonName;

namespace {

// A window the menu opens, made at its first opening.
template <class Form, class... Args>
Form* Made(Form*& form, Args&... args)
{
    if (!form)
        form = new Form(args...);
    return form;
}

} // namespace

void TMainForm::CreateFrame()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](QAction*& action, const char* name, const char* caption, void (TMainForm::*handler)()) {
        action = PopupMenu1->addAction(QString::fromLatin1(caption));
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, Application::Guarded([this, handler] { (this->*handler)(); }));
    };
    item(StayonTop1, "StayonTop1", "Stay on Top", &TMainForm::StayonTop1Click);
    StayonTop1->setCheckable(true);
    item(Browseskins1, "Browseskins1", "Browse skins", &TMainForm::Browseskins1Click);
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    // The Map button's handler: both open the character map window.
    item(CharacterMap1, "CharacterMap1", "Character Map", &TMainForm::Button2Click);
    item(FontDetails1, "FontDetails1", "Font details", &TMainForm::FontDetails1Click);
    item(InstallFonts1, "InstallFonts1", "Install fonts...", &TMainForm::InstallFonts1Click);
    item(RemoveFont1, "RemoveFont1", "Remove font...", &TMainForm::RemoveFont1Click);
    item(InstallOpened1, "InstallOpened1", "Install", &TMainForm::InstallOpened1Click);
    InstallOpened1->setVisible(false);
    item(Setup1, "Setup1", "Setup", &TMainForm::Setup1Click);
    // The per-user skins folder, in the file manager.
    item(OpenSkinsFolder1, "OpenSkinsFolder1", "Open skins folder", &TMainForm::OpenSkinsFolder1Click);
    item(InstallSkin1, "InstallSkin1", "Install skin...", &TMainForm::InstallSkin1Click);
    // The font list's toggles and the comparison.
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    item(OnlyCovering1, "OnlyCovering1", "Only fonts that have the sample's characters", &TMainForm::OnlyCovering1Click);
    OnlyCovering1->setCheckable(true);
    item(SampleInList1, "SampleInList1", "Sample text in the list", &TMainForm::SampleInList1Click);
    SampleInList1->setCheckable(true);
    item(CompareFonts1, "CompareFonts1", "Compare fonts", &TMainForm::CompareFonts1Click);
    item(AddToComparison1, "AddToComparison1", "Add to comparison", &TMainForm::AddToComparison1Click);
    item(ExportSampleSheet1, "ExportSampleSheet1", "Export specimen...", &TMainForm::ExportSampleSheet1Click);
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    item(About1, "About1", "About", &TMainForm::About1Click);
    // The title button's minimise, for the keyboard: beside "Exit" as the
    // buttons sit side by side.
    item(Minimize1, "Minimize1", "Minimize", &TMainForm::MinimizeButtonClick);
    item(Exit1, "Exit1", "Exit", &TMainForm::Exit1Click);

    // The focused control wears a ring that stands out on every skin, and
    // the keys come back to the window when another of its windows closes.
    FocusRing1 = new widgets::TFocusRing(this);
    new widgets::TFocusReturn(this);

    CoolTrayIcon1 = new platform::TCoolTrayIcon(this);
    CoolTrayIcon1->setObjectName(QStringLiteral("CoolTrayIcon1"));
    CoolTrayIcon1->SetIcon(QApplication::windowIcon());
    CoolTrayIcon1->SetPopupMenu(PopupMenu1);
    CoolTrayIcon1->SetMinimizeToTray(true);
    // Shown once the event loop runs: docking asks the desktop for its tray,
    // which the first view of the window need not wait for.
    QTimer::singleShot(0, CoolTrayIcon1, [this] { CoolTrayIcon1->SetIconVisible(true); });
    CoolTrayIcon1->OnDblClick = Application::Guarded([this] { CoolTrayIcon1DblClick(); });

    // A new switch puts the window on top at once; the form then takes it
    // off again, so every start begins with normal stacking.
    KTop1 = new widgets::TKTop(this);
    KTop1->setObjectName(QStringLiteral("KTop1"));
    KTop1->SetKTop(false);
    NoTaskIcon1 = new widgets::TNoTaskIcon(this);
    NoTaskIcon1->setObjectName(QStringLiteral("NoTaskIcon1"));

    const struct {
        TRirudovShapeButton** button;
        const char* name;
        const char* accessibleName;
        QRect bounds;
        platform::TColor color;
        void (TMainForm::*handler)();
    } buttons[] = {
        {&MenuButton, TitleButtonName(TitleButton::Menu), "Menu", {114, 0, 34, 21}, platform::RGB(255, 255, 0),
         &TMainForm::MenuButtonClick},
        {&MinimizeButton, TitleButtonName(TitleButton::Minimize), "Minimize", {154, 0, 35, 22},
         platform::RGB(0, 255, 0), &TMainForm::MinimizeButtonClick},
        {&ExitButton, TitleButtonName(TitleButton::Exit), "Exit", {195, 1, 36, 24}, platform::RGB(255, 0, 0),
         &TMainForm::ExitButtonClick},
    };
    for (const auto& b : buttons) {
        auto* button = new TRirudovShapeButton(this);
        button->setObjectName(QLatin1String(b.name));
        button->setAccessibleName(QLatin1String(b.accessibleName));
        button->setGeometry(b.bounds);
        button->SetInvisibleColor(platform::clFuchsia);
        button->SetColor(b.color);
        button->SetWordWrap(false);
        button->SetMargin(0);
        button->SetDisableSound(false);
        button->OnClick = Application::Guarded([this, h = b.handler] { (this->*h)(); });
        *b.button = button;
    }

    // Alt+Enter in the list shows the chosen family's details; font files
    // dropped anywhere on the window are installed.
    FontListBox1->installEventFilter(this);
    setAcceptDrops(true);
    for (QWidget* area : {FontListBox1->viewport(), static_cast<QWidget*>(Memo1->viewport())})
        area->installEventFilter(this);

    // Without a mouse the menu opens below the menu button.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this,
                [this] { PopupMenu1->popup(MenuButton->mapToGlobal(QPoint(0, MenuButton->height()))); });
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == FontListBox1->viewport() || watched == Memo1->viewport()) && FileDragFilter(event))
        return true;
    if (watched == FontListBox1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
            Application::Guard([this] { FontDetails1Click(); });
            return true;
        }
    }
    return TRirudovShapeForm::eventFilter(watched, event);
}

void TMainForm::MenuButtonClick()
{
    PopupMenu1->popup(QCursor::pos());
}

void TMainForm::MinimizeButtonClick()
{
    CoolTrayIcon1->MinimizeApplication();
}

void TMainForm::ExitButtonClick()
{
    close();
}

void TMainForm::Exit1Click()
{
    close();
}

void TMainForm::CoolTrayIcon1DblClick()
{
    CoolTrayIcon1->ShowMainForm();
    CoolTrayIcon1->BringToFront();
}

void TMainForm::StayonTop1Click()
{
    KTop1->SetKTop(!KTop1->KTop());
    StayonTop1->setChecked(KTop1->KTop());
}

void TMainForm::FontDetails1Click()
{
    const int index = FontListBox1->ItemIndex();
    if (!m_details) {
        m_details = new TFontDetailsForm(this);
        m_details->OnInstall = [this] { InstallOpened1Click(); };
    }
    if (!m_openedFile.isEmpty())
        m_details->ShowFileData(m_openedFile, m_openedData);
    else
        m_details->ShowFamily(index >= 0 ? FontListBox1->Item(index) : CurrentFontName);
}

void TMainForm::Browseskins1Click()
{
    Made(Form22, *this)->exec();
}

void TMainForm::Setup1Click()
{
    Made(Form4, *this)->exec();
}

void TMainForm::About1Click()
{
    Made(Form3)->exec();
}

void TMainForm::OnlyCovering1Click()
{
    SetOnlyCoveringFonts(OnlyCovering1->isChecked());
}

void TMainForm::SampleInList1Click()
{
    SetSampleInList(SampleInList1->isChecked());
}

void TMainForm::CompareFonts1Click()
{
    TCompareForm* form = Comparison();
    form->show();
    form->raise();
    form->activateWindow();
}

void TMainForm::AddToComparison1Click()
{
    Comparison()->AddFamily(CurrentFontName);
}

void TMainForm::ExportSampleSheet1Click()
{
    // The comparison when it is open, else the preview: its text in the
    // chosen family, size and styles.
    if (CompareForm1 && CompareForm1->isVisible()) {
        CompareForm1->ExportClick();
        return;
    }
    TSampleSheet specimen;
    specimen.families = {CurrentFontName};
    specimen.text = Memo1->Text();
    specimen.allLines = true;
    specimen.size = Memo1->font().pointSize();
    specimen.bold = CheckBox1->isChecked();
    specimen.italic = CheckBox2->isChecked();
    specimen.back = Memo1->palette().color(QPalette::Base);
    specimen.fore = Memo1->palette().color(QPalette::Text);
    TSampleSheetExport::Ask(this, specimen, Memo1->width());
}

TCompareForm* TMainForm::Comparison()
{
    if (!CompareForm1) {
        CompareForm1 = new TCompareForm(Options, this);
        CompareForm1->SetSample(Memo1->Text());
        const QPalette colors = FontListBox1->palette();
        CompareForm1->SetColors(colors.color(QPalette::Base), colors.color(QPalette::Text));
    }
    return CompareForm1;
}
