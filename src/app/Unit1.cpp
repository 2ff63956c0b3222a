#include "Unit1.h"

#include "CompareForm.h"
#include "Unit2.h"

#include <fontctl/CharMap.h>
#include <fontctl/FontFilterField.h>
#include <fontctl/FontListBox.h>
#include <fontctl/SVFontCombos.h>
#include <skin/RirudovShapeButton.h>
#include <platform/core/Application.h>
#include <platform/core/Convert.h>
#include <platform/fonts/Fonts.h>
#include <platform/desktop/Memo.h>

#include <widgets/ScreenPlace.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTimer>

using platform::Application;

TMainForm* MainForm = nullptr;
QString CurrentFontName;

namespace {

const QString kMapCaption = QStringLiteral("Characters map - Font name: ");

QFont sized(QFont font, int points, bool bold = false, bool italic = false, bool underline = false,
            bool strikeOut = false)
{
    font.setPointSize(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

void setTextColor(QWidget* w, const QColor& color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color); // the caption; a check mark keeps its own colour
    w->setPalette(pal);
}

template <class W>
W* part(W* widget, const char* name, const QRect& bounds)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(bounds);
    return widget;
}

} // namespace

TMainForm::TMainForm(QWidget* owner)
    : TRirudovShapeForm(owner)
{
    MainForm = this;
    Application::RegisterForm(this);
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Glyphora"));
    platform::SetFontName(this, QStringLiteral("MS Sans Serif"));
    setFont(sized(font(), 8));
    resize(528, 301);
    move(229, 110);
    CreateParts();
    CreateFrame();
    SetTabOrder();
    FormCreate();
}

