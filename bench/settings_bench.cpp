// Cost of reading and showing a stored sample text of 4 Mi characters: the
// store opens the settings file, reads MemoText and the preview's edit takes
// it, on a shown window. Non-ASCII text (Greek, Cyrillic, CJK, an emoji:
// two to four bytes a character in the file) is timed against the same
// number of ASCII characters, in the same run.
// Target: the non-ASCII text costs at most twice the ASCII one.
#include "BenchApp.h"
#include "MedianReporter.h"

#include <platform/desktop/Memo.h>
#include <platform/store/RegIniFile.h>
#include <platform/store/SettingsText.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr double Target = 2.0;
constexpr qsizetype Length = 4 * 1024 * 1024;

// A text of `Length` characters made of `piece`, with a line break after
// every eight pieces (120 characters with the benchmark's pieces).
QString SampleText(const QString& piece)
{
    QString text;
    text.reserve(Length);
    while (text.size() < Length) {
        for (int i = 0; i < 8 && text.size() < Length; ++i)
            text += piece;
        text += QStringLiteral("\r\n");
    }
    text.truncate(Length);
    if (text.back().isHighSurrogate())
        text.back() = u'x';
    return text;
}

struct Store {
    QTemporaryDir home;
    QString text;
};

Store* ascii = nullptr;
Store* wide = nullptr;

void Prepare(Store& store, const QString& piece)
{
    store.text = SampleText(piece);
    QDir().mkpath(store.home.path() + "/Glyphora");
    QFile f(store.home.path() + "/Glyphora/Glyphora.conf");
    if (f.open(QIODevice::WriteOnly))
        f.write("[Glyphora]\nMemoText=" + platform::TSettingsText::Encode(store.text) + "\nSkin=Roviz\n");
}

void ReadAndShow(benchmark::State& state, const Store& store)
{
    qputenv("XDG_CONFIG_HOME", store.home.path().toUtf8());
    platform::TMemo memo;
    memo.resize(263, 166);
    memo.show();
    for (auto _ : state) {
        platform::TRegIniFile reg(QStringLiteral("Software"));
        memo.SetText(reg.ReadString(QStringLiteral("Glyphora"), QStringLiteral("MemoText"), QString()));
        QApplication::processEvents();
    }
    if (memo.document()->characterCount() < Length / 2)
        state.SkipWithError("the text was not read");
}

void BM_ReadNonAsciiText(benchmark::State& state)
{
    ReadAndShow(state, *wide);
}

void BM_ReadAsciiText(benchmark::State& state)
{
    ReadAndShow(state, *ascii);
}

BENCHMARK(BM_ReadNonAsciiText)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadAsciiText)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv);
    if (!app.Ready())
        return 1;
    Store asciiStore, wideStore;
    Prepare(asciiStore, QStringLiteral("Sample text 12 ")); // as long as the other piece
    Prepare(wideStore, QString::fromUtf8("Ωμέγα Жж 日本 😀 "));
    ascii = &asciiStore;
    wide = &wideStore;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double nonAscii = reporter.get("BM_ReadNonAsciiText");
    const double plain = reporter.get("BM_ReadAsciiText");
    if (nonAscii <= 0 || plain <= 0)
        return 0; // filtered or failed: nothing to compare
    const double ratio = nonAscii / plain;
    std::printf("\nA 4 Mi character sample text read and shown: non-ASCII %.1f ms against ASCII %.1f ms: "
                "ratio %.2f %s (target %.1f)\n",
                nonAscii, plain, ratio, ratio <= Target ? "PASS" : "FAIL", Target);
    return 0;
}
