// The main window's stored settings: one table of the thirteen values, read
// when the window is first shown and stored when it closes.
#include "StoredSetting.h"
#include "Unit1.h"
#include "Unit2.h"

#include <fontctl/CharMap.h>
#include <fontctl/FontListBox.h>
#include <fontctl/SVFontCombos.h>
#include <platform/core/Application.h>
#include <platform/core/Exception.h>
#include <platform/fonts/Fonts.h>
#include <platform/desktop/Memo.h>
#include <platform/store/RegIniFile.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

using platform::Application;
using Kind = TStoredSetting::Kind;

namespace {

// What opening the store found wrong with its file, in error boxes.
void showWarnings(const platform::TRegIniFile& reg)
{
    for (const QString& warning : reg.Warnings())
        Application::ShowException(std::make_exception_ptr(platform::Exception(warning)));
}

// A value that cannot be read or shown is reported, with where the file was
// kept before anything is written over it.
void reportUnreadValue(platform::TRegIniFile& reg, const platform::Exception& error)
{
    const QString kept = reg.KeepAside();
    const QString where = kept.isEmpty() ? QStringLiteral("The settings file could not be kept aside, so the "
                                                          "settings will not be stored")
                                         : QStringLiteral("The settings file as it was is kept as %1").arg(kept);
    Application::ShowException(std::make_exception_ptr(platform::Exception(error.message() + u'\n' + where)));
}

} // namespace

QString TMainForm::DefaultText()
{
    return QStringLiteral("Glyphora\r\n\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n1234567890");
}

const std::array<TStoredSetting, 13>& TMainForm::StoredSettings()
{
    using F = TMainForm;
    static const std::array<TStoredSetting, 13> table = {{
        {QStringLiteral("MainLeft"), Kind::Integer, 20,
         [](F& f, const QVariant& v) { f.move(v.toInt(), f.y()); }, [](const F& f) { return QVariant(f.x()); }},
        {QStringLiteral("MainTop"), Kind::Integer, 20,
         [](F& f, const QVariant& v) { f.move(f.x(), v.toInt()); }, [](const F& f) { return QVariant(f.y()); }},
        {QStringLiteral("FontName"), Kind::String, QStringLiteral("Arial"),
         [](F&, const QVariant& v) { CurrentFontName = v.toString(); },
         [](const F& f) { return QVariant(platform::FontName(f.Memo1)); }},
        {QStringLiteral("FontSize"), Kind::Integer, 10, [](F& f, const QVariant& v) { f.SetPreviewSize(v.toInt()); },
         [](const F& f) { return QVariant(f.Memo1->font().pointSize()); }},
        {QStringLiteral("MemoText"), Kind::String, DefaultText(),
         [](F& f, const QVariant& v) { f.Memo1->SetText(v.toString()); },
         [](const F& f) { return QVariant(f.Memo1->Text()); }},
        {QStringLiteral("FontBold"), Kind::Boolean, false,
         [](F& f, const QVariant& v) { f.CheckBox1->setChecked(v.toBool()); },
         [](const F& f) { return QVariant(f.CheckBox1->isChecked()); }},
        {QStringLiteral("FontItalic"), Kind::Boolean, false,
         [](F& f, const QVariant& v) { f.CheckBox2->setChecked(v.toBool()); },
         [](const F& f) { return QVariant(f.CheckBox2->isChecked()); }},
        {QStringLiteral("FontUnderline"), Kind::Boolean, false,
         [](F& f, const QVariant& v) { f.CheckBox3->setChecked(v.toBool()); },
         [](const F& f) { return QVariant(f.CheckBox3->isChecked()); }},
        {QStringLiteral("FontStrikeOut"), Kind::Boolean, false,
         [](F& f, const QVariant& v) { f.CheckBox4->setChecked(v.toBool()); },
         [](const F& f) { return QVariant(f.CheckBox4->isChecked()); }},
        {QStringLiteral("MapLeft"), Kind::Integer, 100,
         [](F&, const QVariant& v) { Form2->move(v.toInt(), Form2->y()); },
         [](const F&) { return QVariant(Form2->x()); }},
        {QStringLiteral("MapTop"), Kind::Integer, 100,
         [](F&, const QVariant& v) { Form2->move(Form2->x(), v.toInt()); },
         [](const F&) { return QVariant(Form2->y()); }},
        {QStringLiteral("Skin"), Kind::String, QStringLiteral("Roviz"),
         [](F& f, const QVariant& v) { f.SkinName->setText(v.toString()); },
         [](const F& f) { return QVariant(f.SkinName->text()); }},
        {QStringLiteral("ListFontSize"), Kind::Integer, 10,
         [](F& f, const QVariant& v) { f.FontListBox1->SetFontSize(v.toInt()); },
         [](const F& f) { return QVariant(f.FontListBox1->FontSize()); }},
    }};
    return table;
}

void TMainForm::FormShow()
{
    // The preview takes its font once, whichever step the read ends at.
    Memo1->BeginUpdate();
    const auto endUpdate = qScopeGuard([this] {
        Memo1->EndUpdate();
        if (!m_shownOnce)
            Memo1->EndUpdate(); // the one begun at creation
        m_shownOnce = true;
    });
    {
        // Open the store.
        platform::TRegIniFile reg(QStringLiteral("Software"));
        showWarnings(reg);
        // Read each value into the window, in the table's order. A value that
        // cannot be read or shown is reported and its default taken, so the
        // others are still read and nothing of the file is lost.
        const auto readAll = [&](const QString& section, const auto& table) {
            for (const TStoredSetting& s : table) {
                try {
                    s.read(*this, s.ReadFrom(reg, section));
                } catch (const platform::Exception& e) {
                    reportUnreadValue(reg, e);
                    s.read(*this, s.def);
                }
            }
        };
        readAll(TStoredSetting::MainSection(), StoredSettings());
        // Then the options of their own group, read the same way.
        readAll(TStoredSetting::OptionsSection(), StoredOptions());
        // The store closes here.
    }
    // The title label and the preview take the stored font; the title, the
    // list and the character map name the installed family that shows it,
    // while the preview keeps the stored name for the next close.
    const QString stored = CurrentFontName;
    CurrentFontName = ShownFamily(stored);
    Label1->setText(CurrentFontName);
    platform::SetFontName(Memo1, stored);
    // So does the character map window.
    SetCharMapFont();
    // The size box lists the font's sizes and shows the preview's.
    FontSizeBox->SetFontName(CurrentFontName);
    SelectPreviewSize();
    // Apply the skin.
    ZemShowSkin();
}

void TMainForm::FormClose()
{
    platform::TRegIniFile reg(QStringLiteral("Software"));
    showWarnings(reg);
    for (const TStoredSetting& s : StoredSettings())
        s.WriteTo(reg, TStoredSetting::MainSection(), s.write(*this));
    for (const TStoredSetting& s : StoredOptions())
        s.WriteTo(reg, TStoredSetting::OptionsSection(), s.write(*this));
    // All thirteen and the options reach the file in one replacement.
    reg.UpdateFile();
}