void TMainForm::CreateParts()
{
    FontListBox1 = part(new fontctl::TFontListBox(this), "FontListBox1", {6, 6, 245, 283});
    FontListBox1->setFont(sized(FontListBox1->font(), 12));
    platform::SetFontName(FontListBox1, QStringLiteral("MS Sans Serif"));
    FontListBox1->SetTTonly(false);
    FontListBox1->SetUseItemFont(true);
    FontListBox1->SetUpdateAllForms(false);
    FontListBox1->setAccessibleName(QStringLiteral("Installed fonts"));
    FontListBox1->OnClick = Application::Guarded([this] {
        EndOpenedFile(); // a family chosen in the list is shown instead
        FontListBox1Click();
    });
    // Insert in the list adds the chosen family to the comparison.
    FontListBox1->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) {
        if (key == Qt::Key_Insert && shift == Qt::NoModifier) {
            key = 0;
            AddToComparison1Click();
        }
    };
    // Ctrl+F anywhere in the window filters the font list.
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, FontListBox1,
            [this] { FontListBox1->OpenFilter(); });
    // Fonts installed or removed: the mirror list follows the font list, so
    // that a click still finds its entry's title at the same index.
    FontListBox1->OnFontsChanged = Application::Guarded([this] {
        Mirror->setStringList(FontListBox1->AllItems());
        FollowFontsChange();
    });

    Memo1 = part(new platform::TMemo(this), "Memo1", {258, 123, 263, 166});
    // The built-in font and text are laid out only once the first settings
    // read has set the real ones.
    Memo1->BeginUpdate();
    Memo1->setFont(sized(font(), 12));
    platform::SetFontName(Memo1, QStringLiteral("MS Sans Serif"));
    Memo1->setAccessibleName(QStringLiteral("Sample text"));
    Memo1->SetText(QStringLiteral("Memo1"));
    // The font list follows the typed sample once typing pauses.
    m_samplePause = new QTimer(this);
    m_samplePause->setSingleShot(true);
    m_samplePause->setInterval(300);
    connect(m_samplePause, &QTimer::timeout, this, Application::Guarded([this] { SampleChanged(); }));
    connect(Memo1, &QPlainTextEdit::textChanged, m_samplePause, qOverload<>(&QTimer::start));
    // Zoom keys in the preview.
    const struct {
        QKeySequence keys;
        int step;
    } zooms[] = {{QKeySequence::ZoomIn, 1}, {QKeySequence(Qt::CTRL | Qt::Key_Equal), 1},
                 {QKeySequence::ZoomOut, -1}, {QKeySequence(Qt::CTRL | Qt::Key_0), 0}};
    for (const auto& zoom : zooms) {
        auto* shortcut = new QShortcut(zoom.keys, Memo1);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, Application::Guarded([this, step = zoom.step] { ZoomPreview(step); }));
    }

    Panel1 = part(new QFrame(this), "Panel1", {258, 6, 263, 113});
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    QPalette grey = Panel1->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    Panel1->setPalette(grey);

    const struct {
        QCheckBox** box;
        const char* name;
        const char* caption;
        QRect bounds;
        QFont font;
        void (TMainForm::*handler)();
    } boxes[] = {
        {&CheckBox1, "CheckBox1", "Fonts BOLD", {5, 39, 95, 14}, sized(font(), 8, true), &TMainForm::CheckBox1Click},
        {&CheckBox2, "CheckBox2", "Fonts Italic", {5, 55, 84, 16}, sized(font(), 9, false, true), &TMainForm::CheckBox2Click},
        {&CheckBox3, "CheckBox3", "Fonts Underline", {5, 71, 102, 17}, sized(font(), 8, false, false, true), &TMainForm::CheckBox3Click},
        {&CheckBox4, "CheckBox4", "Fonts Strikeout", {5, 89, 100, 16}, sized(font(), 8, false, false, false, true), &TMainForm::CheckBox4Click},
    };
    for (const auto& b : boxes) {
        *b.box = part(new QCheckBox(QString::fromLatin1(b.caption), Panel1), b.name, b.bounds);
        (*b.box)->setFont(b.font);
        setTextColor(*b.box, Qt::white);
        // A state set from code runs the handler too, as the settings read and
        // "Reset to default" rely on.
        connect(*b.box, &QCheckBox::toggled, this, Application::Guarded([this, h = b.handler] { (this->*h)(); }));
    }

    FontSizeBox = part(new fontctl::TFontSizeComboBox(Panel1), "FontSizeBox", {131, 49, 125, 21});
    FontSizeBox->setAccessibleName(QStringLiteral("Font size"));
    FontSizeBox->OnClick = Application::Guarded([this] { FontSizeBoxClick(); });

    // The hidden mirror holds its entries as one list of names: at tens of
    // thousands of families an item object per entry would cost megabytes.
    ListBox1 = part(new QListView(this), "ListBox1", {316, 6, 27, 28});
    Mirror = new QStringListModel(ListBox1);
    ListBox1->setModel(Mirror);
    ListBox1->setVisible(false);
    ListBox1->setEnabled(false);

    VrBlotter1 = part(new QFrame(Panel1), "VrBlotter1", {4, 5, 254, 28});
    VrBlotter1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    VrBlotter1->setLineWidth(2);
    Label1 = part(new QLabel(QStringLiteral("Font name"), VrBlotter1), "Label1", VrBlotter1->rect());
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(sized(font(), 10, true));
    setTextColor(Label1, Qt::white);

    Label2 = part(new QLabel(QStringLiteral("Font size"), Panel1), "Label2", {167, 35, 47, 13});
    Label2->setFont(sized(font(), 8));
    Label2->setBuddy(FontSizeBox); // names the size box for screen readers
    setTextColor(Label2, Qt::white);

    Button1 = part(new QPushButton(QStringLiteral("Reset to default"), Panel1), "Button1", {131, 84, 82, 19});
    connect(Button1, &QPushButton::clicked, this, Application::Guarded([this] { Button1Click(); }));
    Button2 = part(new QPushButton(QStringLiteral("Map"), Panel1), "Button2", {217, 84, 38, 19});
    connect(Button2, &QPushButton::clicked, this, Application::Guarded([this] { Button2Click(); }));

    SkinName = part(new QLineEdit(QStringLiteral("SkinName"), this), "SkinName", {381, 2, 44, 21});
    SkinName->setVisible(false);
    SkinName->setEnabled(false);

    FitCaptions();
}

// The form's built-in layout measures its captions in a narrow bitmap face;
// the stand-in face is wider. A caption that would be cut widens its control
// into the free room beside it, never over a neighbour: the check boxes
// toward the size box, "Reset to default" toward the check boxes.
void TMainForm::FitCaptions()
{
    const int boxLimit = FontSizeBox->x() - 4;
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) {
        const int width = std::min(box->sizeHint().width(), boxLimit - box->x());
        if (width > box->width())
            box->resize(width, box->height());
    }
    QRect button = Button1->geometry();
    int leftLimit = 0;
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        if (box->geometry().top() <= button.bottom() && box->geometry().bottom() >= button.top())
            leftLimit = std::max(leftLimit, box->geometry().right() + 3);
    const int left = std::max(leftLimit, button.right() + 1 - Button1->sizeHint().width());
    if (left < button.left()) {
        button.setLeft(left);
        Button1->setGeometry(button);
    }
}

