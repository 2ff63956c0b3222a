#pragma once

#include "../Unit1.h"
#include "../Unit2.h"
#include "../Unit3.h"

#include <platform/core/Application.h>
#include <skinui/Unit22.h>
#include <skinui/Unit4.h>

#include <initializer_list>

namespace testsupport {

// The program's five windows, created in start-up order, as if they ran
// from the built program file, beside the bundled skins.
inline void CreateWindows()
{
    platform::Application::SetExeNameForTest(QStringLiteral(GLYPHORA_PROGRAM));
    MainForm = new TMainForm;
    Form2 = new TForm2;
    Form4 = new TForm4(*MainForm);
    Form3 = new TForm3;
    Form22 = new TForm22(*MainForm);
}

inline void DestroyWindows()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Form22, Form3, Form4, Form2, MainForm})
        delete w;
    MainForm = nullptr;
    Form2 = nullptr;
    Form4 = nullptr;
    Form3 = nullptr;
    Form22 = nullptr;
}

} // namespace testsupport
