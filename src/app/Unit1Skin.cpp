// The main window's skin application: the skin folder onto the shaped form,
// then the places and colours of the ordinary controls from coord.ini.
#include "Unit1.h"

#include <fontctl/FontListBox.h>
#include <fontctl/SVFontCombos.h>
#include <platform/Application.h>
#include <platform/Convert.h>
#include <platform/IniFile.h>
#include <platform/Memo.h>
#include <skin/RirudovShapeControl.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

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
    const QString skinFolder = Application::ProgramFolder() + QStringLiteral("Skins/") + SkinName->text();
    // 1.
    LoadSkin(skinFolder);
    // 2.
    platform::TIniFile ini(Application::ProgramFolder() + QStringLiteral("Skins/") + SkinName->text()
                           + QStringLiteral("/coord.ini"));
    const auto integer = [&ini](const char* section, const char* key, int def) {
        return ini.ReadInteger(QLatin1String(section), QLatin1String(key), def);
    };
    const auto colour = [&ini, this](const char* section, const char* key, const char* def) {
        MyColor(ini.ReadString(QLatin1String(section), QLatin1String(key), QLatin1String(def)));
        return ParsedColor;
    };
    // Places from a downloaded skin are kept within what a window can hold.
    const auto left = [&](QWidget* w, const char* section, int def) {
        w->move(SkinPosition(integer(section, "Left", def)), w->y());
    };
    const auto top = [&](QWidget* w, const char* section, int def) {
        w->move(w->x(), SkinPosition(integer(section, "Top", def)));
    };
    // The font list and the preview: a place, a size and two colours.
    const auto box = [&](QWidget* w, const char* section, const QRect& def) {
        left(w, section, def.left());
        top(w, section, def.top());
        w->resize(SkinSize(integer(section, "Width", def.width())), w->height());
        w->resize(w->width(), SkinSize(integer(section, "Height", def.height())));
        setColor(w, {QPalette::Base}, colour(section, "BackColor", "255,255,255"));
        setColor(w, {QPalette::Text}, colour(section, "TextColor", "0,0,0"));
    };
    // 3. The sixteen values, each applied as it is read.
    box(FontListBox1, "FontList", QRect(5, 5, 100, 100));

    left(Panel1, "SettingForFont", 110);
    top(Panel1, "SettingForFont", 5);
    const platform::TColor panelBack = colour("SettingForFont", "BackColor", "128,128,128");
    setColor(Panel1, {QPalette::Window}, panelBack);
    setColor(VrBlotter1, {QPalette::Window}, panelBack);
    setColor(FontSizeBox, kBoxText, panelBack);
    const platform::TColor panelText = colour("SettingForFont", "TextColor", "255,255,255");
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        setColor(w, {QPalette::WindowText}, panelText);
    setColor(FontSizeBox, kBoxBack, panelText);

    box(Memo1, "MemoText", QRect(110, 110, 100, 100));
    // 4. The file closes with `ini`.
    // 5. The selection back on the current font, without the click handler.
    const QList<QListWidgetItem*> found = ListBox1->findItems(CurrentFontName, Qt::MatchFixedString);
    FontListBox1->SetItemIndex(found.isEmpty() ? -1 : ListBox1->row(found.front()));
}

void TMainForm::MyColor(const QString& text)
{
    // 1.
    QString piece;
    int commas = 0;
    int red = 0;
    int green = 0;
    // 2.
    for (const QChar c : text) {
        if (c != u',') {
            piece += c;
            continue;
        }
        ++commas;
        if (commas == 1)
            red = platform::StrToInt(piece);
        else
            green = platform::StrToInt(piece);
        piece.clear();
    }
    // 3.
    const int blue = platform::StrToInt(piece);
    // 4. At least two digits each; a negative value shows its 32-bit form.
    const auto hex = [](int v) { return platform::IntToHex(static_cast<uint32_t>(v), 2); };
    // 5.
    HexToTColor(hex(red) + hex(green) + hex(blue));
}

void TMainForm::HexToTColor(const QString& text)
{
    // 1.
    const int blue = platform::StrToInt(QLatin1Char('$') + SubStr(text, 5, 2));
    const int green = platform::StrToInt(QLatin1Char('$') + SubStr(text, 3, 2));
    const int red = platform::StrToInt(QLatin1Char('$') + SubStr(text, 1, 2));
    // 2.
    ParsedColor = red + 256 * green + 65536 * blue;
}

QString TMainForm::SubStr(const QString& text, int from, int count) const
{
    // 1.
    QString result;
    // 2.
    if (from >= 1 && text.size() >= from) {
        if (count < 1)
            count = int(text.size());
        result = text.mid(from - 1, count);
    }
    return result;
}