void TMainForm::SetTabOrder()
{
    // The font list, the preview, then the panel's controls in their order.
    const QWidget* order[] = {FontListBox1, FontListBox1->FilterField(), Memo1, CheckBox1, CheckBox2, CheckBox3,
                              CheckBox4, FontSizeBox, Button1, Button2};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2)})
        w->setFocusPolicy(Qt::NoFocus);
}

void TMainForm::FormCreate()
{
    // 1. The preview's font until the settings are read.
    CurrentFontName = QStringLiteral("Arial");
    // 2. The hidden mirror of the installed families.
    QStringList mirror = platform::Fonts::InstalledFamilies();
    // 3. Without the pseudo entry "Default".
    mirror.removeAll(QStringLiteral("Default"));
    Mirror->setStringList(mirror);
}

void TMainForm::FontListBox1Click()
{
    const int index = FontListBox1->ItemIndex();
    if (index < 0)
        return;
    // 1. The chosen font.
    CurrentFontName = FontListBox1->Item(index);
    // 2. The preview in it.
    platform::SetFontName(Memo1, CurrentFontName);
    // 3. and 4. Its sizes, with the preview's selected.
    FontSizeBox->SetFontName(CurrentFontName);
    SelectPreviewSize();
    // 5. The title from the mirror list.
    const int source = FontListBox1->SourceIndex(index);
    if (source >= 0 && source < Mirror->rowCount())
        Label1->setText(Mirror->index(source).data().toString());
    // 6. and 7. The character map window follows.
    SetCharMapFont();
}

// After fonts were installed or removed the list's highlight names the
// family shown again: while that family is listed it stays selected; once it
// is gone, the preview, title and character map take the entry the list
// selects, as a click on it would.
void TMainForm::FollowFontsChange()
{
    const int shown = FontListBox1->IndexOfName(CurrentFontName);
    if (shown >= 0) {
        if (FontListBox1->ItemIndex() != shown)
            FontListBox1->SetItemIndex(shown);
        return;
    }
    if (FontListBox1->ItemIndex() >= 0)
        FontListBox1Click();
}

void TMainForm::FontSizeBoxClick()
{
    // 1. The chosen size's text.
    const QString text = FontSizeBox->Text();
    // 2. Nothing chosen: nothing changes.
    if (text.trimmed().isEmpty())
        return;
    // 3. The preview at that size; text that is no number raises.
    SetPreviewSize(platform::StrToInt(text));
}

void TMainForm::CheckBox1Click() { SetPreviewStyle(); }
void TMainForm::CheckBox2Click() { SetPreviewStyle(); }
void TMainForm::CheckBox3Click() { SetPreviewStyle(); }
void TMainForm::CheckBox4Click() { SetPreviewStyle(); }

void TMainForm::SetPreviewStyle()
{
    QFont f = Memo1->font();
    f.setBold(CheckBox1->isChecked());
    f.setItalic(CheckBox2->isChecked());
    f.setUnderline(CheckBox3->isChecked());
    f.setStrikeOut(CheckBox4->isChecked());
    Memo1->setFont(f);
}

void TMainForm::Button1Click()
{
    // 1. The default sample text, as a step Ctrl+Z takes back.
    Memo1->ReplaceText(DefaultText());
    // 2. The default font, in the title: the family that shows "Arial".
    CurrentFontName = ShownFamily(QStringLiteral("Arial"));
    Label1->setText(CurrentFontName);
    // 3. The preview at the default size and font; it keeps the name "Arial".
    SetPreviewSize(10);
    platform::SetFontName(Memo1, QStringLiteral("Arial"));
    // 4. The character map window follows.
    SetCharMapFont();
    // 5. The font selected in the list, without the click handler.
    FontListBox1->SetItemIndex(FontListBox1->IndexOfName(CurrentFontName));
    // 6. Its sizes, with the preview's selected.
    FontSizeBox->SetFontName(CurrentFontName);
    SelectPreviewSize();
    // 7. No styles.
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        box->setChecked(false);
}

