#include "Sound.h"

#include "Application.h"

#include <QFileInfo>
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
    if (!QFileInfo(fileName).isFile())
        return;
    if (const PlayFunction play = Player())
        play(fileName);
}

bool SoundAvailable()
{
    return Player() != nullptr;
}

} // namespace platform
