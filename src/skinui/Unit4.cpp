#include "Unit4.h"

#include "ArtistLinks.h"
#include "SkinHost.h"
#include "SkinListing.h"

#include <fontctl/SVFontCombos.h>
#include <platform/core/Application.h>
#include <platform/graphics/Colors.h>
#include <platform/core/Convert.h>
#include <platform/fonts/Fonts.h>
#include <platform/store/IniFile.h>
#include <skin/SkinFormat.h>
#include <widgets/ShelLink.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>

using platform::Application;

TForm4* Form4 = nullptr;

const QString TForm4::DefaultArtist = QString::fromLatin1(skinformat::kSkinArtistDefault);
const QString TForm4::DefaultEmail = QString::fromLatin1(skinformat::kArtistEmailDefault);
const QString TForm4::DefaultWeb = QString::fromLatin1(skinformat::kArtistWebDefault);

namespace {

// "MS Sans Serif" at a character height in pixels, drawn in its stand-in.
QFont SizedFont(const QFont& base, int pixels, bool bold = false, bool underline = false,
                 const QString& name = QStringLiteral("MS Sans Serif"))
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setUnderline(underline);
    return platform::DrawingFont(font, name);
}

void SetTextColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

template <class W>
W* Part(W* widget, const char* name, const QRect& bounds)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(bounds);
    return widget;
}

QLabel* NewLabel(QWidget* owner, const char* name, const QRect& bounds, const QString& caption)
{
    auto* label = Part(new QLabel(caption, owner), name, bounds);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The captions are laid out for a narrow bitmap face; in the wider stand-in
// a caption that would be cut is drawn a little smaller, down to 8 pixels.
void FitCaption(QLabel* label)
{
    QFont font = label->font();
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(label->text()) > label->width())
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
}

widgets::TShellLink* NewLink(QWidget* owner, const char* name, const QRect& bounds, const QString& caption)
{
    auto* link = Part(new widgets::TShellLink(owner), name, bounds);
    link->setTextFormat(Qt::PlainText);
    link->setText(caption);
    const QFont font = SizedFont(owner->font(), 11, false, true);
    link->SetLabelFont({font, Qt::blue});
    link->SetFocusFont({font, Qt::red});
    link->FitHeight();
    return link;
}

} // namespace

TForm4::TForm4(skinui::TSkinHost& host, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                         | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Glyphora Settings"));
    setFixedSize(330, 184);
    move(192, 107);
    setFont(SizedFont(font(), 11));

    GroupBox1 = Part(new QGroupBox(QStringLiteral(" Skins "), this), "GroupBox1", {6, 5, 318, 111});
    Label1 = NewLabel(GroupBox1, "Label1", {8, 20, 40, 13}, QStringLiteral("Skins :"));
    Label1->setFont(SizedFont(font(), 12, true));
    Label2 = NewLabel(GroupBox1, "Label2", {8, 49, 78, 13}, QStringLiteral("Skin artist.........:"));
    Label3 = NewLabel(GroupBox1, "Label3", {8, 68, 78, 13}, QStringLiteral("Artist Email.......:"));
    Label4 = NewLabel(GroupBox1, "Label4", {8, 87, 78, 18}, QStringLiteral("Artist web page:"));
    for (QLabel* caption : {Label1, Label2, Label3, Label4})
        FitCaption(caption);
    Label5 = NewLabel(GroupBox1, "Label5", {86, 49, 222, 17}, QStringLiteral("Artist name"));
    Label5->setFont(SizedFont(font(), 12, true));
    ShellLink1 = NewLink(GroupBox1, "ShellLink1", {86, 68, 223, 15}, DefaultEmail);
    ShellLink2 = NewLink(GroupBox1, "ShellLink2", {86, 87, 222, 13}, DefaultWeb);

    ComboBox1 = Part(new QComboBox(GroupBox1), "ComboBox1", {49, 17, 260, 21});
    ComboBox1->setEditable(false);
    ComboBox1->setFont(SizedFont(font(), 12, true));
    SetTextColor(ComboBox1, Qt::blue);
    ComboBox1->setAccessibleName(QStringLiteral("Skins"));
    // A pick by the mouse or the keyboard applies the skin; a selection made
    // from code does not.
    connect(ComboBox1, &QComboBox::activated, this, Application::Guarded([this] { ComboBox1Click(); }));

    GroupBox2 = Part(new QGroupBox(QStringLiteral(" Font size in Fonts Listbox "), this), "GroupBox2",
                     {6, 126, 318, 47});
    Label6 = NewLabel(GroupBox2, "Label6", {7, 19, 131, 19}, QStringLiteral("Font name"));
    QFont label6 = SizedFont(font(), 13, false, false, QStringLiteral("Arial"));
    label6.setFixedPitch(true);
    Label6->setFont(label6);
    FontSizeComboBox1 = Part(new fontctl::TFontSizeComboBox(GroupBox2), "FontSizeComboBox1", {142, 18, 165, 21});
    FontSizeComboBox1->setAccessibleName(QStringLiteral("Font size in Fonts Listbox"));
    FontSizeComboBox1->OnClick = Application::Guarded([this] { FontSizeComboBox1Click(); });

    // The skin box first, then the size box; the link labels come after.
    setTabOrder(ComboBox1, FontSizeComboBox1);
    setTabOrder(FontSizeComboBox1, ShellLink1);
    setTabOrder(ShellLink1, ShellLink2);
    ComboBox1->setFocus();

    Application::RegisterForm(this);
}

