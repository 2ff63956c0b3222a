// Cost of reading and showing a stored sample text of 4 Mi characters: the
// store opens the settings file, reads MemoText and the preview's edit takes
// it, on a shown window. Non-ASCII text (Greek, Cyrillic, CJK, an emoji:
// two to four bytes a character in the file) is timed against the same
// number of ASCII characters, in the same run.
// Target: the non-ASCII text costs at most twice the ASCII one.
//
// Then a settings file that also holds another program's group of 100,000
// and of 1,000,000 keys (47 MB): the store opens it, reads the thirteen
// values, writes them and replaces the file, as a start and a close do.
// Target: the 1,000,000 keys cost at most 10 times the 100,000 keys (time
// linear in the file's size).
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
#include <map>
#include <memory>

namespace {

constexpr double Target = 2.0;
constexpr double KeysTarget = 10.0;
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

// A settings file with the program's thirteen values and a foreign group of
// `keys` keys, in its own configuration home.
QTemporaryDir* ForeignKeysHome(int keys)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> homes;
    auto& home = homes[keys];
    if (!home) {
        home = std::make_unique<QTemporaryDir>();
        QDir().mkpath(home->path() + "/Glyphora");
        QByteArray bytes = "[Glyphora]\nMainLeft=20\nMainTop=20\nFontName=Arial\nSkin=Roviz\n\n[OtherProgram]\n";
        bytes.reserve(bytes.size() + qsizetype(keys) * 48);
        // In key order, as a settings writer leaves its groups.
        for (int i = 0; i < keys; ++i)
            bytes += "Entry" + QByteArray::number(i).rightJustified(7, '0') + "=value of entry number "
                     + QByteArray::number(i) + "\n";
        QFile f(home->path() + "/Glyphora/Glyphora.conf");
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    return home.get();
}

void BM_StoreWithForeignKeys(benchmark::State& state)
{
    const int keys = int(state.range(0));
    qputenv("XDG_CONFIG_HOME", ForeignKeysHome(keys)->path().toUtf8());
    const QString section = QStringLiteral("Glyphora");
    static const char* const names[] = {"MainLeft", "MainTop", "FontName", "FontSize", "MemoText",
                                        "FontBold", "FontItalic", "FontUnderline", "FontStrikeOut",
                                        "MapLeft", "MapTop", "Skin", "ListFontSize"};
    for (auto _ : state) {
        // The start's read...
        {
            platform::TRegIniFile reg(QStringLiteral("Software"));
            for (const char* name : names)
                benchmark::DoNotOptimize(reg.ReadString(section, QLatin1String(name), QString()));
        }
        // ...and the close's write.
        platform::TRegIniFile reg(QStringLiteral("Software"));
        for (const char* name : names)
            reg.WriteString(section, QLatin1String(name), QStringLiteral("1"));
        reg.UpdateFile();
    }
    platform::TRegIniFile check(QStringLiteral("Software"));
    if (check.ReadString(QStringLiteral("OtherProgram"), QStringLiteral("Entry%1").arg(keys - 1, 7, 10, QLatin1Char('0')), QString()).isEmpty())
        state.SkipWithError("the foreign keys were not kept");
}

BENCHMARK(BM_StoreWithForeignKeys)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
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
    if (nonAscii > 0 && plain > 0) {
        const double ratio = nonAscii / plain;
        std::printf("\nA 4 Mi character sample text read and shown: non-ASCII %.1f ms against ASCII %.1f ms: "
                    "ratio %.2f %s (target %.1f)\n",
                    nonAscii, plain, ratio, ratio <= Target ? "PASS" : "FAIL", Target);
    }
    const double large = reporter.get("BM_StoreWithForeignKeys/1000000");
    const double small = reporter.get("BM_StoreWithForeignKeys/100000");
    if (large > 0 && small > 0) {
        const double ratio = large / small;
        std::printf("A settings file read and written with 1,000,000 foreign keys %.0f ms against 100,000 keys "
                    "%.0f ms: ratio %.2f %s (target at most %.0f)\n",
                    large, small, ratio, ratio <= KeysTarget ? "PASS" : "FAIL", KeysTarget);
    }
    return 0;
}
