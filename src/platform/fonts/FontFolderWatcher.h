#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace platform {

// Tells when fonts are installed or removed while the program runs: watches
// the configured font folders and, once they have been quiet for a moment,
// reads the fonts again (Fonts::Reload) and fires Changed.
class FontFolderWatcher : public QObject {
    Q_OBJECT

public:
    // The one watcher, made at the first call; it lives with the application.
    static FontFolderWatcher* Instance();

    // How long the folders must stay quiet before the fonts are read again:
    // copying a font file shows as several changes.
    static constexpr int QuietMilliseconds = 500;

signals:
    void Changed();

private:
    explicit FontFolderWatcher(QObject* parent);
    void Watch();
    void Reload();

    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
};

} // namespace platform
