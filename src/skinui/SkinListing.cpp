#include "SkinListing.h"

#include <platform/core/Application.h>
#include <platform/core/Exception.h>
#include <platform/core/Files.h>
#include <platform/core/FileSearch.h>
#include <platform/core/MessageDlg.h>
#include <skin/SkinFormat.h>

#include <QSet>

namespace skinui {

namespace {

const QString kRoot = QStringLiteral("/");

// Enters a folder, trying once more when the first change fails; false and
// the warning when both fail.
bool EnterFolder(const QString& path, QStringList& warnings)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            platform::ChDir(path);
            return true;
        } catch (const platform::EInOutError&) {
        }
    }
    warnings << QStringLiteral("Error occurred by trying to change directory");
    return false;
}

QString Join(const QString& folder, const QString& name)
{
    return folder == kRoot ? folder + name : folder + u'/' + name;
}

void Walk(const QString& path, TStrings& list, const QString& mask, QStringList& warnings)
{
    // Enter the folder.
    if (!EnterFolder(path, warnings))
        return;
    // The search pattern: the path, a slash unless it is the root, the mask.
    const QString pattern = Join(path, mask);
    // Every entry in the file system's order: plain folders are listed and
    // walked, other entries listed only with a mask other than "*.*".
    platform::TFileSearch search;
    platform::TSearchRec rec;
    bool found = search.FindFirst(pattern, platform::faAnyFile, rec);
    while (found) {
        if (rec.Attr == platform::faDirectory) {
            if (rec.Name != u"." && rec.Name != u"..") {
                const QString folder = Join(platform::GetCurrentDir(), rec.Name);
                list.Add(rec.Name);
                Walk(folder, list, mask, warnings);
            }
        } else if (mask != u"*.*") {
            list.Add(rec.Name);
        }
        found = search.FindNext(rec);
    }
    search.FindClose();
    // Leave the folder for its parent.
    if (platform::GetCurrentDir() != kRoot)
        platform::ChDir(QStringLiteral(".."));
}

} // namespace

QStringList ListDir(const QString& path, TStrings& list, const QString& mask)
{
    QStringList warnings;
    Walk(path, list, mask, warnings);
    return warnings;
}

QString BundledSkinsFolder()
{
    return skinformat::SkinsFolder(platform::Application::ProgramFolder());
}

QString UserSkinsFolder()
{
    return skinformat::SkinsFolder(platform::Application::UserDataFolder());
}

QString SkinFolderOf(const QString& name)
{
    if (!name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/')) {
        const QString user = UserSkinsFolder() + name;
        if (platform::PlainDirectoryExists(user))
            return user;
    }
    return skinformat::SkinFolder(platform::Application::ProgramFolder(), name);
}

namespace {

class TNames : public TStrings {
public:
    void Add(const QString& name) override { names << name; }
    QStringList names;
};

} // namespace

QStringList ListSkins(TStrings& list)
{
    QStringList warnings;
    TNames user;
    if (platform::PlainDirectoryExists(UserSkinsFolder()))
        warnings << ListDir(UserSkinsFolder(), user, QStringLiteral("*.*"));
    TNames bundled;
    warnings << ListDir(BundledSkinsFolder(), bundled, QStringLiteral("*.*"));
    const QSet<QString> taken(user.names.cbegin(), user.names.cend());
    for (const QString& name : std::as_const(user.names))
        list.Add(name);
    for (const QString& name : std::as_const(bundled.names))
        if (!taken.contains(name))
            list.Add(name);
    return warnings;
}

void ShowWarnings(const QStringList& warnings)
{
    for (const QString& warning : warnings)
        platform::MessageDlg(warning, platform::TMsgDlgType::mtWarning);
}

} // namespace skinui
