// The font list's narrowing and its rows with the sample shown:
// - refiltering 50,000 families after each keystroke (names made the way the
//   benchmark font sets make theirs), a page of the list drawn after it;
// - checking 5,000 families' character sets against a 200-character sample
//   of three scripts, once the sets are read, and the first check of a
//   process, which reads them;
// - painting a page of rows with the sample shown, in the middle of the list.
// The last two read the installed fonts: run with FONTCONFIG_FILE pointing
// at the 5,000-family set. Targets: 16 ms per keystroke, 100 ms per check,
// 1 s for the first check, 16 ms median per page.
#include "BenchApp.h"
#include "MedianReporter.h"

#include <fontctl/FamilyFilter.h>
#include <fontctl/FontListBox.h>
#include <fontctl/FontListModel.h>
#include <platform/fonts/Fonts.h>

#include <QElapsedTimer>
#include <QImage>
#include <QListView>

#include <cstdio>
#include <random>

namespace {

constexpr int kFamilies = 50000;

// Distinct family names of pseudo-random syllables and an index, sorted.
QStringList FamilyNames(int count)
{
    static const char* const onsets[] = {"b", "c", "d", "f", "g", "h", "k", "l", "m", "n", "p", "r",
                                         "s", "t", "v", "br", "cl", "dr", "fl", "gr", "st", "tr", "sh"};
    static const char* const vowels[] = {"a", "e", "i", "o", "u", "y", "ai", "ea", "io", "ou"};
    static const char* const codas[] = {"", "", "", "n", "r", "l", "s", "x", "m", "nd", "rt", "st"};
    std::mt19937 rng(20240229);
    const auto pick = [&rng](const auto& table) { return QString::fromLatin1(table[rng() % std::size(table)]); };
    QStringList names;
    for (int index = 0; index < count; ++index) {
        QStringList words;
        for (int w = 0, n = 1 + int(rng() % 2); w < n; ++w) {
            QString word;
            for (int s = 0, m = 1 + int(rng() % 3); s < m; ++s)
                word += pick(onsets) + pick(vowels);
            word += pick(codas);
            word[0] = word[0].toUpper();
            words.append(word);
        }
        names.append(words.join(u' ') + QStringLiteral(" %1").arg(index, 5, 10, QLatin1Char('0')));
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

// A query typed letter by letter and taken back again: every state once.
QStringList Keystrokes()
{
    const QString typed = QStringLiteral("bra st 1");
    QStringList states;
    for (int i = 1; i <= typed.size(); ++i)
        states.append(typed.left(i));
    for (int i = int(typed.size()) - 1; i >= 1; --i)
        states.append(typed.left(i));
    return states;
}

// 200 different characters: Latin with accents, Greek and Cyrillic.
QString ThreeScriptSample(char32_t latinStart)
{
    QString sample;
    const auto add = [&sample](char32_t from, int count) {
        for (int i = 0; i < count; ++i)
            sample.append(QString::fromUcs4(std::u32string(1, from + char32_t(i)).data(), 1));
    };
    add(latinStart, 26);  // A-Z or a-z
    add(0x00C0, 64);      // À-ÿ
    add(0x0391, 17);      // Α-Ρ
    add(0x03A3, 7);       // Σ-Ω
    add(0x03B1, 25);      // α-ω
    add(0x0410, 41);      // А-и ...
    return sample.left(200);
}

void BM_RefilterPerKeystroke(benchmark::State& state)
{
    fontctl::FontListModel model;
    model.SetFamilies(FamilyNames(kFamilies));
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(245, 283);
    view.show();
    QImage page(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const QString chosen = model.Families().value(kFamilies / 2);
    // The names' keys are made at the first filtering, before typing counts.
    QElapsedTimer keys;
    keys.start();
    model.SetFilter(fontctl::FamilyFilter(QStringLiteral("x")));
    state.counters["keys_ms"] = double(keys.nsecsElapsed()) / 1e6;
    const QStringList strokes = Keystrokes();
    qsizetype next = 0;
    for (auto _ : state) {
        // What the list does per keystroke: the filter, the chosen family
        // looked up among those shown, a page drawn.
        model.SetFilter(fontctl::FamilyFilter(strokes[next++ % strokes.size()]));
        benchmark::DoNotOptimize(model.ShownRow(int(model.Families().indexOf(chosen))));
        view.viewport()->render(&page);
    }
    state.counters["shown"] = model.rowCount();
}

void BM_CoverageCheck(benchmark::State& state)
{
    fontctl::FontListModel model;
    model.SetFamilies(platform::Fonts::InstalledFamilies());
    const QString samples[] = {ThreeScriptSample(U'A'), ThreeScriptSample(U'a')};
    model.SetRequiredCharacters(true, samples[0]);
    int next = 0;
    for (auto _ : state)
        model.SetRequiredCharacters(true, samples[++next % 2]);
    state.counters["families"] = double(model.Families().size());
    state.counters["shown"] = model.rowCount();
}

void BM_SamplePage(benchmark::State& state)
{
    fontctl::TFontListBox list;
    platform::SetFontName(&list, QStringLiteral("MS Sans Serif"));
    list.SetFontSize(12);
    list.SetUseItemFont(true);
    list.SetSampleText(QStringLiteral("Handgloves 0123"));
    list.resize(245, 283);
    list.show();
    QCoreApplication::processEvents();
    list.scrollTo(list.model()->index(list.Count() / 2, 0), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    QImage page(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    list.viewport()->render(&page); // the faces of the page loaded
    for (auto _ : state) {
        list.viewport()->render(&page);
        benchmark::DoNotOptimize(page.constBits());
    }
}

BENCHMARK(BM_RefilterPerKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CoverageCheck)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SamplePage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void Verdict(const char* what, double ms, double target)
{
    std::printf("%-44s %8.2f ms  target %6.0f ms  %s\n", what, ms, target, ms <= target ? "PASS" : "FAIL");
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv);
    if (!app.Ready())
        return 1;
    // The first check of a process reads every family's character set.
    fontctl::FontListModel first;
    first.SetFamilies(platform::Fonts::InstalledFamilies());
    QElapsedTimer clock;
    clock.start();
    first.SetRequiredCharacters(true, ThreeScriptSample(U'A'));
    const double firstMs = double(clock.nsecsElapsed()) / 1e6;

    // Medians in milliseconds, the benchmarks' unit.
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%lld installed families\n", static_cast<long long>(first.Families().size()));
    Verdict("first coverage check (sets read)", firstMs, 1000);
    Verdict("coverage check, median", reporter.get("BM_CoverageCheck"), 100);
    Verdict("refilter 50,000 families per keystroke", reporter.get("BM_RefilterPerKeystroke"), 16);
    Verdict("page of rows with the sample, median", reporter.get("BM_SamplePage"), 16);
    return 0;
}
