#include "FontFolderWatcher.h"

#include "Fonts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

#include <thread>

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
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FontFolderWatcher::Request);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FontFolderWatcher::FileChanged);
    Watch();
}

void FontFolderWatcher::Request()
{
    m_quiet.start();
}

void FontFolderWatcher::WatchFile(const QString& path)
{
    if (!m_watcher.files().contains(path))
        m_watcher.addPath(path);
}

void FontFolderWatcher::FileChanged(const QString& path)
{
    if (!m_changedFiles.contains(path))
        m_changedFiles.append(path);
    Request();
}

void FontFolderWatcher::Watch()
{
    // Files once drawn stay watched while they exist: one written over with
    // another family stays the folder's file that changed.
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
    const QStringList files = Fonts::DrawnFiles();
    if (!folders.isEmpty())
        m_watcher.addPaths(folders);
    for (const QString& file : files)
        WatchFile(file);
}

void FontFolderWatcher::Reload()
{
    // One read at a time; a change during it reads once more after it.
    if (m_reading) {
        m_again = true;
        return;
    }
    m_reading = true;
    const QStringList changed = std::exchange(m_changedFiles, {});
    // The read runs on a thread of its own: fontconfig opens every new file,
    // and a file that blocks there must not stop the window (a logout is
    // still answered). The thread is not waited for at the end: the process
    // ends around it.
    const QPointer<FontFolderWatcher> self(this);
    std::thread([self, changed] {
        std::shared_ptr<_FcConfig> fonts = Fonts::ReadInstalledFonts(changed);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, fonts] {
                if (self)
                    self->Use(fonts);
            },
            Qt::QueuedConnection);
    }).detach();
}

void FontFolderWatcher::Use(std::shared_ptr<_FcConfig> fonts)
{
    m_reading = false;
    Fonts::UseInstalledFonts(std::move(fonts));
    // Folders may have come or gone with the fonts.
    Watch();
    emit Changed();
    if (std::exchange(m_again, false))
        Request();
}

} // namespace platform
