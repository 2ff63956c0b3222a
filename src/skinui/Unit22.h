#pragma once

#include <QDialog>

// Until its own window is built, an empty dialog of its class.
class TForm22 : public QDialog {
    Q_OBJECT

public:
    explicit TForm22(QWidget* owner = nullptr);
};

extern TForm22* Form22;
