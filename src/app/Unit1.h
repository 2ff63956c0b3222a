#pragma once

#include "Options.h"

#include <platform/graphics/Colors.h>
#include <skin/ShapeFormUnit.h>
#include <skinui/SkinHost.h>

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QStringListModel;
class QMenu;
class QPushButton;
class QTimer;

namespace fontctl {
class TFontListBox;
class TFontSizeComboBox;
} // namespace fontctl
namespace platform {
class TCoolTrayIcon;
class TMemo;
} // namespace platform
namespace widgets {
class TFocusRing;
class TKTop;
class TNoTaskIcon;
} // namespace widgets
class TFontDetailsForm;
class TRirudovShapeButton;
struct TStoredSetting;
class TCompareForm;

// The main window: the installed fonts, the settings panel and the preview,
// in a shaped frame of its skin with its own title buttons, menu and tray icon.
// Its members are grouped by the source file that defines them.
class TMainForm : public TRirudovShapeForm, public skinui::TSkinHost {
    Q_OBJECT

    // ---- Unit1.cpp: the parts, the font list, the size box, the style boxes and the preview.
public:
    explicit TMainForm(QWidget* owner = nullptr);

    // Parts, in the order of their declaration.
    fontctl::TFontListBox* FontListBox1 = nullptr;
    platform::TMemo* Memo1 = nullptr;
    QFrame* Panel1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    fontctl::TFontSizeComboBox* FontSizeBox = nullptr;
    QListView* ListBox1 = nullptr;
    QStringListModel* Mirror = nullptr; // ListBox1's entries
    QFrame* VrBlotter1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLineEdit* SkinName = nullptr;

    void FormCreate();
    void FontListBox1Click();
    void FontSizeBoxClick();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void Button1Click();
    void Button2Click(); // also the menu's "Character Map"

    // The installed family that shows the font `name`: its own, or the one
    // the font system substitutes for it; `name` when there is none.
    static QString ShownFamily(const QString& name);

    // Preview zoom: one step up or down through the size box's sizes, or
    // back to the size chosen last (step 0); the size box follows.
    void ZoomPreview(int step);

    // The font list's two toggles of the popup menu.
    void SetOnlyCoveringFonts(bool on);
    void SetSampleInList(bool on);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateParts();
    void SetTabOrder();
    void FitCaptions();
    void SetPreviewStyle();
    void SetPreviewSize(int points);
    void SelectPreviewSize();
    void SetCharMapFont();
    // The list's narrowing and samples follow the preview's text.
    void SampleChanged();
    void FollowFontsChange();
    void PlaceOnScreens();

    int m_chosenSize = 10;           // the size Ctrl+0 returns to
    QTimer* m_samplePause = nullptr; // the list follows the typed sample after it
    bool m_shownOnce = false;
    bool m_reading = false;      // the first showing's settings read is running
    bool m_closeWaiting = false; // a close came during it

    // ---- Unit1Frame.cpp: the title buttons, the popup menu, the tray icon and the taskbar.
public:
    QMenu* PopupMenu1 = nullptr;
    QAction* StayonTop1 = nullptr;
    QAction* Browseskins1 = nullptr;
    QAction* OpenSkinsFolder1 = nullptr;
    QAction* InstallSkin1 = nullptr;
    QAction* N2 = nullptr;
    QAction* CharacterMap1 = nullptr;
    QAction* FontDetails1 = nullptr;
    QAction* InstallFonts1 = nullptr;
    QAction* RemoveFont1 = nullptr;
    QAction* InstallOpened1 = nullptr; // shown while a font file that is not installed is shown
    QAction* Setup1 = nullptr;
    QAction* N3 = nullptr;
    QAction* OnlyCovering1 = nullptr;
    QAction* SampleInList1 = nullptr;
    QAction* CompareFonts1 = nullptr;
    QAction* AddToComparison1 = nullptr;
    QAction* ExportSampleSheet1 = nullptr;
    QAction* N1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Minimize1 = nullptr;
    QAction* Exit1 = nullptr;
    platform::TCoolTrayIcon* CoolTrayIcon1 = nullptr;
    TCompareForm* CompareForm1 = nullptr; // made at its first opening or first family added
    widgets::TKTop* KTop1 = nullptr;
    widgets::TNoTaskIcon* NoTaskIcon1 = nullptr;
    widgets::TFocusRing* FocusRing1 = nullptr;
    TRirudovShapeButton* MenuButton = nullptr;
    TRirudovShapeButton* MinimizeButton = nullptr;
    TRirudovShapeButton* ExitButton = nullptr;

