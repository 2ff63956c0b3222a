// A shaped window for the end-to-end tests: a TRirudovShapeForm named
// MainForm with the buttons MenuButton, MinimizeButton and ExitButton, skinned
// from the folder given as the first argument. With a second folder, that
// skin is applied half a second after the window shows, and "reloaded" is
// printed. A click on a button prints "click <name>"; a failed skin load
// prints "error: <message>" and ends with 1.
#include <platform/core/Application.h>
#include <platform/core/Exception.h>
#include <skin/RirudovShapeButton.h>
#include <skin/ShapeFormUnit.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace {

bool Apply(TRirudovShapeForm& form, const char* folder)
{
    try {
        form.LoadSkin(QString::fromLocal8Bit(folder));
        return true;
    } catch (const platform::Exception& e) {
        std::printf("error: %s\n", qPrintable(e.message()));
        std::fflush(stdout);
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::Application::SetTitle(QStringLiteral("Glyphora"));
    if (argc != 2 && argc != 3) {
        std::fputs("usage: glyphora_shapeprobe SKIN_FOLDER [LATER_SKIN_FOLDER]\n", stderr);
        return 2;
    }

    TRirudovShapeForm form;
    form.setObjectName(QStringLiteral("MainForm"));
    form.setWindowTitle(QStringLiteral("Shape probe"));
    for (const char* name : {"MenuButton", "MinimizeButton", "ExitButton"}) {
        auto* button = new TRirudovShapeButton(&form);
        button->setObjectName(QString::fromLatin1(name));
        button->OnClick = [](QObject* sender) {
            std::printf("click %s\n", qPrintable(sender->objectName()));
            std::fflush(stdout);
        };
    }
    if (!Apply(form, argv[1]))
        return 1;
    form.move(200, 150);
    form.show();
    if (argc == 3) {
        QTimer::singleShot(500, &form, [&form, later = argv[2]] {
            if (!Apply(form, later)) {
                QCoreApplication::exit(1);
                return;
            }
            std::puts("reloaded");
            std::fflush(stdout);
        });
    }
    return app.exec();
}
