#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

// What the user chose beyond the main window's thirteen stored values: the
// font list's toggles and the comparison window's state. The main window
// keeps one, reads it from the settings file's group "Options" with the
// thirteen and stores it with them in the same write
// (TMainForm::StoredOptions); the windows that use a value take it from here
// and put changes back.
struct TOptions {
    // The comparison window's modes, as stored.
    static constexpr const char* kRows = "Rows";
    static constexpr const char* kWaterfall = "Waterfall";
    static constexpr const char* kOverlay = "Overlay";

    bool onlyCoveringFonts = false;
    bool sampleInList = false;
    QStringList compareFamilies;
    QString compareMode = QString::fromLatin1(kRows);
    int compareSize = 24;
    bool compareBold = false;
    bool compareItalic = false;
    QRect compareGeometry; // empty: the window places itself
    std::vector<char32_t> charMapRecent; // the character map's "Recent", the latest first
};
