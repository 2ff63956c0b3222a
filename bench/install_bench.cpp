// Installing 100 font files (bench/make_family.py 100) into an empty user
// font folder, each read, opened by the font engine face by face, compared
// with the installed faces and written under a temporary name then renamed,
// against the reference: copying the same files with cp plus the font
// engine's open of each, both put on the disk at the end (syncfs). The
// target: at most twice the reference.
#include "MedianReporter.h"

#include <platform/fonts/FontInstaller.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QStringList Sources()
{
    const QDir folder(qEnvironmentVariable("GLYPHORA_BENCH_INSTALL_FONTS"));
    QStringList files;
    for (const QString& name : folder.entryList({"BenchFamily-*.ttf"}, QDir::Files, QDir::Name))
        files << folder.filePath(name);
    return files;
}

void BM_InstallFonts(benchmark::State& state)
{
    const QStringList sources = Sources();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        state.ResumeTiming();
        for (const QString& source : sources) {
            const platform::FontCandidate candidate = platform::FontInstaller::Check(source);
            QString error;
            if (candidate.verdict != platform::FontVerdict::New
                || platform::FontInstaller::Install(candidate, false, error).isEmpty()) {
                state.SkipWithError("a file was not installed");
                return;
            }
        }
        platform::FontInstaller::Flush();
    }
    if (sources.size() != 100)
        state.SkipWithError("run bench/make_family.py 100 and name its fonts/ in GLYPHORA_BENCH_INSTALL_FONTS");
}

void BM_CopyWithCpAndOpen(benchmark::State& state)
{
    const QStringList sources = Sources();
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        state.ResumeTiming();
        QProcess::execute("cp", QStringList(sources) << target.path());
        // What cp wrote goes to the disk too, as the install's flush puts its files there.
        const int folder = ::open(QFile::encodeName(target.path()).constData(), O_RDONLY | O_DIRECTORY);
        ::syncfs(folder);
        ::close(folder);
        for (const QString& source : sources) {
            FT_Face face = nullptr;
            if (FT_New_Face(library, QFile::encodeName(source).constData(), 0, &face) == 0)
                FT_Done_Face(face);
        }
    }
    FT_Done_FreeType(library);
}

BENCHMARK(BM_InstallFonts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CopyWithCpAndOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.get("BM_InstallFonts");
    const double reference = reporter.get("BM_CopyWithCpAndOpen");
    if (ours > 0 && reference > 0)
        std::printf("installing 100 files: %.1f ms, cp and open: %.1f ms, ratio %.2f (target 2: %s)\n", ours, reference,
                    ours / reference, ours <= 2 * reference ? "met" : "missed");
    return 0;
}
