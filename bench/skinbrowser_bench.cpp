// The skin browser's two costs that grow with what users download:
//
// Listing: the skin folder walk over a Skins folder of 200 and of 2,000 skin
// folders, each holding the fourteen files of a skin, against a bare
// readdir walk of the same tree (opendir, readdir, an lstat per entry, no
// change of folder, no events). Target: a folder costs at most 1.5 times as
// much at 2,000 as at 200 (linear growth); the cost per entry is printed
// beside the bare walk's.
//
// Preview: a change of selection in the shown browser to its preview panel
// painted, against decoding the skin's mask with QImage and scaling it
// smoothly to the panel. Target: at most 2 times.
#include <platform/core/Application.h>
#include <platform/graphics/Bitmap.h>
#include <skin/RirudovShapeImage.h>
#include <skinui/SkinHost.h>
#include <skinui/SkinListing.h>
#include <skinui/Unit22.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "MedianReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>

namespace {

constexpr double LinearTarget = 1.5;
constexpr double PreviewTarget = 2.0;
const char* const SkinFiles[] = {
    "coord.ini",          "mask_MainForm.bmp",          "mask_MenuButton.bmp",    "pressedBmp_MenuButton.bmp",
    "overBmp_MenuButton.bmp", "disabledBmp_MenuButton.bmp", "mask_MinimizeButton.bmp", "pressedBmp_MinimizeButton.bmp",
    "overBmp_MinimizeButton.bmp", "disabledBmp_MinimizeButton.bmp", "mask_ExitButton.bmp", "pressedBmp_ExitButton.bmp",
    "overBmp_ExitButton.bmp", "disabledBmp_ExitButton.bmp"};
constexpr int EntriesPerSkin = 1 + int(std::size(SkinFiles)); // the folder and its files

// A Skins folder of n skin folders with empty skin files.
struct Tree {
    QTemporaryDir dir;
    explicit Tree(int n)
    {
        for (int i = 0; i < n; ++i) {
            const QString folder = dir.path() + QStringLiteral("/Skins/Skin%1").arg(i, 4, 10, QLatin1Char('0'));
            QDir().mkpath(folder);
            for (const char* name : SkinFiles) {
                QFile f(folder + u'/' + QLatin1String(name));
                f.open(QIODevice::WriteOnly);
            }
        }
    }
    QString skins() const { return dir.path() + QStringLiteral("/Skins/"); }
};

std::map<int, Tree*> trees;

struct Count : skinui::TStrings {
    int n = 0;
    void Add(const QString&) override { ++n; }
};

void BM_ListDir(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString program = QDir::currentPath();
    for (auto _ : state) {
        Count names;
        benchmark::DoNotOptimize(skinui::ListDir(trees[n]->skins(), names, QStringLiteral("*.*")));
        if (names.n != n)
            state.SkipWithError("not every folder was listed");
        QDir::setCurrent(program);
    }
    state.counters["per_folder_us"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}

int BareWalk(const std::string& path)
{
    int folders = 0;
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return 0;
    while (const dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        struct stat st;
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            folders += 1 + BareWalk(path + '/' + e->d_name);
    }
    closedir(dir);
    return folders;
}

void BM_BareReaddirWalk(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string root = QFile::encodeName(trees[n]->skins()).toStdString();
    for (auto _ : state)
        if (BareWalk(root) != n)
            state.SkipWithError("not every folder was found");
    state.counters["per_folder_us"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}

// A program folder with two skins whose outlines differ, and the browser.
struct Browser {
    QTemporaryDir dir;
    QStringList masks;
    Browser()
    {
        for (int i = 0; i < 2; ++i) {
            const QString folder = dir.path() + QStringLiteral("/Skins/Skin%1").arg(i);
            QDir().mkpath(folder);
            QImage image(528, 301, QImage::Format_RGB888);
            image.fill(QColor(255, 0, 255));
            QPainter p(&image);
            p.setBrush(i ? QColor(40, 90, 160) : QColor(200, 180, 120));
            p.drawRoundedRect(QRect(4, 4, 520, 293), 30 + 20 * i, 30);
            p.end();
            platform::TBitmap bitmap;
            bitmap.SetImage(image);
            masks << folder + QStringLiteral("/mask_MainForm.bmp");
            bitmap.SaveToFile(masks.back());
        }
        platform::Application::SetExeNameForTest(dir.path() + QStringLiteral("/glyphora"));
    }
};

Browser* browser = nullptr;

// A main window with no skin in use: the browser previews its first entry.
class NoSkinHost : public skinui::TSkinHost {
public:
    QString SkinInUse() const override { return QString(); }
    void ApplySkin(const QString&) override {}
    QString ChosenFontName() const override { return QString(); }
    int ListFontSize() const override { return 10; }
    void SetListFontSize(int) override {}
};

void BM_ChangePreview(benchmark::State& state)
{
    NoSkinHost host;
    TForm22 form(host);
    form.show();
    QCoreApplication::processEvents();
    int row = 0;
    for (auto _ : state) {
        row ^= 1;
        form.ListBox1->setCurrentRow(row);
        form.Panel1->repaint();
    }
    if (form.MySpot->Picture()->Image().size() != QSize(528, 301))
        state.SkipWithError("the preview did not load");
}

void BM_DecodeAndScaleMask(benchmark::State& state)
{
    int row = 0;
    for (auto _ : state) {
        row ^= 1;
        const QImage image(browser->masks[row], "BMP");
        const QImage scaled = image.scaled(216, 280, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}

BENCHMARK(BM_ListDir)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareReaddirWalk)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ChangePreview)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecodeAndScaleMask)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv);
    if (!app.Ready())
        return 1;
    platform::Application::SetTitle(QStringLiteral("Glyphora"));    Tree small(200), large(2000);
    trees = {{200, &small}, {2000, &large}};
    Browser built;
    browser = &built;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Milliseconds per run to microseconds per folder and per entry.
    const double list200 = reporter.get("BM_ListDir/200") * 1000 / 200;
    const double list2000 = reporter.get("BM_ListDir/2000") * 1000 / 2000;
    const double bare200 = reporter.get("BM_BareReaddirWalk/200") * 1000 / 200;
    const double bare2000 = reporter.get("BM_BareReaddirWalk/2000") * 1000 / 2000;
    if (list200 > 0 && list2000 > 0) {
        const double growth = list2000 / list200;
        std::printf("\nListing: %.2f us a folder at 200, %.2f us at 2000: ratio %.2f %s (target %.1f)\n", list200,
                    list2000, growth, growth <= LinearTarget ? "PASS" : "FAIL", LinearTarget);
        if (bare200 > 0 && bare2000 > 0)
            std::printf("Per entry (%d a skin): walk %.2f / %.2f us, bare readdir walk %.2f / %.2f us (at 200 / 2000)\n",
                        EntriesPerSkin, list200 / EntriesPerSkin, list2000 / EntriesPerSkin, bare200 / EntriesPerSkin,
                        bare2000 / EntriesPerSkin);
    }
    const double change = reporter.get("BM_ChangePreview");
    const double decode = reporter.get("BM_DecodeAndScaleMask");
    if (change > 0 && decode > 0) {
        const double ratio = change / decode;
        std::printf("Preview change %.1f us against decoding and scaling the mask %.1f us: ratio %.2f %s (target %.1f)\n",
                    change, decode, ratio, ratio <= PreviewTarget ? "PASS" : "FAIL", PreviewTarget);
    }
    browser = nullptr;
    return 0;
}
