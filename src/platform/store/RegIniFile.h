#pragma once

#include "SettingsText.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace platform {

// The per-user settings store: the file $XDG_CONFIG_HOME/Glyphora/Glyphora.conf
// (default ~/.config/Glyphora/Glyphora.conf), one group per section and one
// key per value, matched exactly as spelt, every value a string.
//
// The file is read once, when the store is opened, and checked strictly
// (TSettingsText). A file that is not clean, cannot be read, or is no file
// at all is kept aside untouched as Glyphora.conf.bad (or .bad.2, ...: an
// earlier kept file is never replaced) and the user is told; the values that
// can be read are used; the store shows no box: Warnings() holds what the
// user is to be told. Writes collect in the store and reach the disk
// together in UpdateFile, as one atomic replacement of the file.
class TRegIniFile {
public:
    // `root` names the branch of the per-user store the sections live in; on
    // this platform there is one store per user, so every root opens the same
    // file.
    explicit TRegIniFile(const QString& root);
    ~TRegIniFile();

    TRegIniFile(const TRegIniFile&) = delete;
    TRegIniFile& operator=(const TRegIniFile&) = delete;

    // The stored text, or `def` when the section or value is missing. A value
    // that is present but not a plain string raises "Invalid data type for '<name>'".
    QString ReadString(const QString& section, const QString& name, const QString& def);
    // The stored text as an integer; `def` when missing or not an integer.
    int32_t ReadInteger(const QString& section, const QString& name, int32_t def);
    // ReadInteger with 0 or 1 as default; true when not 0.
    bool ReadBool(const QString& section, const QString& name, bool def);

    // Set the text, the decimal text, or "0"/"1"; stored at UpdateFile.
    void WriteString(const QString& section, const QString& name, const QString& value);
    void WriteInteger(const QString& section, const QString& name, int32_t value);
    void WriteBool(const QString& section, const QString& name, bool value);

    // Replaces the file at once with one holding every value: a temporary
    // file beside it, flushed to the disk, renamed over it, under the lock
    // Glyphora.conf.lock (waited for at most about a second). Temporary files
    // left by a run that was killed are removed. Raises "Failed to create key
    // <section>" when the settings folder cannot be made or written, "Failed
    // to set data for '<name>'" naming the value that could not be stored,
    // with a second line naming the file and the system's reason (a file
    // made read-only is not replaced: "Permission denied"), or saying that
    // another running copy holds the lock; the old file is then whole as it
    // was.
    void UpdateFile();

    // Keeps the file's bytes as they were read beside it, as for a file that
    // is not clean; a kept copy with the same bytes is used again. Returns
    // the kept file's name, or an empty string when there is nothing to keep
    // or it could not be kept; then the store writes nothing over the file.
    QString KeepAside();

    QString FileName() const;

    // What opening the store found wrong with the file, each a message for
    // the user, in the order found; the caller shows them. A kept file is
    // told of once per process, however often the store is opened.
    QStringList Warnings() const;

private:
    void Load();
    void MoveAside();
    QString CopyAside();
    void Report(const QString& keptName);
    std::optional<QString> Value(const QString& section, const QString& name) const;
    QString NameAt(qsizetype offset, const std::vector<std::pair<qsizetype, QString>>& lineEnds) const;

    QString m_fileName;
    QStringList m_warnings;
    QByteArray m_bytes; // the file as read
    bool m_exists = false;
    TSettingsText m_text;
    bool m_writable = true;
    bool m_dirty = false;
    QString m_firstSection;
    QString m_firstName;
};

} // namespace platform
