// Opening the font details window for a family of 20 faces (bench/make_family.py):
// from the request to the window shown with every face's facts read and
// laid out, against the target of 100 ms.
#include "BenchApp.h"
#include "MedianReporter.h"

#include <app/FontDetails.h>
#include <platform/fonts/Fonts.h>

#include <QApplication>
#include <QTextBrowser>

#include <cstdio>

namespace {

void BM_OpenFontDetails(benchmark::State& state)
{
    TFontDetailsForm window;
    platform::Fonts::Details(QStringLiteral("Bench Family")); // the font list has asked this before
    for (auto _ : state) {
        window.ShowFamily(QStringLiteral("Bench Family"));
        window.Text->document()->size(); // laid out
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (window.Text->toPlainText().count(QStringLiteral("Open containing folder")) != 20)
        state.SkipWithError("the family does not have 20 faces: run bench/make_family.py 20");
}
BENCHMARK(BM_OpenFontDetails)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv);
    if (!app.Ready())
        return 1;
    // As the program does: widgets draw in the form font's stand-in.
    QApplication::setFont(platform::DrawingFont(QFont(QString(), 8), QStringLiteral("MS Sans Serif")));
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ms = reporter.get("BM_OpenFontDetails");
    std::printf("details window for 20 faces: %.1f ms (target 100 ms: %s)\n", ms, ms > 0 && ms <= 100 ? "met" : "missed");
    return 0;
}
