// Cost of applying a whole skin folder to a shaped window: a 560 x 340 form
// mask with a rounded, notched and wavy outline and holes, three shaped
// buttons with four faces each, and coord.ini. Applying it loads every
// bitmap, builds every region and gives it to its window, and repaints the
// form. The reference is decoding the same bitmap files with QImage alone.
// Target: applying the skin costs at most twice the decoding.
//
// Every bitmap also has its @2x companion, as the bundled skins do. The same
// skin is applied to a window on a second screen of two device pixels per
// pixel (the offscreen platform's screens, set up in main), where the @2x
// bitmaps are read too and the faces drawn at the device resolution.
// Target: applying it there costs at most 2.5 times applying it at 1.
#include <platform/graphics/Bitmap.h>
#include <skin/RirudovShapeButton.h>
#include <skin/ShapeFormUnit.h>
#include <skin/SkinFormat.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTemporaryDir>
#include <QtMath>

#include "BenchApp.h"
#include "MedianReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr double Target = 2.0;
constexpr double HiDpiTarget = 2.5;
const QColor Magenta(255, 0, 255);
const char* const ButtonNames[] = {"MenuButton", "MinimizeButton", "ExitButton"};

void Save(const QImage& image, const QString& path)
{
    platform::TBitmap bitmap;
    bitmap.SetImage(image.convertToFormat(QImage::Format_RGB888));
    bitmap.SaveToFile(path);
}

// The bitmap and, with `hiRes`, its @2x companion (the same picture in
// squares of 2 x 2).
void SaveWithHiRes(const QImage& image, const QString& path, bool hiRes)
{
    Save(image, path);
    if (hiRes)
        Save(image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation),
             skinformat::HiResFile(path));
}

// The window's face: rounded corners, a notch for the title, a wavy bottom
// edge, a round and a square hole, and some detail painted on the face.
QImage FormMask()
{
    QImage image(560, 340, QImage::Format_RGB32);
    image.fill(Magenta);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath outline;
    outline.moveTo(30, 0);
    outline.lineTo(200, 0);
    outline.lineTo(215, 14);
    outline.lineTo(345, 14);
    outline.lineTo(360, 0);
    outline.lineTo(530, 0);
    outline.quadTo(560, 0, 560, 30);
    outline.lineTo(560, 300);
    for (int x = 560; x >= 0; x -= 10)
        outline.lineTo(x, 310 + 20 * std::sin(x / 35.0));
    outline.lineTo(0, 30);
    outline.quadTo(0, 0, 30, 0);
    p.fillPath(outline, QColor(70, 110, 160));
    for (int y = 20; y < 300; y += 8)
        p.fillRect(QRect(12, y, 536, 3), QColor(80, 120, 170 + y % 40));
    p.setPen(Qt::NoPen);
    p.setBrush(Magenta);
    p.drawEllipse(QRect(430, 200, 70, 70));
    p.drawRect(QRect(40, 250, 90, 24));
    return image;
}

QImage ButtonFace(const QColor& colour)
{
    QImage image(34, 21, QImage::Format_RGB32);
    image.fill(Magenta);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRect(0, 0, 34, 21), 6, 6);
    return image;
}

struct Skin {
    QTemporaryDir dir;
    QStringList bitmaps;

    explicit Skin(bool hiRes)
    {
        const QString folder = dir.path();
        SaveWithHiRes(FormMask(), folder + "/mask_MainForm.bmp", hiRes);
        bitmaps << folder + "/mask_MainForm.bmp";
        QByteArray ini = "[Main]\nSkinArtist=Bench\n";
        int left = 114;
        for (const char* name : ButtonNames) {
            const std::pair<const char*, QColor> faces[] = {{"mask_", QColor(200, 200, 0)},
                                                            {"pressedBmp_", QColor(150, 150, 0)},
                                                            {"overBmp_", QColor(250, 250, 60)},
                                                            {"disabledBmp_", QColor(128, 128, 128)}};
            for (const auto& [prefix, colour] : faces) {
                const QString path = folder + "/" + prefix + name + ".bmp";
                SaveWithHiRes(ButtonFace(colour), path, hiRes);
                bitmaps << path;
            }
            ini += QByteArray("[") + name + "]\nleft=" + QByteArray::number(left) + "\ntop=0\n";
            left += 40;
        }
        QFile f(folder + "/coord.ini");
        if (f.open(QIODevice::WriteOnly))
            f.write(ini);
    }
};

Skin* skin = nullptr;
Skin* plainSkin = nullptr; // the same without @2x bitmaps

// state.range(0): the screen the window is on, 0 at one device pixel per
// pixel, 1 at two; state.range(1): the skin with its @2x bitmaps (1) or
// without them (0).
void BM_ApplySkin(benchmark::State& state)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = screens.value(int(state.range(0)));
    if (!screen) {
        state.SkipWithError("no such screen");
        return;
    }
    TRirudovShapeForm form;
    form.setObjectName("MainForm");
    for (const char* name : ButtonNames)
        (new TRirudovShapeButton(&form))->setObjectName(name);
    form.move(screen->geometry().topLeft() + QPoint(10, 10));
    form.show();
    QCoreApplication::processEvents();
    if (form.devicePixelRatioF() != screen->devicePixelRatio()) {
        state.SkipWithError("the window is not on its screen");
        return;
    }
    for (auto _ : state) {
        form.LoadSkin((state.range(1) ? skin : plainSkin)->dir.path());
        benchmark::DoNotOptimize(form.mask().rectCount());
    }
    if (form.size() != QSize(560, 340) || form.mask().isEmpty())
        state.SkipWithError("the skin was not applied");
}

void BM_DecodeBitmaps(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& path : skin->bitmaps) {
            QImage image(path, "BMP");
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

// Wall-clock time, so that work Qt hands to its thread pool (it does so with
// some conversions of large images) counts too.
BENCHMARK(BM_ApplySkin)->Args({0, 1})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecodeBitmaps)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

// Two offscreen screens side by side, the second of two device pixels per pixel.
void UseTwoScreens(const QString& folder)
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    const QString config = folder + "/screens.json";
    QFile f(config);
    if (f.open(QIODevice::WriteOnly))
        f.write(R"({"screens": [
            {"name": "one", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "dpr": 1},
            {"name": "two", "x": 1280, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "dpr": 2}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
}

int main(int argc, char** argv)
{
    QTemporaryDir screens;
    UseTwoScreens(screens.path());
    BenchApp app(argc, argv);
    if (!app.Ready())
        return 1;
    Skin built(true);
    Skin plain(false);
    skin = &built;
    plainSkin = &plain;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    skin = nullptr;

    const double atOne = reporter.get("BM_ApplySkin/0/1");
    PrintRatio("Skin application at 2 device pixels per pixel, @2x bitmaps read", reporter.get("BM_ApplySkin/1/1"),
               "applying it at 1", atOne, HiDpiTarget);
    PrintRatio("Skin application at 2 device pixels per pixel, normal bitmaps scaled",
               reporter.get("BM_ApplySkin/1/0"), "applying it at 1", atOne, HiDpiTarget);
    PrintRatio("Skin application", atOne, "decoding its bitmaps", reporter.get("BM_DecodeBitmaps"), Target);
    return 0;
}
