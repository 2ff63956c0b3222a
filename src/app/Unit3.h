#pragma once

#include <QDialog>

// Until its own window is built, an empty dialog of its class.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* owner = nullptr);
};

extern TForm3* Form3;
