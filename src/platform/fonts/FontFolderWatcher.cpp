#include "FontFolderWatcher.h"

#include "Fonts.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform {

FontFolderWatcher* FontFolderWatcher::Instance()
{
    static FontFolderWatcher* watcher = new FontFolderWatcher(QCoreApplication::instance());
    return watcher;
}

FontFolderWatcher::FontFolderWatcher(QObject* parent)
    : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMilliseconds);
    connect(&m_quiet, &QTimer::timeout, this, &FontFolderWatcher::Reload);
    // A font file added, removed or renamed changes its folder; a new
    // folder inside a watched one does too.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_quiet, qOverload<>(&QTimer::start));
    Watch();
}

void FontFolderWatcher::Watch()
{
    const QStringList watched = m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    // A configured folder that does not exist yet is watched through the
    // nearest folder above it that does, which changes when it is made.
    QStringList folders;
    for (QString folder : Fonts::Folders()) {
        while (!QFileInfo(folder).isDir() && folder.lastIndexOf(u'/') > 0)
            folder.truncate(folder.lastIndexOf(u'/'));
        if (QFileInfo(folder).isDir() && !folders.contains(folder))
            folders.append(folder);
    }
    if (!folders.isEmpty())
        m_watcher.addPaths(folders);
}

void FontFolderWatcher::Reload()
{
    Fonts::Reload();
    // Folders may have come or gone with the fonts.
    Watch();
    emit Changed();
}

} // namespace platform
