#pragma once

#include <QString>

namespace platform {

// Starts playing a WAV file and returns at once. A file that cannot be
// played and a machine without audio are silent; nothing waits or fails.
void PlaySoundAsync(const QString& fileName);

// The sound player (the module glyphora-sound beside the program) could be
// loaded; without it every sound is silent.
bool SoundAvailable();

} // namespace platform
