// glyphora-glass: a glass window with one shaped button, shown over the
// desktop. Where a compositing manager runs, the window is simply
// translucent; elsewhere it blends its face with a capture of the screen
// behind it, taken whenever it is activated. The button closes it.
#include <platform/core/Application.h>
#include <platform/core/Exception.h>
#include <skin/RirudovShapeButton.h>
#include <skin/RirudovShapeGlassForm.h>

#include <QApplication>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::Application::SetTitle(QStringLiteral("Glyphora glass"));

    TRirudovShapeGlassForm form;
    form.setObjectName(QStringLiteral("GlassForm"));
    form.setWindowTitle(QStringLiteral("Glyphora glass"));
    auto* exit = new TRirudovShapeButton(&form);
    exit->setObjectName(QStringLiteral("ExitButton"));
    exit->setAccessibleName(QStringLiteral("Close"));
    exit->OnClick = [&form](QObject*) { form.close(); };
    // The skin lies beside the program, drawn by the build.
    try {
        form.LoadSkin(QStringLiteral("GlassSkin"));
    } catch (const platform::Exception& e) {
        std::fprintf(stderr, "glyphora-glass: cannot load its skin: %s\n", qPrintable(e.message()));
        return 1;
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        form.move(area.center() - form.rect().center());
    }
    form.show();
    return app.exec();
}