// A name the system lacks ("Arial" on most Linux desktops) is shown as the
// installed family that draws it, so that the title, the list's selection
// and the preview name the same family; the name itself is what is stored.
QString TMainForm::ShownFamily(const QString& name)
{
    const QString face = platform::Fonts::DrawingFamily(name);
    return face.isEmpty() ? name : face;
}

void TMainForm::Button2Click()
{
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}

void TMainForm::SetOnlyCoveringFonts(bool on)
{
    Options.onlyCoveringFonts = on;
    OnlyCovering1->setChecked(on);
    FontListBox1->SetRequiredCharacters(on, Memo1->Text());
}

void TMainForm::SetSampleInList(bool on)
{
    Options.sampleInList = on;
    SampleInList1->setChecked(on);
    FontListBox1->SetSampleText(on ? Memo1->Text() : QString());
}

void TMainForm::SampleChanged()
{
    if (Options.onlyCoveringFonts)
        FontListBox1->SetRequiredCharacters(true, Memo1->Text());
    if (Options.sampleInList)
        FontListBox1->SetSampleText(Memo1->Text());
    if (CompareForm1)
        CompareForm1->SetSample(Memo1->Text());
}

void TMainForm::ZoomPreview(int step)
{
    const int current = Memo1->font().pointSize();
    int size = m_chosenSize;
    if (step != 0) {
        // The next listed size beyond the preview's, if there is one.
        size = current;
        for (const QString& item : FontSizeBox->Items()) {
            const int listed = item.toInt();
            if (step > 0 && listed > current && (size == current || listed < size))
                size = listed;
            if (step < 0 && listed < current && (size == current || listed > size))
                size = listed;
        }
    }
    if (size == current || size < 1)
        return;
    QFont f = Memo1->font();
    f.setPointSize(size);
    Memo1->setFont(f);
    SelectPreviewSize();
}

void TMainForm::SetPreviewSize(int points)
{
    m_chosenSize = points;
    QFont f = Memo1->font();
    f.setPointSize(points);
    Memo1->setFont(f);
}

// Selects in the size box the preview's size; none when it is not listed.
void TMainForm::SelectPreviewSize()
{
    FontSizeBox->SetItemIndex(FontSizeBox->IndexOf(platform::IntToStr(Memo1->font().pointSize())));
}

// The character map window follows the chosen font: caption, grid and large character.
void TMainForm::SetCharMapFont()
{
    if (!Form2)
        return;
    Form2->setWindowTitle(kMapCaption + CurrentFontName);
    platform::SetFontName(Form2->CharMap1, CurrentFontName);
    platform::SetFontName(Form2->Label1, CurrentFontName);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first showing reads the settings; an error is reported and the
    // window is shown all the same. A return from the tray shows the window
    // as it was left: reading the stored values again would throw away what
    // the user typed and chose since the start. Restoring from minimised is
    // no showing.
    if (!event->spontaneous() && !m_shownOnce) {
        m_reading = true;
        Application::Guard([this] { FormShow(); });
        m_reading = false;
        // Whatever the read ended with, the window and the character map
        // come up where they can be used.
        Application::Guard([this] { PlaceOnScreens(); });
        if (m_closeWaiting)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

// A stored place that leaves a window's grip on no screen (a monitor
// unplugged, a smaller screen) brings the window onto the screen under the
// pointer; a place on any screen, the second of two included, holds. The
// stored values change only with the next close, which stores where the
// windows are then. The main window's grip is its title-button row; the
// character map's, its title bar.
void TMainForm::PlaceOnScreens()
{
    QRect buttons;
    for (const TRirudovShapeButton* button : {MenuButton, MinimizeButton, ExitButton})
        if (!button->isHidden())
            buttons |= button->geometry();
    widgets::KeepOnScreen(this, buttons.isEmpty() ? QRect(0, 0, width(), 24) : buttons);
    if (Form2)
        widgets::KeepOnScreen(Form2, QRect(0, 0, Form2->width(), 24));
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // A close asked for while a box of the settings read is up waits for the
    // read to end, so that what it read is stored and the program's event
    // loop is there to end.
    if (m_reading) {
        m_closeWaiting = true;
        event->ignore();
        return;
    }
    // A close that cannot store the settings asks: stay, so that the close
    // can be repeated once the trouble is mended, or quit without storing.
    try {
        FormClose();
    } catch (...) {
        if (!Application::AskQuitAfterError(std::current_exception())) {
            event->ignore();
            return;
        }
    }
    event->accept();
    QCoreApplication::quit();
}
