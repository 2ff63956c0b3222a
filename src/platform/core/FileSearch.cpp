#include "FileSearch.h"

#include "Exception.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

bool IsDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

bool Matches(const QByteArray& mask, const char* name)
{
    return mask == "*.*" || mask == "*" || fnmatch(mask.constData(), name, FNM_CASEFOLD) == 0;
}

// The attributes of one entry of an open folder, the link itself when it is one.
int Attributes(DIR* dir, const char* name)
{
    struct stat st;
    if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return faSysFile; // gone or unreadable since readdir named it
    int attr = 0;
    if (S_ISLNK(st.st_mode))
        attr |= faSymLink;
    else if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    else if (!S_ISREG(st.st_mode))
        attr |= faSysFile;
    if (name[0] == '.' && !IsDotEntry(name))
        attr |= faHidden;
    if (!(st.st_mode & S_IWUSR))
        attr |= faReadOnly;
    // A name that is not valid in the file-name encoding cannot be spelt
    // back to the same bytes, so it could be shown but never opened.
    if (QFile::encodeName(QFile::decodeName(name)) != name)
        attr |= faSysFile;
    return attr;
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

struct TFileSearch::State {
    DIR* dir = nullptr;
    QByteArray mask;
    int attr = 0;
};

TFileSearch::TFileSearch()
    : m_state(std::make_unique<State>())
{
}

TFileSearch::~TFileSearch()
{
    FindClose();
}

bool TFileSearch::FindFirst(const QString& pattern, int attr, TSearchRec& rec)
{
    FindClose();
    const qsizetype slash = pattern.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral(".") : pattern.left(slash + 1);
    m_state->mask = QFile::encodeName(pattern.mid(slash + 1));
    m_state->attr = attr;
    m_state->dir = opendir(QFile::encodeName(folder).constData());
    return m_state->dir && FindNext(rec);
}

bool TFileSearch::FindNext(TSearchRec& rec)
{
    DIR* dir = m_state->dir;
    if (!dir)
        return false;
    // Entries whose special attributes were not asked for are passed over.
    const int excluded = (faHidden | faSysFile | faDirectory) & ~m_state->attr;
    while (const dirent* entry = readdir(dir)) {
        if (!Matches(m_state->mask, entry->d_name))
            continue;
        const int attr = Attributes(dir, entry->d_name);
        if (attr & excluded)
            continue;
        rec.Name = QFile::decodeName(entry->d_name);
        rec.Attr = attr;
        return true;
    }
    return false;
}

void TFileSearch::FindClose()
{
    if (m_state->dir)
        closedir(m_state->dir);
    m_state->dir = nullptr;
}

void ChDir(const QString& path)
{
    if (chdir(QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        throw EInOutError(QStringLiteral("Cannot change the current folder to %1: %2").arg(path, ErrorText(error)));
    }
}

QString GetCurrentDir()
{
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            throw EInOutError(QStringLiteral("Cannot read the current folder: %1").arg(ErrorText(errno)));
        buffer.resize(buffer.size() * 2);
    }
    return QFile::decodeName(buffer.data());
}

} // namespace platform
