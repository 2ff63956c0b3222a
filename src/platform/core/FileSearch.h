#pragma once

#include <QString>

#include <memory>

namespace platform {

// Attribute bits of a found entry. A symbolic link always carries faSymLink,
// so code that enters only plain folders never follows one.
enum : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x3F,
    faSymLink = 0x400,
};

struct TSearchRec {
    QString Name;
    int Attr = 0;
};

// A search of one folder's entries matching a mask, in the order the file
// system returns them ("." and ".." included). Attributes: faDirectory for a
// folder, faHidden for a name starting with ".", faReadOnly without the
// owner's write bit, faSymLink for a link (never followed), faSysFile for
// anything else that is no plain file or folder, or whose name cannot be
// spelt back to its bytes.
class TFileSearch {
public:
    TFileSearch();
    TFileSearch(const TFileSearch&) = delete;
    TFileSearch& operator=(const TFileSearch&) = delete;
    ~TFileSearch();

    // `pattern` is a folder, "/" and a mask ("*" and "?" wildcards, matched
    // without regard to case; "*.*" matches every name). Entries with a
    // hidden, system or folder attribute outside `attr` are passed over.
    // False when the folder cannot be read or holds no match.
    bool FindFirst(const QString& pattern, int attr, TSearchRec& rec);
    bool FindNext(TSearchRec& rec);
    void FindClose();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Changes the process's current folder; EInOutError when it cannot.
void ChDir(const QString& path);
// The process's current folder; EInOutError when it cannot be read.
QString GetCurrentDir();

} // namespace platform
