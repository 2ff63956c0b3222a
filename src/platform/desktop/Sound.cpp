#include "Sound.h"

#include <platform/core/Application.h>
#include <platform/core/Files.h>

#include <QFile>
#include <QLibrary>

namespace platform {

namespace {

using PlayFunction = void (*)(const QString&);

// The player module beside the program, loaded once, at the first sound:
// linking the audio stack into the program would slow every start.
PlayFunction Player()
{
    static const PlayFunction play = [] {
        QLibrary module(Application::ProgramFolder() + QStringLiteral("glyphora-sound"));
        return reinterpret_cast<PlayFunction>(module.resolve("glyphora_play_sound"));
    }();
    return play;
}

} // namespace

void PlaySoundAsync(const QString& fileName)
{
    // Only a regular file of a click sound's size is handed to the player:
    // it would wait on a pipe for ever and read a huge file whole.
    const QString path = ResolveFileCase(fileName);
    {
        QFile file;
        if (!OpenRegularFile(file, path).isEmpty() || file.size() > MaxSoundFileSize)
            return;
    }
    if (const PlayFunction play = Player())
        play(path);
}

bool SoundAvailable()
{
    return Player() != nullptr;
}

} // namespace platform
