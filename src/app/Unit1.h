#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace fontctl {
class TFontListBox;
class TFontSizeComboBox;
} // namespace fontctl
namespace platform {
class TMemo;
}

// The main window: the installed fonts, the settings panel and the preview.
class TMainForm : public QWidget {
    Q_OBJECT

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
    QListWidget* ListBox1 = nullptr;
    QFrame* VrBlotter1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLineEdit* SkinName = nullptr;

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FontListBox1Click();
    void FontSizeBoxClick();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void Button1Click();
    void Button2Click();

    // Applies the skin named in SkinName.
    void ZemShowSkin();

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

    bool m_shownOnce = false;
};

// The program-wide references of the main window.
extern TMainForm* MainForm;
extern QString CurrentFontName;