    void MenuButtonClick();
    void MinimizeButtonClick();
    void ExitButtonClick();
    void StayonTop1Click();
    void Browseskins1Click();
    void FontDetails1Click();
    void Setup1Click();
    void About1Click();
    void OnlyCovering1Click();
    void SampleInList1Click();
    void CompareFonts1Click();
    void AddToComparison1Click();
    void ExportSampleSheet1Click();
    void Exit1Click();
    void CoolTrayIcon1DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateFrame();
    // The comparison window, made when first needed, in the list's colours.
    TCompareForm* Comparison();

    TFontDetailsForm* m_details = nullptr; // made at its first opening

    // ---- Unit1Skin.cpp: skin application, the skin windows' values and the colour parser.
public:
    void OpenSkinsFolder1Click();
    void InstallSkin1Click();
    // Installs a skin archive into the per-user folder and offers to apply it;
    // a failure is one error box naming the file and the reason.
    void InstallSkinFile(const QString& archive);

    // Skin application: puts the skin named in SkinName onto the window.
    void ZemShowSkin();

    // The values the skin windows work with: SkinName's text, the family in
    // Label1, the font list's size.
    QString SkinInUse() const override;
    void ApplySkin(const QString& name) override;
    QString ChosenFontName() const override;
    int ListFontSize() const override;
    void SetListFontSize(int size) override;

    // Colour text "r,g,b" (decimal, red first) to ParsedColor, which a
    // failed parse leaves (skincolor::FromText).
    void MyColor(const QString& text);
    // Six hexadecimal digits, two each for red, green and blue, to
    // ParsedColor (skincolor::FromHex).
    void HexToTColor(const QString& text);
    // `count` characters from the 1-based position `from` (count < 1: the
    // rest; skincolor::SubStr).
    QString SubStr(const QString& text, int from, int count) const;

    // The colour MyColor and HexToTColor leave; red in the low byte.
    platform::TColor ParsedColor = 0;

private:
    // The skin the window wears: the last one applied whole; none before
    // the first, when a skin that fails keeps the stored name.
    std::optional<QString> m_wornSkin;

    // ---- Unit1Settings.cpp: the thirteen stored values, read at the first showing, stored at the close.
public:
    void FormShow();
    void FormClose();

    // The stored settings in the order they are read; the close stores them
    // from the same table.
    static const std::array<TStoredSetting, 13>& StoredSettings();
    // The sample text of a first run and of "Reset to default".
    static QString DefaultText();

    // ---- Unit1Options.cpp: the options beyond the thirteen values.
public:
    // Stored in their own group (TStoredSetting::OptionsSection) of the same
    // file, read after the thirteen values and written with them.
    TOptions Options;
    static const std::vector<TStoredSetting>& StoredOptions();

    // ---- Unit1Fonts.cpp: font files shown without installing, installed and removed.
public:
    void InstallFonts1Click();
    void RemoveFont1Click();
    void InstallOpened1Click();
    // Checks and installs files and font archives into the user's font
    // folder, then reports what it did.
    void InstallFontFiles(const QStringList& paths);
    // Shows a font file without installing it (for this run only): in the
    // preview, the title (marked "not installed") and the character map.
    // Raises the error box's exception when it is no font the engine reads.
    void OpenFontFile(const QString& path);
    // Tests choose the files instead of the file dialog.
    std::function<QStringList()> FontFileChooser;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QStringList ChooseFontFiles();
    void EndOpenedFile();
    bool FileDragFilter(QEvent* event);

    QString m_openedFile;    // the font file shown without installing it
    QByteArray m_openedData; // its bytes, as checked
};

// The program-wide references of the main window.
extern TMainForm* MainForm;
extern QString CurrentFontName;
