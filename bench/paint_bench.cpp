// Cost of painting one page of the font list while scrolling: Glyphora's
// TFontListBox against a plain Qt list with the reference delegate, both in
// the middle of the same families. Fontconfig reads its configuration once,
// so a process measures one font set: run it with FONTCONFIG_FILE pointing
// at the N-family set and --benchmark_filter='/N$'. Glyphora's font answers
// leave Qt's font database with only the families it draws, which would
// take the reference's faces away: a process measures one of the two lists
// (--benchmark_filter='BM_GlyphoraPage/N$' or 'BM_ReferencePage/N$').
#include "BenchApp.h"
#include "CountingDelegate.h"
#include "ReferenceList.h"

#include <fontctl/FontListBox.h>
#include <platform/fonts/Fonts.h>

#include <QApplication>
#include <QImage>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

constexpr int ListWidth = 245;
constexpr int ListHeight = 283;

// Extra entries a font set brings besides its N families: the system faces
// that stand in for the forms' font names, and Qt's generic families.
constexpr int ExtraFamilies = 8;

// Each list is made at its benchmark's first run.
std::unique_ptr<fontctl::TFontListBox> glyphora;
std::unique_ptr<ReferenceList> reference;

CountingDelegate* Counter(QListView& view)
{
    if (auto* counter = dynamic_cast<CountingDelegate*>(view.itemDelegate()))
        return counter;
    auto* counter = new CountingDelegate(view.itemDelegate(), &view);
    view.setItemDelegate(counter);
    return counter;
}

// Shows the list at its size and scrolls it to the middle of the families.
void ScrollToMiddle(QListView& view)
{
    view.resize(ListWidth, ListHeight);
    view.show();
    QCoreApplication::processEvents();
    const int rows = view.model()->rowCount();
    view.scrollTo(view.model()->index(rows / 2, 0), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
}

void PaintPage(benchmark::State& state, QListView& view)
{
    const int wanted = static_cast<int>(state.range(0));
    const int rows = view.model()->rowCount();
    if (rows < wanted || rows > wanted + ExtraFamilies) {
        state.SkipWithError("FONTCONFIG_FILE does not point at the font set of this size");
        return;
    }
    ScrollToMiddle(view);
    QWidget* viewport = view.viewport();
    QImage page(viewport->size(), QImage::Format_ARGB32_Premultiplied);

    // Warm the caches, then check that one page paints only what it shows.
    CountingDelegate* counter = Counter(view);
    viewport->render(&page);
    counter->Reset();
    viewport->render(&page);
    const int rowHeight = view.visualRect(view.model()->index(rows / 2, 0)).height();
    const int visible = rowHeight > 0 ? (viewport->height() + rowHeight - 1) / rowHeight + 1 : 0;
    const int painted = counter->Painted();
    if (painted == 0 || painted > visible) {
        state.SkipWithError("a page paints items it does not show (or none)");
        return;
    }

    for (auto _ : state) {
        viewport->render(&page);
        benchmark::DoNotOptimize(page.constBits());
    }
    state.counters["items"] = painted;
}

void BM_GlyphoraPage(benchmark::State& state)
{
    if (!glyphora) {
        QApplication::setFont(platform::DrawingFont(QFont(QString(), 8), QStringLiteral("MS Sans Serif")));
        glyphora = std::make_unique<fontctl::TFontListBox>();
        platform::SetFontName(glyphora.get(), QStringLiteral("MS Sans Serif"));
        glyphora->SetFontSize(12);
        glyphora->SetUseItemFont(true);
    }
    PaintPage(state, *glyphora);
}

void BM_ReferencePage(benchmark::State& state)
{
    if (!reference) {
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
        reference = std::make_unique<ReferenceList>();
    }
    PaintPage(state, *reference);
}

BENCHMARK(BM_GlyphoraPage)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferencePage)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv);
    if (!app.Ready())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    glyphora.reset();
    reference.reset();
    return 0;
}
