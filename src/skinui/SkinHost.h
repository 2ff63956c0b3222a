#pragma once

class QLabel;
class QLineEdit;
namespace fontctl { class TFontListBox; }

namespace skinui {

// The parts of the main window that the skin windows work on, so that they
// reach the main window without depending on it.
class TSkinHost {
public:
    // The hidden edit SkinName: the name of the skin in use.
    virtual QLineEdit* SkinNameEdit() const = 0;
    // Label1: the name of the font family chosen in the main window.
    virtual QLabel* FontNameLabel() const = 0;
    // FontListBox1: the installed-font list.
    virtual fontctl::TFontListBox* FontList() const = 0;
    // Applies the skin named in SkinName to the main window.
    virtual void ZemShowSkin() = 0;

protected:
    ~TSkinHost() = default;
};

// The main window, once it exists.
extern TSkinHost* MainSkinHost;

} // namespace skinui
