#include "SkinInstaller.h"

#include "SkinListing.h"

#include <platform/archive/SafeArchive.h>
#include <platform/core/Application.h>
#include <platform/core/Exception.h>
#include <platform/core/Files.h>
#include <platform/graphics/Bitmap.h>
#include <skin/SkinFormat.h>


namespace skinui {

namespace {

using platform::SafeArchive;

// The archive's name without its folder and its archive ending.
QString BaseName(const QString& archive)
{
    QString name = archive.section(u'/', -1);
    for (const char* end : {".tar.gz", ".tar.xz", ".tar.bz2", ".tgz", ".tar", ".zip"})
        if (name.endsWith(QLatin1String(end), Qt::CaseInsensitive))
            return name.left(name.size() - qsizetype(qstrlen(end)));
    return name;
}

// Where the skin's files sit inside the unpacked folder: at its top, or in
// its one top folder. Empty when neither holds a coord.ini.
bool FindSkinRoot(const QStringList& files, QString& root)
{
    const QString coord = QLatin1String(skinformat::kCoordIni);
    if (files.contains(coord)) {
        root.clear();
        return true;
    }
    if (files.isEmpty())
        return false;
    const QString top = files.first().section(u'/', 0, 0);
    for (const QString& file : files)
        if (file.section(u'/', 0, 0) != top || !file.contains(u'/'))
            return false;
    root = top;
    return files.contains(top + u'/' + coord);
}

// A name the skin lists show and the stored setting keeps: not hidden, no
// folder separator, not empty.
bool UsableName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && name.size() <= 255;
}

// The skin's own files, read as the program will read them.
QString CheckSkin(const QString& folder)
{
    const QString refused = platform::RegularFileRefusal(skinformat::CoordIniFile(folder));
    if (!refused.isEmpty())
        return QStringLiteral("its coord.ini cannot be read: %1").arg(refused);
    try {
        platform::TBitmap mask;
        mask.LoadFromFile(skinformat::MainFormMaskFile(folder));
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return QString();
}

} // namespace

QString SkinInstaller::Install(const QString& archive, const ReplaceQuestion& replace, QString& error)
{
    const QString shown = archive.section(u'/', -1);
    const auto fail = [&](const QString& reason) {
        error = QStringLiteral("The skin \"%1\" cannot be installed: %2").arg(shown, reason);
        return QString();
    };
    if (!SafeArchive::IsArchiveName(shown))
        return fail(QStringLiteral("it is no .zip, .tar.gz, .tar.xz or .tar.bz2 archive"));
    // 1. The per-user folder and its parent, where the archive is unpacked.
    const QString skins = UserSkinsFolder();
    if (!platform::ForceDirectories(skins))
        return fail(QStringLiteral("the folder %1 cannot be made").arg(skins));
    const platform::UnpackedArchive unpacked = SafeArchive::Unpack(archive, platform::Application::UserDataFolder());
    if (!unpacked.error.isEmpty())
        return fail(unpacked.error);
    // 2. The skin inside it, checked before anything lands.
    QString root;
    if (!FindSkinRoot(unpacked.files, root)) {
        SafeArchive::Remove(unpacked.folder);
        return fail(QStringLiteral("it holds no skin folder with a coord.ini"));
    }
    const QString folder = root.isEmpty() ? unpacked.folder : unpacked.folder + u'/' + root;
    QString name = root.isEmpty() ? BaseName(archive) : root;
    QString reason = UsableName(name) ? CheckSkin(folder) : QStringLiteral("\"%1\" is no usable skin name").arg(name);
    if (!reason.isEmpty()) {
        SafeArchive::Remove(unpacked.folder);
        return fail(reason);
    }
    // 3. A name in use: replace the skin (kept aside until the new one is in
    // place) or keep both under a free name.
    QString aside;
    if (platform::DirectoryExists(skins + name)) {
        if (replace && replace(name)) {
            aside = unpacked.folder + QStringLiteral(".old");
            if (!SafeArchive::MoveIntoPlace(skins + name, aside, reason)) {
                SafeArchive::Remove(unpacked.folder);
                return fail(reason);
            }
        } else {
            int n = 2;
            while (platform::DirectoryExists(skins + QStringLiteral("%1 (%2)").arg(name).arg(n)))
                ++n;
            name = QStringLiteral("%1 (%2)").arg(name).arg(n);
        }
    }
    // 4. Into place in one step.
    if (!SafeArchive::MoveIntoPlace(folder, skins + name, reason)) {
        if (!aside.isEmpty())
            SafeArchive::MoveIntoPlace(aside, skins + name, error);
        SafeArchive::Remove(unpacked.folder);
        return fail(reason);
    }
    if (!root.isEmpty())
        SafeArchive::Remove(unpacked.folder);
    SafeArchive::Remove(aside);
    error.clear();
    return name;
}

} // namespace skinui
