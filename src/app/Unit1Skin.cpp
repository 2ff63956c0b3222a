// The main window's skin application: the skin folder onto the shaped form,
// then the places and colours of the ordinary controls from coord.ini.
#include "Unit1.h"

#include <fontctl/FontListBox.h>
#include <fontctl/SVFontCombos.h>
#include <platform/core/Application.h>
#include <platform/core/Exception.h>
#include <platform/core/Files.h>
#include <platform/core/MessageDlg.h>
#include <platform/store/IniFile.h>
#include <platform/desktop/Memo.h>
#include <skin/SkinColor.h>
#include <skin/SkinFolder.h>
#include <skinui/SkinInstaller.h>
#include <skinui/SkinListing.h>

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>
#include <QUrl>

#include <algorithm>

using platform::Application;

namespace {

void setColor(QWidget* w, std::initializer_list<QPalette::ColorRole> roles, platform::TColor color)
{
    QPalette pal = w->palette();
    for (const QPalette::ColorRole role : roles)
        pal.setColor(role, platform::toQColor(color));
    w->setPalette(pal);
}

// The size box draws its face with the button roles when it is not being
// edited and with the base roles in its edit field and list.
constexpr std::initializer_list<QPalette::ColorRole> kBoxBack = {QPalette::Base, QPalette::Button};
constexpr std::initializer_list<QPalette::ColorRole> kBoxText = {QPalette::Text, QPalette::ButtonText};

} // namespace

void TMainForm::ZemShowSkin()
{
    using skinformat::LayoutSection;
    const QString skinFolder = skinui::SkinFolderOf(SkinName->text());
    // 1. The skin folder onto the shaped form and its shaped controls. A
    // skin that cannot be applied leaves the window in the one it wears, and
    // SkinName names that one again, so a close stores the skin shown.
    try {
        LoadSkin(skinFolder);
    } catch (...) {
        if (m_wornSkin)
            SkinName->setText(*m_wornSkin);
        throw;
    }
    m_wornSkin = SkinName->text();
    // 2. The skin's coord.ini, for the places and colours of the other controls.
    platform::TIniFile ini(skinformat::CoordIniFile(skinFolder));
    const auto colour = [&ini, this](const LayoutSection& section, const char* key, const char* def) {
        MyColor(ini.ReadString(QLatin1String(section.name), QLatin1String(key), QLatin1String(def)));
        return ParsedColor;
    };
    const auto place = [&ini](QWidget* w, const LayoutSection& section) {
        ReadSkinGeometry(ini, QLatin1String(section.name), skinformat::kLayoutKeys, *w, &section);
    };
    // The font list and the preview: a place, a size and two colours.
    const auto box = [&](QWidget* w, const LayoutSection& section) {
        place(w, section);
        setColor(w, {QPalette::Base}, colour(section, skinformat::kBackColor, section.backColor));
        setColor(w, {QPalette::Text}, colour(section, skinformat::kTextColor, section.textColor));
    };
    // 3. The sixteen values, each applied as it is read.
    box(FontListBox1, skinformat::kFontList);
    // The filter field's optional place inside the list, kept within it.
    const QString listSection = QLatin1String(skinformat::kFontList.name);
    const skinformat::GeometryKeys& filter = skinformat::kFilterKeys;
    const QRect filterRect(ini.ReadInteger(listSection, QLatin1String(filter.left), 0),
                           ini.ReadInteger(listSection, QLatin1String(filter.top), 0),
                           ini.ReadInteger(listSection, QLatin1String(filter.width), 0),
                           ini.ReadInteger(listSection, QLatin1String(filter.height), 0));
    FontListBox1->SetFilterGeometry(filterRect.isEmpty() ? QRect() : filterRect & FontListBox1->rect());

    const LayoutSection& panel = skinformat::kSettingForFont;
    place(Panel1, panel);
    const platform::TColor panelBack = colour(panel, skinformat::kBackColor, panel.backColor);
    setColor(Panel1, {QPalette::Window}, panelBack);
    setColor(VrBlotter1, {QPalette::Window}, panelBack);
    setColor(FontSizeBox, kBoxText, panelBack);
    const platform::TColor panelText = colour(panel, skinformat::kTextColor, panel.textColor);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        setColor(w, {QPalette::WindowText}, panelText);
    setColor(FontSizeBox, kBoxBack, panelText);

    box(Memo1, skinformat::kMemoText);
    // 4. The file closes with `ini`.
    // 5. The selection back on the current font, without the click handler.
    const QStringList mirror = Mirror->stringList();
    const auto found = std::find_if(mirror.cbegin(), mirror.cend(), [this](const QString& name) {
        return name.compare(CurrentFontName, Qt::CaseInsensitive) == 0;
    });
    FontListBox1->SetItemIndex(
        found == mirror.cend() ? -1 : FontListBox1->ShownIndex(static_cast<int>(found - mirror.cbegin())));
}

QString TMainForm::SkinInUse() const
{
    return SkinName->text();
}

void TMainForm::ApplySkin(const QString& name)
{
    SkinName->setText(name);
    ZemShowSkin();
}

QString TMainForm::ChosenFontName() const
{
    return Label1->text();
}

int TMainForm::ListFontSize() const
{
    return FontListBox1->FontSize();
}

void TMainForm::SetListFontSize(int size)
{
    FontListBox1->SetFontSize(size);
}

void TMainForm::MyColor(const QString& text)
{
    ParsedColor = skincolor::FromText(text);
}

void TMainForm::HexToTColor(const QString& text)
{
    ParsedColor = skincolor::FromHex(text);
}

QString TMainForm::SubStr(const QString& text, int from, int count) const
{
    return skincolor::SubStr(text, from, count);
}

void TMainForm::OpenSkinsFolder1Click()
{
    // The per-user skins folder, made when missing, in the desktop's file manager.
    const QString folder = skinui::UserSkinsFolder();
    if (!platform::ForceDirectories(folder))
        throw platform::EInOutError(QStringLiteral("Cannot make the skins folder %1").arg(folder));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        throw platform::EInOutError(QStringLiteral("No file manager opened the skins folder %1").arg(folder));
}

void TMainForm::InstallSkin1Click()
{
    const QString archive = QFileDialog::getOpenFileName(
        this, QStringLiteral("Install skin"), QString(),
        QStringLiteral("Skin archives (*.zip *.tar.gz *.tgz *.tar.xz *.tar.bz2 *.tar)"));
    if (!archive.isEmpty())
        InstallSkinFile(archive);
}

void TMainForm::InstallSkinFile(const QString& archive)
{
    QString error;
    const QString name = skinui::SkinInstaller::Install(
        archive,
        [](const QString& taken) {
            return platform::MessageDlgQuestion(
                QStringLiteral("A skin named \"%1\" is installed already. Replace it?\n"
                               "(No keeps both, the new one under another name.)")
                    .arg(taken));
        },
        error);
    if (name.isEmpty())
        throw platform::EInOutError(error);
    if (platform::MessageDlgQuestion(QStringLiteral("The skin \"%1\" is installed. Apply it now?").arg(name)))
        ApplySkin(name);
}
