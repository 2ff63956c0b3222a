#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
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

    void CharMap1Click();
    void Button1Click();
};

extern TForm2* Form2;
