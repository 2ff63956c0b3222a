// The main window's skin application: the skin folder onto the shaped form,
// then the places and colours of the ordinary controls from coord.ini.
#include "Unit1.h"

#include <fontctl/FontListBox.h>
#include <fontctl/SVFontCombos.h>
#include <platform/Application.h>
#include <platform/Convert.h>
#include <platform/IniFile.h>
#include <platform/Memo.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using platform::Application;

namespace {

void setColor(QWidget* w, QPalette::ColorRole role, platform::TColor color)
{
    QPalette pal = w->palette();
    pal.setColor(role, platform::toQColor(color));
    w->setPalette(pal);
}

// A drop-down list box shows its chosen entry on a button face, and its list
// in the text roles: both take the colour.
void setSizeBoxColor(QWidget* box, bool background, platform::TColor color)
{
    setColor(box, background ? QPalette::Base : QPalette::Text, color);
    setColor(box, background ? QPalette::Button : QPalette::ButtonText, color);
}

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
    // 3. The sixteen values, each applied as it is read.
    FontListBox1->move(integer("FontList", "Left", 5), FontListBox1->y());
    FontListBox1->move(FontListBox1->x(), integer("FontList", "Top", 5));
    FontListBox1->resize(integer("FontList", "Width", 100), FontListBox1->height());
    FontListBox1->resize(FontListBox1->width(), integer("FontList", "Height", 100));
    setColor(FontListBox1, QPalette::Base, colour("FontList", "BackColor", "255,255,255"));
    setColor(FontListBox1, QPalette::Text, colour("FontList", "TextColor", "0,0,0"));

    Panel1->move(integer("SettingForFont", "Left", 110), Panel1->y());
    Panel1->move(Panel1->x(), integer("SettingForFont", "Top", 5));
    const platform::TColor panelBack = colour("SettingForFont", "BackColor", "128,128,128");
    setColor(Panel1, QPalette::Window, panelBack);
    setColor(VrBlotter1, QPalette::Window, panelBack);
    setSizeBoxColor(FontSizeBox, false, panelBack);
    const platform::TColor panelText = colour("SettingForFont", "TextColor", "255,255,255");
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        setColor(w, QPalette::WindowText, panelText);
    setSizeBoxColor(FontSizeBox, true, panelText);

    Memo1->move(integer("MemoText", "Left", 110), Memo1->y());
    Memo1->move(Memo1->x(), integer("MemoText", "Top", 110));
    Memo1->resize(integer("MemoText", "Width", 100), Memo1->height());
    Memo1->resize(Memo1->width(), integer("MemoText", "Height", 100));
    setColor(Memo1, QPalette::Base, colour("MemoText", "BackColor", "255,255,255"));
    setColor(Memo1, QPalette::Text, colour("MemoText", "TextColor", "0,0,0"));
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
