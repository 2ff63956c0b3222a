#pragma once

#include "SkinDesign.h"

#include <QByteArray>

namespace skinmaker {

// A short click as a complete PCM WAV file: 22050 Hz, 16-bit, mono, a few
// tens of milliseconds, synthesised the same way on every run.
QByteArray clickWav(SoundStyle style, double pitch);

} // namespace skinmaker
