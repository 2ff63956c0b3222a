#include "Unit3.h"

#include <platform/Application.h>

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("About"));
    platform::Application::RegisterForm(this);
}
