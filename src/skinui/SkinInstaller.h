#pragma once

#include <QString>

#include <functional>

namespace skinui {

// Installs a downloaded skin archive into the per-user skins folder. The
// archive is unpacked with the safe reader into a new folder beside the
// per-user folder, checked (a mask the bitmap loader accepts and a coord.ini
// that is a regular file), and renamed into place in one step; every failure
// leaves nothing behind.
class SkinInstaller {
public:
    // Asked when a skin of that name exists already: true replaces it, false
    // keeps both (the new one under a free name).
    using ReplaceQuestion = std::function<bool(const QString& name)>;

    // The installed skin's name; empty and `error` (naming the file and the
    // reason) on failure.
    static QString Install(const QString& archive, const ReplaceQuestion& replace, QString& error);
};

} // namespace skinui
