// The character map's Unicode view against the targets the user feels, in
// one fresh process on the offscreen platform, with the installed fonts:
// - the name index, built at the first search: within 200 ms;
// - each keystroke of a search typed letter by letter (the results found,
//   laid out and painted): within 50 ms, over all named code points;
// - choosing another font: every block's count and the grid, within 50 ms;
// - choosing the CJK Unified Ideographs block (about 21,000 characters) in
//   a CJK font and painting it, and scrolling it by pages: within 50 ms.
// Prints one line per figure with PASS or FAIL.
#include <app/UnicodeView.h>
#include <fontctl/UnicodeGrid.h>
#include <platform/fonts/CharacterNameIndex.h>
#include <platform/fonts/Fonts.h>
#include <platform/fonts/UnicodeBlocks.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";

double Milliseconds(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Paints the grid's page into an image, as a repaint of the window would.
void PaintGrid(TUnicodeView& view)
{
    QWidget* page = view.Grid->viewport();
    QImage image(page->size(), QImage::Format_RGB32);
    page->render(&image);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool Report(const char* what, double ms, double target)
{
    const bool pass = ms <= target;
    std::printf("%-58s %8.2f ms  (target %4.0f ms)  %s\n", what, ms, target, pass ? "PASS" : "FAIL");
    return pass;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!platform::Fonts::InstalledFamilies().contains(QLatin1String(kCjkFamily))) {
        std::fprintf(stderr, "charmap_bench: the CJK font \"%s\" is not installed (Debian fonts-wqy-microhei)\n",
                     kCjkFamily);
        return 1;
    }
    bool pass = true;

    // 1. The name index, cold.
    QElapsedTimer clock;
    clock.start();
    const int names = platform::CharacterNameIndex::Build();
    pass &= Report(qPrintable(QStringLiteral("name index built at the first search (%1 names)").arg(names)),
                   Milliseconds(clock), 200);

    TUnicodeView view;
    view.SetFontName(QStringLiteral("DejaVu Sans"));
    view.show();
    PaintGrid(view);

    // 2. Searches typed letter by letter; the slowest keystroke counts.
    const char* queries[] = {"greek small alpha", "arrow left", "latin letter", "cjk unified ideograph", "euro",
                             "U+2192", "sign"};
    std::vector<double> keystrokes;
    QString slowest;
    for (int round = 0; round < 3; ++round)
        for (const char* query : queries) {
            const QString text = QString::fromLatin1(query);
            for (int n = 1; n <= text.size(); ++n) {
                clock.restart();
                view.Search->setText(text.left(n));
                PaintGrid(view);
                keystrokes.push_back(Milliseconds(clock));
                if (keystrokes.back() >= *std::max_element(keystrokes.begin(), keystrokes.end()))
                    slowest = QStringLiteral("\"%1\", %2 found").arg(text.left(n)).arg(view.Grid->CellCount());
            }
            view.Search->clear();
        }
    pass &= Report("search keystroke, median", Median(keystrokes), 50);
    pass &= Report("search keystroke, slowest", *std::max_element(keystrokes.begin(), keystrokes.end()), 50);
    std::printf("(the slowest keystroke: %s)\n", qPrintable(slowest));

    // 3. The CJK block in a CJK font: chosen and painted, then paged through.
    const auto& blocks = platform::UnicodeBlocks::All();
    const int cjk = platform::UnicodeBlocks::IndexOf(0x4E00);
    int cjkRow = -1, latinRow = -1;
    for (int row = 0; row < view.Blocks->count(); ++row) {
        const int block = view.Blocks->item(row)->data(Qt::UserRole).toInt();
        if (block == cjk)
            cjkRow = row;
        if (block == 0)
            latinRow = row;
    }
    // Another font chosen in the main window while the view is open: the
    // counts of every block and the grid again.
    clock.restart();
    view.SetFontName(QString::fromLatin1(kCjkFamily));
    PaintGrid(view);
    pass &= Report("another font: every block counted, grid painted", Milliseconds(clock), 50);
    std::vector<double> switches, pages;
    for (int round = 0; round < 5; ++round) {
        view.Blocks->setCurrentRow(latinRow);
        PaintGrid(view);
        clock.restart();
        view.Blocks->setCurrentRow(cjkRow);
        PaintGrid(view);
        switches.push_back(Milliseconds(clock));
        QScrollBar* bar = view.Grid->verticalScrollBar();
        for (int page = 0; page < 20; ++page) {
            clock.restart();
            bar->setValue(bar->value() + bar->pageStep() * (round + 1) * 7);
            PaintGrid(view);
            pages.push_back(Milliseconds(clock));
        }
    }
    std::printf("(%s: %d characters, the font has %d)\n", qPrintable(blocks[size_t(cjk)].name),
                view.Grid->CellCount(),
                platform::Fonts::Coverage(QString::fromLatin1(kCjkFamily)).CountOf(blocks[size_t(cjk)].characters));
    pass &= Report("switch to the CJK block and paint, first", switches.front(), 50);
    pass &= Report("switch to the CJK block and paint, median", Median(switches), 50);
    pass &= Report("scroll the CJK block and paint, slowest page", *std::max_element(pages.begin(), pages.end()), 50);
    pass &= Report("scroll the CJK block and paint, median page", Median(pages), 16);
    return pass ? 0 : 2;
}
