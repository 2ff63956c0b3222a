// The click-sound player, a module of its own that the program loads at the
// first sound it plays: the audio stack then costs nothing at start-up.
#include <QFileInfo>
#include <QHash>
#include <QSoundEffect>
#include <QUrl>

#include <atomic>

namespace {

// Qt Multimedia reports a machine without audio and an undecodable file
// through plain warnings of the default category, so no category rule can
// single them out: this handler drops exactly those texts and hands every
// other message on.
std::atomic<QtMessageHandler> previousHandler = nullptr;

bool IsAudioNoise(const QString& message)
{
    return message.startsWith(QLatin1String("PulseAudioService: pa_context_connect() failed"))
        || message.startsWith(QLatin1String("No audio device detected"))
        || message.startsWith(QLatin1String("QSoundEffect(qaudio): Error decoding source"));
}

void FilterAudioNoise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && IsAudioNoise(message))
        return;
    if (QtMessageHandler previous = previousHandler.load())
        previous(type, context, message);
}

} // namespace

extern "C" Q_DECL_EXPORT void glyphora_play_sound(const QString& fileName)
{
    const QFileInfo file(fileName);

    // One effect per file, never destroyed: destroying an effect waits for
    // Qt's sample loader, which never finishes while any file that ends
    // before its declared length is loading, so one truncated sound would
    // hang the program at the next destruction.
    static QHash<QString, QSoundEffect*> effects;
    QSoundEffect*& effect = effects[file.absoluteFilePath()];
    if (!effect) {
        if (!previousHandler)
            previousHandler = qInstallMessageHandler(FilterAudioNoise);
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    }
    // Loading is asynchronous; a play() before it ends starts the sound once
    // it is loaded. Nothing waits for the end: with no audio device the
    // effect reports playing for ever.
    effect->play();
}
