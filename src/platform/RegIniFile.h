#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

class QSettings;

namespace platform {

// The per-user settings store: the file $XDG_CONFIG_HOME/Glyphora/Glyphora.conf
// (default ~/.config/Glyphora/Glyphora.conf), one group per section and one
// key per value, matched exactly as spelt. Every value is written as a string
// and each write reaches the disk before the call returns, through QSettings'
// own atomic replace of the file. A file that cannot be read or parsed is
// moved aside as Glyphora.conf.bad before anything is written, and the user is
// told once when the store is opened.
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

    // Store the text, the decimal text, or "0"/"1". Raise "Failed to create
    // key <section>" when the settings folder cannot be made or written, and
    // "Failed to set data for '<name>'" when the file cannot be stored.
    void WriteString(const QString& section, const QString& name, const QString& value);
    void WriteInteger(const QString& section, const QString& name, int32_t value);
    void WriteBool(const QString& section, const QString& name, bool value);

    QString FileName() const;

private:
    void KeepUnreadableFile();
    QVariant Value(const QString& section, const QString& name) const;
    void CreateSection(const QString& section);

    QString m_fileName;
    std::unique_ptr<QSettings> m_settings;
    bool m_writable = true;
};

} // namespace platform
