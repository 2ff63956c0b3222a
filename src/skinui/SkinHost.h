#pragma once

#include <QString>

namespace skinui {

// What the settings window and the skin browser need of the main window, as
// values: each is handed the main window's host when it is made, and never
// sees the main window's parts.
class TSkinHost {
public:
    // The name of the skin in use.
    virtual QString SkinInUse() const = 0;
    // Makes `name` the skin in use and applies it to the main window; raises
    // when it cannot be applied.
    virtual void ApplySkin(const QString& name) = 0;
    // The name of the font family chosen in the main window.
    virtual QString ChosenFontName() const = 0;
    // The font size of the main window's font list.
    virtual int ListFontSize() const = 0;
    virtual void SetListFontSize(int size) = 0;

protected:
    ~TSkinHost() = default;
};

} // namespace skinui
