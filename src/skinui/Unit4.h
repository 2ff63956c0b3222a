#pragma once

#include <QDialog>

// Until its own window is built, an empty dialog of its class.
class TForm4 : public QDialog {
    Q_OBJECT

public:
    explicit TForm4(QWidget* owner = nullptr);
};

extern TForm4* Form4;
