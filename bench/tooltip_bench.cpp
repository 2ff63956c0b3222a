// Time from the first hover over a cell of the character grid to its tool
// tip on screen, in a fresh process: the grid is shown and painted as the
// user sees it before hovering, then one tool-tip event arrives over the
// euro sign's cell and the clock stops once the tip is shown with its text.
// The first tip pays for reading the character names; a second one, over
// another cell, shows the cost after that. Prints
// "first_ms <ms> next_ms <ms> tip <text>".
#include <fontctl/CharMap.h>
#include <platform/fonts/Fonts.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QWindow>
#include <QToolTip>

#include <cstdio>

namespace {

// Milliseconds from sending a tool-tip event over the cell of `code` until
// the tip is shown and the event queue is empty; the tip text in `text`.
double HoverMilliseconds(fontctl::TCharMap& map, int code, QString& text)
{
    const QPoint at = map.CellRect((code - 32) % 25, (code - 32) / 25).center();
    QElapsedTimer clock;
    clock.start();
    QHelpEvent hover(QEvent::ToolTip, at, map.mapToGlobal(at));
    QApplication::sendEvent(&map, &hover);
    QCoreApplication::processEvents();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    text = QToolTip::isVisible() ? QToolTip::text() : QString();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(platform::DrawingFont(QFont(QString(), 8), QStringLiteral("MS Sans Serif")));

    fontctl::TCharMap map;
    map.setGeometry(100, 100, 377, 241);
    QFont font = map.font();
    font.setPointSize(10);
    map.setFont(font);
    platform::SetFontName(&map, QStringLiteral("MS Sans Serif"));
    map.show();
    QElapsedTimer waited;
    waited.start();
    while (!map.windowHandle()->isExposed() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!map.windowHandle()->isExposed()) {
        std::fprintf(stderr, "tooltip_bench: the grid was never shown\n");
        return 1;
    }
    QCoreApplication::processEvents();

    QString first, next;
    const double firstMs = HoverMilliseconds(map, 128, first);
    QToolTip::hideText();
    const double nextMs = HoverMilliseconds(map, 233, next);
    if (first.isEmpty() || next.isEmpty()) {
        std::fprintf(stderr, "tooltip_bench: no tool tip was shown\n");
        return 1;
    }
    std::printf("first_ms %.3f next_ms %.3f tip %s\n", firstMs, nextMs, qPrintable(first.section('\n', 0, 0)));
    return 0;
}
