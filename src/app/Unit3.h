#pragma once

#include <QDialog>

class QFrame;
class QLabel;
namespace widgets {
class TShellLink;
class TVrGradient;
}

// The about window: the program's name, version and purpose, a line naming
// its maker and two link labels, over a white-to-black gradient. Everything
// in it is laid out here; it has no event handlers of its own.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* owner = nullptr);

    QFrame* bvlFrame = nullptr;
    QLabel* imgIcon = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lblPurpose = nullptr;
    QLabel* lblAuthor = nullptr;
    widgets::TShellLink* ShellLink1 = nullptr;
    widgets::TShellLink* ShellLink2 = nullptr;
    widgets::TVrGradient* VrGradient1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitCaptions();
};

extern TForm3* Form3;
