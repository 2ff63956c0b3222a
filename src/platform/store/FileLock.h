#pragma once

#include <QString>

namespace platform {

// An advisory lock beside a file, held by one process at a time: the lock
// file `<path>`, locked with flock(2). The kernel lets go of it when its
// holder ends, however it ends, so a lock left by a killed run is simply
// taken; whatever stands at the path that is no plain file (a folder, a
// link, junk bytes) is cleared away. The file is removed on release, so
// locks do not pile up.
class TFileLock {
public:
    enum class Result { Taken, Busy, Failed };

    explicit TFileLock(QString path);
    ~TFileLock();

    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Tries for at most `timeoutMs`. Busy: another live process holds it
    // (its process id in Holder() when it wrote one); Failed: no lock file
    // can be made there.
    Result Take(int timeoutMs);
    // The process id the holder wrote, or 0.
    long Holder() const { return m_holder; }

private:
    bool ClearBrokenLock();
    void Release();

    QString m_path;
    int m_fd = -1;
    long m_holder = 0;
};

} // namespace platform
