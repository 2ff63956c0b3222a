// A minimal Qt window listing the installed families, each in its own face:
// the yardstick for Glyphora's start-up time and memory.
#include "ReferenceList.h"

#include <platform/desktop/PaintProbe.h>

#include <QApplication>
#include <QFont>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // An installed family, so Qt never searches for a stand-in.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Reference font list"));
    window.resize(528, 301);
    // The same page as Glyphora's first run: its list font is 10 pt.
    auto* list = new ReferenceList(13, 20, &window);
    list->setGeometry(6, 6, 245, 283);
    platform::WatchFirstPaint(list->viewport());

    window.show();
    return QApplication::exec();
}
