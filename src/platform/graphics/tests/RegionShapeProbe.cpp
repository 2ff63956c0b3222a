// Shows a frameless 200 x 100 window titled "Region probe <shape>" and, once
// it is on screen, shapes it through SetWindowRgn without a redraw:
//   donut    the window less the rectangle (50, 25) - (150, 75)
//   empty    an empty region
//   cleared  the donut, then no region
// Nothing else touches the window afterwards, so the shape has to reach the
// X server by itself. test_region_shape.py reads it there.
#include <platform/graphics/Region.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

using namespace platform;

namespace {

HRGN donut()
{
    const HRGN region = CreateRectRgn(0, 0, 200, 100);
    const HRGN hole = CreateRectRgn(50, 25, 150, 75);
    CombineRgn(region, region, hole, RGN_DIFF);
    DeleteObject(hole);
    return region;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const char* shape = argc > 1 ? argv[1] : "";
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("Region probe %1").arg(QString::fromLatin1(shape)));
    window.setGeometry(40, 40, 200, 100);
    window.show();

    QTimer::singleShot(300, &window, [&] {
        bool ok;
        if (std::strcmp(shape, "donut") == 0) {
            ok = SetWindowRgn(&window, donut(), false);
        } else if (std::strcmp(shape, "empty") == 0) {
            ok = SetWindowRgn(&window, CreateRectRgn(0, 0, 0, 0), false);
        } else if (std::strcmp(shape, "cleared") == 0) {
            ok = SetWindowRgn(&window, donut(), false);
            QCoreApplication::processEvents();
            ok = ok && SetWindowRgn(&window, NoRegion, false);
        } else {
            std::fprintf(stderr, "unknown shape \"%s\"\n", shape);
            QCoreApplication::exit(2);
            return;
        }
        if (!ok || LiveRegionCount() != 0) {
            std::fprintf(stderr, "SetWindowRgn failed or left regions behind\n");
            QCoreApplication::exit(1);
        }
    });
    return app.exec();
}
