#pragma once

#include <QString>
#include <QVariant>

class TMainForm;
namespace platform {
class TRegIniFile;
} // namespace platform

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

    // The value stored under `name` in `section`, read after `kind`; `def`
    // where there is none.
    QVariant ReadFrom(platform::TRegIniFile& reg, const QString& section) const;
    // Stores `value` under `name` in `section`, written after `kind`.
    void WriteTo(platform::TRegIniFile& reg, const QString& section, const QVariant& value) const;

    // The section of the thirteen values in the per-user store.
    static const QString& MainSection();
    // The group of the options beyond the thirteen values, in the same file.
    static const QString& OptionsSection();
};
