#pragma once

#include <fontctl/FontListBox.h>
#include <platform/fonts/Fonts.h>

#include <QTest>

#include <memory>

namespace testsupport {

// The font list as the main window holds it: "MS Sans Serif" 12 pt, each
// entry in its own face, 245 × 283, shown (null when it never showed).
inline std::unique_ptr<fontctl::TFontListBox> ShownFontList()
{
    auto box = std::make_unique<fontctl::TFontListBox>();
    platform::SetFontName(box.get(), "MS Sans Serif");
    box->SetFontSize(12);
    box->SetUseItemFont(true);
    box->resize(245, 283);
    box->show();
    box->activateWindow();
    if (!QTest::qWaitForWindowExposed(box.get()))
        return nullptr;
    return box;
}

} // namespace testsupport
