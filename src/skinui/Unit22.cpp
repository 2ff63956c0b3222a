#include "Unit22.h"

#include <platform/Application.h>

TForm22* Form22 = nullptr;

TForm22::TForm22(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Form22"));
    setWindowTitle(QStringLiteral("Skins"));
    platform::Application::RegisterForm(this);
}
