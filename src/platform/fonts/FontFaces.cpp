#include "FontFaces.h"

#include "Fonts.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <list>

namespace platform {

namespace {

// Larger files are no fonts a list can show.
constexpr qint64 kMaxFontFile = 256LL << 20;
// The file contents kept for faces still to be made; the faces hold their
// own reference to the data.
constexpr qsizetype kKeptBytes = 32LL << 20;
// Faces kept (a few pages of the list, at two sizes).
constexpr qsizetype kKeptFaces = 256;

struct Store {
    std::list<std::pair<QString, QByteArray>> files; // most recent first
    qsizetype fileBytes = 0;
    QHash<QString, FontFace> faces; // "size/folded family" → face
};

Store& store()
{
    static Store s;
    return s;
}

} // namespace

QByteArray FontFaces::FileData(const QString& path)
{
    Store& s = store();
    for (auto it = s.files.begin(); it != s.files.end(); ++it) {
        if (it->first == path) {
            s.files.splice(s.files.begin(), s.files, it);
            return s.files.front().second;
        }
    }
    // Opened without waiting (a FIFO or a device there would block) and
    // read only when it is a regular file. A file cut short while it is
    // read gives what it held: the data is the drawing's own copy.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFontFile
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    const QByteArray data = file.read(kMaxFontFile);
    if (data.isEmpty())
        return {};
    s.files.emplace_front(path, data);
    s.fileBytes += data.size();
    while (s.fileBytes > kKeptBytes && s.files.size() > 1) {
        s.fileBytes -= s.files.back().second.size();
        s.files.pop_back();
    }
    return data;
}

namespace {

bool isSymbol(const QRawFont& face)
{
    // The character map table: a version, a count, then (platform,
    // encoding, offset) records; Windows' symbol encoding is (3, 0).
    const QByteArray cmap = face.fontTable("cmap");
    if (cmap.size() < 4)
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(cmap.constData());
    const int count = qFromBigEndian<quint16>(bytes + 2);
    for (int i = 0; i < count && 4 + 8 * (i + 1) <= cmap.size(); ++i) {
        const uchar* record = bytes + 4 + 8 * i;
        if (qFromBigEndian<quint16>(record) == 3 && qFromBigEndian<quint16>(record + 2) == 0)
            return true;
    }
    return false;
}

} // namespace

FontFace FontFaces::Face(const QString& family, int pixelSize)
{
    Store& s = store();
    const QString key = QString::number(pixelSize) + u'/' + family.toCaseFolded();
    auto it = s.faces.constFind(key);
    if (it != s.faces.cend())
        return *it;
    FontFace face;
    const FaceFile file = Fonts::RegularFace(family);
    // A raw font is the first face of its file: others go through Qt.
    if (!file.path.isEmpty() && file.scalable && file.index == 0) {
        const QByteArray data = FileData(file.path);
        if (!data.isEmpty())
            face.font.loadFromData(data, pixelSize, QFont::PreferDefaultHinting);
        face.symbol = face.font.isValid() && isSymbol(face.font);
        face.characters = file.characters;
        face.showsName = !face.symbol && std::all_of(family.cbegin(), family.cend(), [&](QChar c) {
            return c.isSpace() || c.isSurrogate() || file.characters.Has(c.unicode());
        });
    }
    if (s.faces.size() >= kKeptFaces)
        s.faces.clear();
    s.faces.insert(key, face);
    return face;
}

void FontFaces::Drop()
{
    store() = Store{};
}

} // namespace platform
