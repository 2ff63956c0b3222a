#include "Unit2.h"

#include <fontctl/CharMap.h>
#include <platform/Application.h>

#include <QLabel>
#include <QPushButton>

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Characters Map"));
    resize(493, 258);
    CharMap1 = new fontctl::TCharMap(this);
    CharMap1->setObjectName(QStringLiteral("CharMap1"));
    CharMap1->setGeometry(8, 8, 377, 241);
    Label1 = new QLabel(QStringLiteral("A"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(391, 8, 97, 106);
    Panel1 = new QLabel(QStringLiteral("32"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(403, 119, 74, 30);
    Button1 = new QPushButton(QStringLiteral("Close"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(397, 226, 85, 22);
    connect(Button1, &QPushButton::clicked, this, platform::Application::Guarded([this] { Button1Click(); }));
    platform::Application::RegisterForm(this);
}

void TForm2::CharMap1Click() {}

void TForm2::Button1Click()
{
    close();
}
