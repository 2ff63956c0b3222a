#include "ClickSound.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace skinmaker {

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Deterministic white noise in -1..1.
class Noise {
public:
    double next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) / double(1 << 23) - 1.0;
    }

private:
    uint32_t m_state = 0x2545f491u;
};

std::vector<double> synthesise(SoundStyle style, double f)
{
    const double seconds = style == SoundStyle::Drop ? 0.060 : style == SoundStyle::Tap ? 0.040 : 0.030;
    const int n = int(seconds * kRate);
    std::vector<double> out(size_t(n), 0.0);
    Noise noise;
    double phase = 0, low = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        switch (style) {
        case SoundStyle::Tick:  // a bright ping over a very short noise burst
            v = std::exp(-t / 0.006) * (0.7 * std::sin(2 * kPi * f * t) + 0.3 * std::sin(2 * kPi * 2.76 * f * t))
                + 0.35 * std::exp(-t / 0.0012) * noise.next();
            break;
        case SoundStyle::Tap:  // soft low-passed noise with a little body
            low += 0.25 * (noise.next() - low);
            v = 1.6 * std::exp(-t / 0.007) * low + 0.3 * std::exp(-t / 0.010) * std::sin(2 * kPi * f * t);
            break;
        case SoundStyle::Drop:  // a tone that falls to half its pitch
            phase += 2 * kPi * f * (1.6 - 0.8 * std::min(1.0, t / 0.045)) / kRate;
            v = std::min(1.0, t / 0.002) * std::exp(-t / 0.018) * std::sin(phase);
            break;
        }
        // Fade the last three milliseconds so the click ends without a pop.
        const double tail = (n - 1 - i) / (0.003 * kRate);
        out[size_t(i)] = 0.55 * v * std::min(1.0, tail);
    }
    return out;
}

void put16(QByteArray& b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

} // namespace

QByteArray clickWav(SoundStyle style, double pitch)
{
    const std::vector<double> samples = synthesise(style, pitch);
    const quint32 dataBytes = quint32(samples.size() * 2);
    QByteArray wav;
    wav.append("RIFF");
    put32(wav, 36 + dataBytes);
    wav.append("WAVEfmt ");
    put32(wav, 16);          // format chunk size
    put16(wav, 1);           // PCM
    put16(wav, 1);           // mono
    put32(wav, kRate);
    put32(wav, kRate * 2);   // bytes per second
    put16(wav, 2);           // bytes per frame
    put16(wav, 16);          // bits per sample
    wav.append("data");
    put32(wav, dataBytes);
    for (double s : samples)
        put16(wav, quint16(qint16(std::lround(std::clamp(s, -1.0, 1.0) * 32767))));
    return wav;
}

} // namespace skinmaker
