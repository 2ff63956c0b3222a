#pragma once

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class TUnicodeView;
namespace fontctl { class TCharMap; }
namespace widgets { class TVrGradient; }

// The character map window: the chosen font's characters in a grid, and the
// character last clicked shown large with its code.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* owner = nullptr);

    fontctl::TCharMap* CharMap1 = nullptr;
    widgets::TVrGradient* VrGradient1 = nullptr; // white-to-black background behind the others
    QLabel* Panel1 = nullptr;       // the character code display
    QLabel* Label1 = nullptr;       // the large character display
    QPushButton* Button1 = nullptr;
    // The switch between the designed view of the code page and the view
    // over all of Unicode, which is made when first chosen.
    QPushButton* CodePageButton = nullptr;
    QPushButton* UnicodeButton = nullptr;
    TUnicodeView* UnicodeView = nullptr;

    void CharMap1Click();
    void Button1Click();
    // Shows the Unicode view (true) or the designed one.
    void ShowUnicodeView(bool unicode);

    // The Unicode view's "Recent" characters, the latest first; kept here
    // until the view is first made.
    std::vector<char32_t> Recent() const;
    void SetRecent(std::vector<char32_t> recent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<char32_t> m_recent; // until the Unicode view is made
};

extern TForm2* Form2;
