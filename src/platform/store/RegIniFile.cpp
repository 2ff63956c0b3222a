#include "RegIniFile.h"

#include <platform/core/Convert.h>
#include <platform/core/Exception.h>
#include "FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kName = QStringLiteral("Glyphora");
// How long a close may wait for another copy's write to finish.
constexpr int kLockWaitMs = 1000;

// $XDG_CONFIG_HOME/Glyphora/Glyphora.conf; a relative XDG_CONFIG_HOME is
// ignored, as the base directory rules ask.
QString settingsFileName()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + u'/' + kName + u'/' + kName + QStringLiteral(".conf");
}

QString keepName(const QString& fileName, int n)
{
    return fileName + QStringLiteral(".bad") + (n == 1 ? QString() : u'.' + QString::number(n));
}

bool taken(const QString& name)
{
    struct stat st {};
    return lstat(QFile::encodeName(name).constData(), &st) == 0 || errno != ENOENT;
}

// Writes all of `data`; `written` tells how far it got.
bool writeAll(int fd, const QByteArray& data, qsizetype& written)
{
    written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// A new file beside `target` named "<target>.tmp-XXXXXX"; -1 when none can
// be made.
int makeTemporary(const QString& target, QByteArray& name)
{
    name = QFile::encodeName(target) + ".tmp-XXXXXX";
    return mkostemp(name.data(), O_CLOEXEC);
}

// A temporary file of ours, or of the earlier writer, which named them
// "<target>.XXXXXX" with six random letters and digits. Those are taken only
// when they mix digits, capitals and small letters, as a random name almost
// always does and a name a user gives a copy ("backup") does not.
bool isTemporaryName(const QByteArray& entry, const QByteArray& base)
{
    if (!entry.startsWith(base + '.'))
        return false;
    const QByteArray rest = entry.mid(base.size() + 1);
    const bool ours = rest.startsWith("tmp-") && rest.size() == 10;
    const QByteArray random = ours ? rest.mid(4) : rest;
    if (random.size() != 6 || !std::all_of(random.begin(), random.end(), [](char c) { return std::isalnum(uchar(c)); }))
        return false;
    if (ours)
        return true;
    const auto any = [&](int (*test)(int)) {
        return std::any_of(random.begin(), random.end(), [test](char c) { return test(uchar(c)) != 0; });
    };
    return any(isdigit) && any(isupper) && any(islower);
}

// Temporary files that a killed write left beside `target`. Called under the
// lock, so no other copy is writing one now.
void removeStaleTemporaries(const QString& target)
{
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray base = QFile::encodeName(info.fileName());
    DIR* dir = opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryName(name, base))
            continue;
        struct stat st {};
        const QByteArray path = folder + '/' + name;
        if (lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.constData());
    }
    closedir(dir);
}

void syncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
}

// The file a settings file that is a symbolic link names: that file is
// replaced in its own folder, and the link stays.
QString linkTarget(const QString& fileName)
{
    QString path = fileName;
    for (int depth = 0; depth < 16 && QFileInfo(path).isSymLink(); ++depth)
        path = QFileInfo(path).symLinkTarget();
    return path;
}

// Kept files already reported by this process: a store opened again on the
// same broken file, as the close does, tells nothing new.
QSet<QString>& reportedKeeps()
{
    static QSet<QString> names;
    return names;
}

// Files whose contents could not be kept aside: nothing is written over
// them for the rest of the run, by any store.
QSet<QString>& unkeptFiles()
{
    static QSet<QString> names;
    return names;
}

} // namespace

TRegIniFile::TRegIniFile(const QString& root)
    : m_fileName(settingsFileName())
{
    Q_UNUSED(root);
    if (unkeptFiles().contains(m_fileName)) {
        m_writable = false; // told already
        return;
    }
    Load();
}

TRegIniFile::~TRegIniFile() = default;

