// Cost of turning a mask picture into a window shape, in one run for each
// screen size: the skin engine (TRirudovSkin takes the picture, builds its
// region, hands out a copy, and the copy shapes a hidden window), Qt's own
// mask-to-region path, and a bare pass over the pixels that only counts the
// invisible runs. The mask is what Qt decodes from a 24-bit BMP (RGB32): a
// rounded face with a wavy outline and holes, magenta around it.
//
// Targets, at every size: the skin engine no slower than Qt's path, and at
// most 3 times the bare pass (its cost grows with the pixels, like a pass).
#include "BenchApp.h"

#include <platform/graphics/Bitmap.h>
#include <platform/graphics/Region.h>
#include <skin/RirudovSkin.h>

#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr QRgb Key = 0xFFFF00FF;
constexpr double QtTarget = 1.0;
constexpr double BarePassTarget = 3.0;

bool inCircle(int x, int y, int cx, int cy, int r)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
}

QImage makeMask(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    const int margin = h / 20;
    const int corner = h / 6;
    const double wave = w / 150.0;
    const double period = h / 7.0;
    const int holeR = h / 12;
    const int rivetR = std::max(3, h / 200);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int left = margin + int(wave * (1 + std::sin(y * 6.2832 / period)));
        const int right = w - margin - int(wave * (1 + std::cos(y * 6.2832 / (period * 1.3))));
        for (int x = 0; x < w; ++x) {
            bool face = y >= margin && y < h - margin && x >= left && x < right;
            // Rounded corners.
            const int cx = x < left + corner ? left + corner : (x >= right - corner ? right - corner - 1 : x);
            const int cy = y < margin + corner ? margin + corner : (y >= h - margin - corner ? h - margin - corner - 1 : y);
            if (face && (cx != x || cy != y))
                face = inCircle(x, y, cx, cy, corner);
            // Three by two large holes and a row of rivet holes.
            for (int i = 0; face && i < 6; ++i)
                face = !inCircle(x, y, w * (1 + 2 * (i % 3)) / 6, h * (1 + 2 * (i / 3)) / 4, holeR);
            for (int i = 0; face && i < 40 && std::abs(y - h / 2) < rivetR; ++i)
                face = !inCircle(x, y, w * (2 * i + 1) / 80, h / 2, rivetR);
            if (!face)
                row[x] = Key;
            else if (std::abs(y - h / 3) < h / 50)
                row[x] = qRgb(255, 255, 255); // a highlight that shares bytes with the key
            else
                row[x] = qRgb(x * 255 / w, y * 255 / h, 128);
        }
    }
    return image;
}

struct Mask {
    QImage image;
    platform::TBitmap picture;
    int runs = 0;
};

std::map<std::string, Mask*> masks;

Mask& maskFor(const benchmark::State& state)
{
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    const std::string key = std::to_string(w) + "x" + std::to_string(h);
    Mask*& m = masks[key];
    if (!m) {
        m = new Mask;
        m->image = makeMask(w, h);
        m->picture.SetImage(m->image);
    }
    return *m;
}

QRegion qtRegion(const QImage& image)
{
    return QRegion(QBitmap::fromImage(image.createMaskFromColor(Key, Qt::MaskInColor)));
}

int countRuns(const QImage& image)
{
    int runs = 0;
    const int w = image.width();
    const int h = image.height();
    for (int y = 0; y < h; ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        bool open = false;
        for (int x = 0; x < w; ++x) {
            const bool invisible = (p[x] & 0xFFFFFF) == (Key & 0xFFFFFF);
            runs += invisible && !open;
            open = invisible;
        }
    }
    return runs;
}

void BM_SkinEngine(benchmark::State& state)
{
    Mask& mask = maskFor(state);
    TRirudovSkin skin;
    QWidget window;
    window.resize(mask.image.size());

    // The shape must be Qt's before it is timed.
    skin.Assign(&mask.picture);
    const QRegion ours = platform::RegionToQRegion(skin.getRegion().get());
    if (!(ours ^ qtRegion(mask.image)).isEmpty()) {
        state.SkipWithError("the skin's region differs from Qt's");
        return;
    }

    for (auto _ : state) {
        skin.Assign(&mask.picture);
        if (!platform::SetWindowRgn(&window, skin.getRegion().release(), true)) {
            state.SkipWithError("SetWindowRgn failed");
            return;
        }
    }
    state.counters["runs"] = countRuns(mask.image);
    state.counters["rects"] = double(ours.rectCount());
}

void BM_QtMaskRegion(benchmark::State& state)
{
    Mask& mask = maskFor(state);
    for (auto _ : state) {
        QRegion region = qtRegion(mask.image);
        benchmark::DoNotOptimize(region);
    }
}

void BM_BarePass(benchmark::State& state)
{
    Mask& mask = maskFor(state);
    for (auto _ : state) {
        int runs = countRuns(mask.image);
        benchmark::DoNotOptimize(runs);
    }
}

#define SIZES ->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_SkinEngine) SIZES;
BENCHMARK(BM_QtMaskRegion) SIZES;
BENCHMARK(BM_BarePass) SIZES;

// Prints the runs as usual and keeps the CPU time of each (the median when
// there are repetitions) for the verdicts.
class VerdictReporter : public benchmark::ConsoleReporter {
public:
    VerdictReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    struct Result {
        double micros = 0;
        bool fromMedian = false;
        std::string error;
    };
    std::map<std::string, std::map<std::string, Result>> results; // size -> benchmark -> result

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            Result& r = results[run.run_name.args][run.run_name.function_name];
            if (run.error_occurred)
                r.error = run.error_message;
            if (median || !r.fromMedian) {
                r.micros = run.GetAdjustedCPUTime();
                r.fromMedian = median;
            }
        }
    }
};

void printVerdicts(const VerdictReporter& reporter)
{
    std::printf("\n%-10s | %11s %11s %11s | %8s %-4s | %10s %-4s\n", "size", "engine ms", "Qt ms", "bare ms",
                "engine/Qt", "", "engine/bare", "");
    for (const auto& [size, byName] : reporter.results) {
        auto get = [&](const char* name) -> const VerdictReporter::Result* {
            const auto it = byName.find(name);
            return it == byName.end() ? nullptr : &it->second;
        };
        const auto* engine = get("BM_SkinEngine");
        const auto* qt = get("BM_QtMaskRegion");
        const auto* bare = get("BM_BarePass");
        if (!engine || !qt || !bare)
            continue;
        std::string label = size;
        std::replace(label.begin(), label.end(), '/', 'x');
        if (!engine->error.empty()) {
            std::printf("%-10s | FAIL: %s\n", label.c_str(), engine->error.c_str());
            continue;
        }
        const double toQt = engine->micros / qt->micros;
        const double toBare = engine->micros / bare->micros;
        std::printf("%-10s | %11.3f %11.3f %11.3f | %8.2f  %-4s | %10.2f  %-4s\n", label.c_str(),
                    engine->micros / 1000, qt->micros / 1000, bare->micros / 1000, toQt,
                    toQt <= QtTarget ? "PASS" : "FAIL", toBare, toBare <= BarePassTarget ? "PASS" : "FAIL");
    }
    std::printf("Targets: the skin engine at most %.1f times Qt's mask region and at most %.1f times the bare "
                "pass, at every size (CPU time).\n",
                QtTarget, BarePassTarget);
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv);
    if (!app.Ready())
        return 1;
    VerdictReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printVerdicts(reporter);
    for (auto& [size, mask] : masks)
        delete mask;
    return 0;
}
