#pragma once

#include <QString>
#include <QVariant>

class TMainForm;

// One value of the main window's stored settings: its name in the store,
// its kind and default, and how it goes into the window and comes out of it.
// The main window's read and write both walk one table of these
// (TMainForm::StoredSettings), and so can a window that edits them.
struct TStoredSetting {
    enum class Kind { Integer, Boolean, String };

    QString name;
    Kind kind;
    QVariant def; // an int, a bool or a QString, after `kind`
    void (*read)(TMainForm& form, const QVariant& value);
    QVariant (*write)(const TMainForm& form);
};