void TRegIniFile::Load()
{
    struct stat st {};
    if (stat(QFile::encodeName(m_fileName).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return; // a first run, or a link to nothing: every value is missing
    QFile file(m_fileName);
    if (!S_ISREG(st.st_mode) || !file.open(QIODevice::ReadOnly)) {
        MoveAside();
        return;
    }
    m_bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_bytes.clear();
        MoveAside();
        return;
    }
    m_exists = true;
    m_text = TSettingsText::Parse(m_bytes);
    if (!m_text.Clean())
        Report(CopyAside());
}

// What cannot be read as a file (a folder in its place, no permission to
// read) is renamed aside whole.
void TRegIniFile::MoveAside()
{
    for (int n = 1; n < 10000; ++n) {
        const QString name = keepName(m_fileName, n);
        if (!taken(name)) {
            Report(QFile::rename(m_fileName, name) ? name : QString());
            return;
        }
    }
    Report(QString());
}

// The file's bytes are copied aside, the file itself stays in its place
// until a write replaces it whole. The copy is written to a temporary file
// and linked to its name, which never replaces a name that exists.
QString TRegIniFile::CopyAside()
{
    // Under the lock, so that no other copy's write takes the temporary file
    // for a stale one; without it (held too long) the copy goes ahead.
    TFileLock lock(m_fileName + QStringLiteral(".lock"));
    lock.Take(kLockWaitMs);
    for (int n = 1; n < 10000; ++n) {
        const QString name = keepName(m_fileName, n);
        const QFileInfo kept(name);
        if (taken(name)) {
            if (kept.isFile() && !kept.isSymLink() && kept.size() == m_bytes.size()) {
                QFile f(name);
                if (f.open(QIODevice::ReadOnly) && f.readAll() == m_bytes)
                    return name; // kept already, by an earlier run or an earlier open
            }
            continue;
        }
        QByteArray temp;
        const int fd = makeTemporary(m_fileName, temp);
        if (fd < 0)
            return {};
        qsizetype written = 0;
        const bool ok = writeAll(fd, m_bytes, written) && fdatasync(fd) == 0;
        ::close(fd);
        const int linked = ok ? ::link(temp.constData(), QFile::encodeName(name).constData()) : -1;
        const int linkError = errno;
        ::unlink(temp.constData());
        if (linked == 0) {
            syncFolder(m_fileName);
            return name;
        }
        if (!ok || linkError != EEXIST)
            return {};
    }
    return {};
}

// Notes for the user where an unreadable file went, once per kept file;
// nothing may be written over a file whose contents could not be kept.
void TRegIniFile::Report(const QString& keptName)
{
    if (keptName.isEmpty()) {
        m_writable = false;
        unkeptFiles().insert(m_fileName);
        m_warnings << QStringLiteral("The settings file %1 could not be read, and its old contents could not be "
                                     "kept aside. Settings will not be stored until the file is repaired or removed")
                          .arg(m_fileName);
        return;
    }
    if (reportedKeeps().contains(keptName))
        return;
    reportedKeeps().insert(keptName);
    m_warnings << QStringLiteral("The settings file %1 could not be read. Its old contents were kept as %2, and "
                                 "the settings that could be read are used")
                      .arg(m_fileName, keptName);
}

QString TRegIniFile::KeepAside()
{
    if (!m_exists)
        return {};
    const QString name = CopyAside();
    if (name.isEmpty()) {
        m_writable = false;
        unkeptFiles().insert(m_fileName);
    }
    return name;
}

std::optional<QString> TRegIniFile::Value(const QString& section, const QString& name) const
{
    const QByteArray* raw = m_text.Find(section, name);
    if (!raw)
        return std::nullopt;
    std::optional<QString> text = TSettingsText::Decode(*raw);
    if (!text)
        throw Exception(QStringLiteral("Invalid data type for '%1'").arg(name));
    return text;
}

QString TRegIniFile::ReadString(const QString& section, const QString& name, const QString& def)
{
    return Value(section, name).value_or(def);
}

int32_t TRegIniFile::ReadInteger(const QString& section, const QString& name, int32_t def)
{
    const std::optional<QString> value = Value(section, name);
    return value ? StrToIntDef(*value, def) : def;
}

bool TRegIniFile::ReadBool(const QString& section, const QString& name, bool def)
{
    return ReadInteger(section, name, def ? 1 : 0) != 0;
}

void TRegIniFile::WriteString(const QString& section, const QString& name, const QString& value)
{
    m_text.Set(section, name, TSettingsText::Encode(value));
    if (!m_dirty) {
        m_firstSection = section;
        m_firstName = name;
    }
    m_dirty = true;
}

void TRegIniFile::WriteInteger(const QString& section, const QString& name, int32_t value)
{
    WriteString(section, name, IntToStr(value));
}

void TRegIniFile::WriteBool(const QString& section, const QString& name, bool value)
{
    WriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// The value whose line a write stopped in; the first value written when the
// file as a whole could not be stored.
QString TRegIniFile::NameAt(qsizetype offset, const std::vector<std::pair<qsizetype, QString>>& lineEnds) const
{
    for (const auto& [end, key] : lineEnds)
        if (end > offset)
            return key;
    return m_firstName;
}

void TRegIniFile::UpdateFile()
{
    if (!m_dirty)
        return;
    const Exception createKey(QStringLiteral("Failed to create key %1").arg(m_firstSection));
    const auto setData = [](const QString& name) {
        return Exception(QStringLiteral("Failed to set data for '%1'").arg(name));
    };

    // The section's counterpart on disk is the settings folder: it must
    // exist and take new files.
    const QString folder = QFileInfo(m_fileName).absolutePath();
    if (!m_writable || !QDir().mkpath(folder) || access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        throw createKey;

    TFileLock lock(m_fileName + QStringLiteral(".lock"));
    switch (lock.Take(kLockWaitMs)) {
    case TFileLock::Result::Taken:
        break;
    case TFileLock::Result::Busy: {
        const QString holder = lock.Holder() > 0 ? QStringLiteral(" (process %1)").arg(lock.Holder()) : QString();
        throw Exception(setData(m_firstName).message()
                        + QStringLiteral("\nThe settings file %1 is locked by another running copy of Glyphora%2. "
                                         "Close it and try again")
                              .arg(m_fileName, holder));
    }
    case TFileLock::Result::Failed:
        throw createKey;
    }

    const QString target = linkTarget(m_fileName);
    // The value's error, with a second line naming the file and the
    // system's reason (errno as the failed call left it).
    const auto failed = [&](const QString& name) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        return Exception(setData(name).message()
                         + QStringLiteral("\nThe settings file %1 could not be written: %2").arg(target, reason));
    };
    // A file the user made read-only is not replaced behind their back,
    // though its folder would let a new file take its place.
    if (::access(QFile::encodeName(target).constData(), W_OK) != 0 && errno != ENOENT)
        throw failed(m_firstName);
    std::vector<std::pair<qsizetype, QString>> lineEnds;
    const QByteArray bytes = m_text.Serialize(&lineEnds);
    QByteArray temp;
    const int fd = makeTemporary(target, temp);
    if (fd < 0)
        throw failed(m_firstName);
    // The new file keeps the old one's permissions.
    struct stat old {};
    if (stat(QFile::encodeName(target).constData(), &old) == 0)
        fchmod(fd, old.st_mode & 07777);
    qsizetype written = 0;
    if (!writeAll(fd, bytes, written)) {
        const Exception error = failed(NameAt(written, lineEnds));
        ::close(fd);
        ::unlink(temp.constData());
        throw error;
    }
    const bool flushed = fdatasync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed || ::rename(temp.constData(), QFile::encodeName(target).constData()) != 0) {
        const Exception error = failed(m_firstName);
        ::unlink(temp.constData());
        throw error;
    }
    syncFolder(target);
    removeStaleTemporaries(target);

    m_bytes = bytes;
    m_exists = true;
    m_dirty = false;
}

QString TRegIniFile::FileName() const
{
    return m_fileName;
}

QStringList TRegIniFile::Warnings() const
{
    return m_warnings;
}

} // namespace platform
