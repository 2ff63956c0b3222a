// Cost of the glass form's emulated translucency at 1920 x 1080: blending a
// face with the captured screen (composeImage, three table look-ups a pixel)
// against a plain copy of the same pixels through the same 24-bit pixel
// access (getPixel, setPixel), in one run. The face is drawn like a skin
// (gradients, panels, text strokes) and the screen like a desktop (a
// wallpaper gradient with windows on it); pictures of random noise, which
// spread the look-ups over the whole tables, are timed as the worst case.
// Then, counted on a shown glass form: its tables are built once, whatever
// it paints, and moving it captures nothing.
//
// Targets: the blend of the skin-like face at most 1.5 times the copy
// (median CPU time); one table build per form; no capture from any move.
#include "BenchApp.h"

#include <platform/desktop/LayeredWindow.h>
#include <skin/RirudovShapeGlassForm.h>
#include <skin/RirudovSkin.h>

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr int W = 1920;
constexpr int H = 1080;
constexpr double Target = 1.5;

class BenchGlass : public TRirudovShapeGlassForm {
public:
    using TRirudovShapeGlassForm::composeImage;
    void setBackdrop(const QImage& image) { Backdrop->SetImage(image); }
    int tableBuilds() const { return BlendTableBuilds; }
    int captures() const { return BackdropCaptures; }
};

QImage RandomImage(quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

// A face drawn like a skin: a shaded body, bevelled panels, lines of text strokes.
QImage SkinLikeFace()
{
    QImage image(W, H, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient body(0, 0, 0, H);
    body.setColorAt(0, QColor(214, 236, 250));
    body.setColorAt(1, QColor(60, 96, 150));
    p.fillRect(image.rect(), body);
    QRandomGenerator random(5);
    for (int panel = 0; panel < 12; ++panel) {
        const QRect r(40 + (panel % 4) * 470, 60 + (panel / 4) * 340, 430, 300);
        p.fillRect(r, QColor(30 + panel * 12, 50 + panel * 8, 90 + panel * 10));
        p.setPen(QColor(250, 253, 255));
        p.drawRect(r.adjusted(2, 2, -2, -2));
        for (int line = 0; line < 18; ++line)
            for (int word = 0; word < 8; ++word)
                p.fillRect(r.left() + 12 + word * 52, r.top() + 14 + line * 15, 20 + int(random.bounded(24)), 2,
                           QColor(230, 230, 240));
    }
    return image;
}

// A screen drawn like a desktop: a wallpaper gradient and windows on it.
QImage DesktopLikeScreen()
{
    QImage image(W, H, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient wallpaper(0, 0, W, H);
    wallpaper.setColorAt(0, QColor(20, 90, 70));
    wallpaper.setColorAt(1, QColor(160, 110, 40));
    p.fillRect(image.rect(), wallpaper);
    for (int w = 0; w < 5; ++w) {
        const QRect r(100 + w * 300, 80 + w * 150, 700, 500);
        p.fillRect(r, QColor(245, 245, 245));
        p.fillRect(QRect(r.topLeft(), QSize(r.width(), 28)), QColor(50 + w * 30, 70, 140));
        for (int line = 0; line < 30; ++line)
            p.fillRect(r.left() + 20, r.top() + 44 + line * 15, 300 + (line * 37) % 340, 3, QColor(40, 40, 40));
    }
    return image;
}

QImage Picture(int kind, bool face)
{
    if (kind == 0)
        return face ? SkinLikeFace() : DesktopLikeScreen();
    return RandomImage(face ? 1 : 2);
}

const char* const Kinds[] = {"skin-like face over a desktop", "random noise (worst case, no target)"};

TSpeedBitmap& Face(int kind)
{
    static std::map<int, TSpeedBitmap*> faces;
    TSpeedBitmap*& face = faces[kind];
    if (!face) {
        face = new TSpeedBitmap;
        face->SetImage(Picture(kind, true));
    }
    return *face;
}

void BM_BlendFace(benchmark::State& state)
{
    const int kind = int(state.range(0));
    platform::SetLayeredAttributesForTest(0);
    BenchGlass form;
    form.setBackdrop(Picture(kind, false));
    const TSpeedBitmap& face = Face(kind);
    form.composeImage(0, 0, &face); // sizes WorkBitmap once
    for (auto _ : state) {
        TSpeedBitmap* result = form.composeImage(0, 0, &face);
        benchmark::DoNotOptimize(result->Bits);
        benchmark::ClobberMemory();
    }
    platform::SetLayeredAttributesForTest(-1);
}

void BM_CopyFace(benchmark::State& state)
{
    const TSpeedBitmap& face = Face(int(state.range(0)));
    TSpeedBitmap target;
    target.SetWidth(W);
    target.SetHeight(H);
    uchar pixel[3];
    for (auto _ : state) {
        for (int j = 0; j < H; ++j) {
            for (int i = 0; i < W; ++i) {
                face.getPixel(i, j, pixel);
                target.setPixel(i, j, uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0]);
            }
        }
        benchmark::DoNotOptimize(target.Bits);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_BlendFace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Keeps the CPU time of each benchmark (the median when there are repetitions).
class VerdictReporter : public benchmark::ConsoleReporter {
public:
    VerdictReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    // CPU milliseconds by benchmark and picture kind.
    std::map<std::pair<std::string, std::string>, double> millis;
    std::map<std::pair<std::string, std::string>, bool> fromMedian;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            const auto key = std::make_pair(run.run_name.function_name, run.run_name.args);
            if (median || !fromMedian[key]) {
                millis[key] = run.GetAdjustedCPUTime();
                fromMedian[key] = median;
            }
        }
    }
};

// A shown glass form with a full-screen face, activated once, then moved and
// painted many times.
void CountTablesAndCaptures()
{
    platform::SetLayeredAttributesForTest(0);
    BenchGlass form;
    form.ShapeSkin()->SetImage(RandomImage(3).copy(0, 0, 640, 400));
    form.move(40, 30);
    form.show();
    form.activateWindow();
    const bool active = QTest::qWaitForWindowActive(&form);
    const int afterActivation = form.captures();
    for (int i = 1; i <= 50; ++i) {
        form.move(40 + 7 * i, 30 + 3 * i);
        form.repaint();
        QApplication::processEvents();
    }
    const int moveCaptures = form.captures() - afterActivation;
    std::printf("\nTables built by one form: %d  %s\n", form.tableBuilds(), form.tableBuilds() == 1 ? "PASS" : "FAIL");
    std::printf("Captures on activation: %d%s; captures from 50 moves and repaints: %d  %s\n", afterActivation,
                active ? "" : " (the form was never activated)", moveCaptures,
                moveCaptures == 0 && afterActivation >= 1 ? "PASS" : "FAIL");
    platform::SetLayeredAttributesForTest(-1);
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv);
    if (!app.Ready())
        return 1;
    VerdictReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int kind = 0; kind < 2; ++kind) {
        const std::string arg = std::to_string(kind);
        const double blend = reporter.millis[{"BM_BlendFace", arg}];
        const double copy = reporter.millis[{"BM_CopyFace", arg}];
        if (blend <= 0 || copy <= 0)
            continue;
        const double ratio = blend / copy;
        std::printf("\n%d x %d, %s: blend %.2f ms, copy %.2f ms, ratio %.2f", W, H, Kinds[kind], blend, copy, ratio);
        if (kind == 0)
            std::printf("  %s (target at most %.1f, CPU time)", ratio <= Target ? "PASS" : "FAIL", Target);
    }
    std::printf("\n");
    CountTablesAndCaptures();
    return 0;
}
