#pragma once

#include "Exception.h"

#include <QString>
#include <cstdint>

namespace platform {

// Raised when a profile file cannot be written.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// A profile (INI) file: "[section]" lines, "key=value" lines and ";"
// comments. Section and key names are matched without regard to case; the
// first of duplicate sections or keys wins; blanks around names and values
// are dropped, and so are quotes around a whole value. Each call reads the
// file as it is on disk now; a missing or unreadable file reads as empty.
class TIniFile {
public:
    explicit TIniFile(const QString& fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const QString& FileName() const { return m_fileName; }

    // The value's text, or `def` when the file, section or key is missing.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // The value as an integer ("0x"/"0X" and "$" mark hexadecimal); `def`
    // when it is missing, empty or not a 32-bit integer.
    int32_t ReadInteger(const QString& section, const QString& key, int32_t def) const;

    // Sets one key, creating the section or key as needed, and replaces the
    // file whole; every other line stays as it was. Raises
    // EIniFileException "Unable to write to <file>" when it cannot be stored.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int32_t value);

private:
    QString m_fileName;
};

} // namespace platform
