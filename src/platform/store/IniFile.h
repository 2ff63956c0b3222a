#pragma once

#include <platform/core/Exception.h>

#include <QString>
#include <cstdint>

namespace platform {

// Raised when a profile file cannot be written.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// A profile (INI) file: "[section]" lines, "key=value" lines and ";"
// comments; lines end in CR LF, LF or CR. Section and key names are matched
// without regard to case; the first of duplicate sections or keys wins;
// blanks around names and values are dropped, and so are quotes around a
// whole value; keys before the first section and lines that are neither are
// passed over. The text is UTF-8 when the bytes are valid UTF-8 (after an
// optional byte order mark), else Windows-1252. The file's own name is
// matched without regard to case too (ResolveFileCase). Each call reads the
// file as it is on disk now; a missing or unreadable file (a folder, a pipe, a
// device, one over 64 MB) reads as empty, and a pipe is never waited on.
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
    // file whole and at once; every other line stays byte for byte, and new
    // lines take the file's line end. Raises EIniFileException "Unable to
    // write to <file>" when it cannot be stored: the folder is missing or
    // takes no files, the file exists but cannot be read or has no write
    // permission, or a name or the value could not be read back (line breaks,
    // an empty key, "=" in a key, "]" in a section name). The file is then
    // left as it was.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int32_t value);

private:
    QString m_fileName;
};

} // namespace platform