void TForm4::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_open)
        return;
    m_open = true;
    // An error while the window is being shown is reported and the window is
    // shown all the same.
    Application::Guard([this] { FormShow(); });
}

void TForm4::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // A minimise hides the window too, but by the window system.
    if (!event->spontaneous())
        m_open = false;
}

void TForm4::FormShow()
{
    // The family chosen in the main window names the sizes offered.
    Label6->setText(m_host.ChosenFontName());
    FontSizeComboBox1->SetFontName(Label6->text());
    // The font list's own size is selected, when the family offers it.
    FontSizeComboBox1->SetItemIndex(FontSizeComboBox1->IndexOf(platform::IntToStr(m_host.ListFontSize())));
    // The installed skins, the user's first, in the order the folder walks find them.
    ComboBox1->clear();
    skinui::TItemsOf<QComboBox> items(ComboBox1);
    skinui::ShowWarnings(skinui::ListSkins(items));
    // The skin in use: the last entry of its name, else the first entry.
    int index = 0;
    const QString inUse = m_host.SkinInUse();
    for (int i = 0; i < ComboBox1->count(); ++i)
        if (ComboBox1->itemText(i) == inUse)
            index = i;
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? index : -1);
    GetSkinDetails();
}

void TForm4::GetSkinDetails()
{
    // Read only: nothing is written to the skin's file.
    const platform::TIniFile ini(
        skinformat::CoordIniFile(skinui::SkinFolderOf(ComboBox1->currentText())));
    const QString main = QString::fromLatin1(skinformat::kAuthorSection);
    SetCaption(Label5, ini.ReadString(main, QString::fromLatin1(skinformat::kSkinArtist), DefaultArtist));
    const QString email = ini.ReadString(main, QString::fromLatin1(skinformat::kArtistEmail), DefaultEmail);
    SetCaption(ShellLink1, email);
    // Only a plain address becomes a new mail, and only a web address is
    // opened: the values come from a downloaded file.
    ShellLink1->SetLink(skinui::MailLink(email));
    const QString web = ini.ReadString(main, QString::fromLatin1(skinformat::kArtistWeb), DefaultWeb);
    SetCaption(ShellLink2, web);
    ShellLink2->SetLink(skinui::WebLink(web));
}

void TForm4::SetCaption(QLabel* label, const QString& value)
{
    label->setText(skinui::FittedLabelText(value, label->fontMetrics(), label->width()));
    label->setToolTip(value.left(1024));
    label->setAccessibleName(value.left(1024));
}

void TForm4::ComboBox1Click()
{
    if (ComboBox1->currentText().trimmed().isEmpty())
        return;
    // A skin that cannot be applied stops here: the author details stay the
    // previous skin's.
    m_host.ApplySkin(ComboBox1->currentText());
    GetSkinDetails();
    update();
}

void TForm4::FontSizeComboBox1Click()
{
    const QString text = FontSizeComboBox1->Text().trimmed();
    if (text.isEmpty())
        return;
    m_host.SetListFontSize(platform::StrToInt(text));
}
