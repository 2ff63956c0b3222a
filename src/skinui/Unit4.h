#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
namespace fontctl { class TFontSizeComboBox; }
namespace widgets { class TShellLink; }
namespace skinui {
class TSkinHost;
class TStrings;
} // namespace skinui

// The settings window: the skin of the main window picked from the installed
// skins and applied at once, the skin author's name, e-mail and web page, and
// the font size of the main window's font list. There is no OK or Cancel:
// every choice takes effect when it is made.
class TForm4 : public QDialog {
    Q_OBJECT

public:
    // `host`: the main window, which outlives the settings window.
    explicit TForm4(skinui::TSkinHost& host, QWidget* owner = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    widgets::TShellLink* ShellLink1 = nullptr;
    widgets::TShellLink* ShellLink2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label6 = nullptr;
    fontctl::TFontSizeComboBox* FontSizeComboBox1 = nullptr;

    // The defaults of the author details of a skin that names none.
    static const QString DefaultArtist;
    static const QString DefaultEmail;
    static const QString DefaultWeb;

    void FormShow();
    void ComboBox1Click();
    void FontSizeComboBox1Click();
    void GetSkinDetails();

protected:
    // The show work runs once per opening: the window manager showing the
    // window again after a minimise is no new opening.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Shows a value in a label of a fixed width, whatever the value holds.
    static void SetCaption(QLabel* label, const QString& value);

    skinui::TSkinHost& m_host;
    bool m_open = false; // shown and not closed since
};

extern TForm4* Form4;
