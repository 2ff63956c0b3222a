// A glass window for the end-to-end tests: a TRirudovShapeGlassForm named
// MainForm with the shaped button ExitButton, skinned from the folder given
// as the first argument and placed at the point given by the next two. Lines
// on standard input "disable" and "enable" switch the button; a click on it
// prints "click ExitButton". A failed skin load prints "error: <message>"
// and ends with 1.
#include <platform/core/Application.h>
#include <platform/core/Exception.h>
#include <skin/RirudovShapeButton.h>
#include <skin/RirudovShapeGlassForm.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::Application::SetTitle(QStringLiteral("Glyphora"));
    if (argc != 4) {
        std::fputs("usage: glyphora_glassprobe SKIN_FOLDER X Y\n", stderr);
        return 2;
    }

    TRirudovShapeGlassForm form;
    form.setObjectName(QStringLiteral("MainForm"));
    form.setWindowTitle(QStringLiteral("Glass probe"));
    auto* button = new TRirudovShapeButton(&form);
    button->setObjectName(QStringLiteral("ExitButton"));
    button->SetDisableSound(true);
    button->OnClick = [](QObject* sender) {
        std::printf("click %s\n", qPrintable(sender->objectName()));
        std::fflush(stdout);
    };
    try {
        form.LoadSkin(QString::fromLocal8Bit(argv[1]));
    } catch (const platform::Exception& e) {
        std::printf("error: %s\n", qPrintable(e.message()));
        return 1;
    }

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64];
        const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        line[n] = 0;
        button->setEnabled(QByteArray(line).trimmed() != "disable");
        std::printf("%s\n", button->isEnabled() ? "enabled" : "disabled");
        std::fflush(stdout);
    });

    form.move(std::atoi(argv[2]), std::atoi(argv[3]));
    form.show();
    return app.exec();
}
