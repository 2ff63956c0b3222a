#include "Unit4.h"

#include <platform/Application.h>

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Setup"));
    platform::Application::RegisterForm(this);
}
