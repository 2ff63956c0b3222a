// Glyphora: the installed fonts reader.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <skinui/Unit22.h>
#include <skinui/Unit4.h>

#include <fontctl/FontListBox.h>
#include <platform/core/Application.h>
#include <platform/core/Exception.h>
#include <platform/core/Files.h>
#include <platform/desktop/Display.h>
#include <platform/fonts/Fonts.h>
#include <platform/desktop/PaintProbe.h>
#include <platform/desktop/ProcessEnd.h>
#include <platform/desktop/SessionEnd.h>
#include <platform/desktop/SingleInstance.h>

#include <GlyphoraVersion.h>

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    // A logout or Ctrl+C while the program starts is kept for the window to
    // answer once it is up, never the default end of the process.
    platform::TSessionEnd::CatchSignals();
    // With no display to run on, say so plainly instead of Qt's abort.
    if (!platform::PrepareDisplay())
        return 1;
    // 1. The application object.
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(GLYPHORA_APP_ID));
    // The program ends when the main window closes, and only then: closing
    // the character map while the main window is hidden must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // One copy per user: a second start brings the running one forward and
    // ends, so two copies never store their settings over each other.
    // A font file named on the command line (beyond the design) goes to the
    // running copy when there is one.
    const QStringList arguments = QCoreApplication::arguments();
    const QString file = arguments.size() > 1 ? platform::AbsolutePath(arguments.at(1)) : QString();
    platform::TSingleInstance instance;
    if (!instance.Claim(file)) {
        if (instance.Answered())
            return 0;
        const QString message = QStringLiteral(
            "Glyphora is already running, but it does not answer: end it, then start Glyphora again.");
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        // Started from a menu, the user sees no terminal: the box says it.
        if (!platform::TSingleInstance::StartedFromTerminal()) {
            platform::Application::SetTitle(QStringLiteral("Glyphora"));
            platform::Application::ShowException(std::make_exception_ptr(platform::Exception(message)));
        }
        return 1;
    }
    // Widgets without a font of their own draw in the form font's stand-in,
    // so none of them makes Qt search for a family it lacks.
    QApplication::setFont(platform::DrawingFont(QFont(QString(), 8), QStringLiteral("MS Sans Serif")));
    // The program's icon in its two sizes; given with their sizes, the
    // pictures are decoded only when a window or the tray first asks.
    QIcon icon;
    for (const int size : {16, 32})
        icon.addFile(QStringLiteral(":/icons/glyphora-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    // 2. The title of error boxes.
    platform::Application::SetTitle(QStringLiteral("Glyphora"));
    // 3. The main window and the character map. The settings, about and
    // skin browser windows are made when the menu first opens them: most
    // runs never do, and making them would cost every start some time.
    MainForm = new TMainForm;
    Form2 = new TForm2;
    platform::WatchFirstPaint(MainForm->FontListBox1->viewport());
    instance.OnActivate = platform::Application::Guarded([] { MainForm->CoolTrayIcon1DblClick(); });
    instance.OnOpenFile = [](const QString& path) {
        platform::Application::Guard([&] { MainForm->OpenFontFile(path); });
    };
    // A logout, a shutdown or Ctrl+C closes the main window as the user
    // would, storing the settings.
    platform::TSessionEnd::Watch([] { MainForm->close(); });
    // 4. The main window, then the message loop; a font file named on the
    // command line is shown once the window is.
    MainForm->show();
    if (!file.isEmpty()) {
        QTimer::singleShot(0, MainForm, platform::Application::Guarded([file] { MainForm->OpenFontFile(file); }));
    }
    const int result = QApplication::exec();
    // The settings are stored by now: the process ends within a tenth of a
    // second, whatever the teardown would wait for.
    platform::EndProcessWithin(std::chrono::milliseconds(100), result);
    delete Form22;
    delete Form3;
    delete Form4;
    delete Form2;
    delete MainForm;
    return result;
}
