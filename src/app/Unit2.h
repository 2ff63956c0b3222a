#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
namespace fontctl { class TCharMap; }

// The character map window. (Placeholder until the window is built.)
class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* owner = nullptr);

    fontctl::TCharMap* CharMap1 = nullptr;
    QLabel* Panel1 = nullptr; // the character code display
    QLabel* Label1 = nullptr; // the large character display
    QPushButton* Button1 = nullptr;

    void CharMap1Click();
    void Button1Click();
};

extern TForm2* Form2;
