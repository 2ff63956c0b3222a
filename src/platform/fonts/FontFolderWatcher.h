#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

struct _FcConfig;

namespace platform {

// Tells when fonts are installed, removed or changed while the program
// runs: watches the configured font folders and the font files read for
// drawing and, once they have been quiet for a moment, reads the fonts
// again on a thread of its own (Fonts::ReadInstalledFonts), so that a file
// that blocks the read never stops the window; the new fonts are put in
// place on the user-interface thread (Fonts::UseInstalledFonts), then
// Changed fires.
class FontFolderWatcher : public QObject {
    Q_OBJECT

public:
    // The one watcher, made at the first call; it lives with the application.
    static FontFolderWatcher* Instance();

    // How long the folders must stay quiet before the fonts are read again:
    // copying a font file shows as several changes.
    static constexpr int QuietMilliseconds = 500;

    // Reads the fonts again once things are quiet.
    void Request();
    // Watches a font file for changes made in place (written over, cut short).
    void WatchFile(const QString& path);

signals:
    void Changed();

private:
    explicit FontFolderWatcher(QObject* parent);
    void Watch();
    void Reload();
    void FileChanged(const QString& path);
    void Use(std::shared_ptr<_FcConfig> fonts);

    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
    QStringList m_changedFiles; // files changed since the last read
    bool m_reading = false;     // a read runs on its thread
    bool m_again = false;       // a change came during it
};

} // namespace platform
