#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QListWidget;
class TRirudovShapeImage;
namespace skinui {
class TSkinHost;
class TStrings;
} // namespace skinui
namespace widgets {
class TVrGradient;
class TVrShadowButton;
} // namespace widgets

// The skin browser: the installed skins in a sorted list, the outline of the
// selected one as a preview, and "Change skin" to put it on the main window.
class TForm22 : public QDialog {
    Q_OBJECT

public:
    // `host`: the main window, which outlives the skin browser.
    explicit TForm22(skinui::TSkinHost& host, QWidget* owner = nullptr);

    // Parts, in the order of their declaration.
    widgets::TVrGradient* VrGradient1 = nullptr;
    widgets::TVrShadowButton* VrShadowButton1 = nullptr;
    widgets::TVrShadowButton* VrShadowButton2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QFrame* Panel1 = nullptr;
    TRirudovShapeImage* MySpot = nullptr;
    // Said on the preview panel when no skin is listed.
    QLabel* NoSkinsLabel = nullptr;

    // Handlers.
    void FormShow();
    void ListBox1Click();
    void VrShadowButton1Click();
    void VrShadowButton2Click();

protected:
    // The show work runs once per opening: the window manager showing the
    // window again after a minimise is no new opening.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowPreview(const QString& skin);
    void SelectRow(int row);
    QString SkinsFolder() const;

    skinui::TSkinHost& m_host;
    bool m_open = false; // shown and not closed since
};

extern TForm22* Form22;
