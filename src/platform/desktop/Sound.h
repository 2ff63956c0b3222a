#pragma once

#include <QString>

namespace platform {

// Click sounds are a second or two: a file larger than this is not loaded.
constexpr qint64 MaxSoundFileSize = 16 * 1024 * 1024;

// Starts playing a WAV file and returns at once. A file that cannot be
// played, one that is not a regular file or is larger than MaxSoundFileSize,
// and a machine without audio are silent; nothing waits or fails.
void PlaySoundAsync(const QString& fileName);

// The sound player (the module glyphora-sound beside the program) could be
// loaded; without it every sound is silent.
bool SoundAvailable();

} // namespace platform
