// A small window for the end-to-end tests of window stacking, taskbar
// buttons, moving by the body and the tray icon, set up as the main window
// sets up its own: frameless, a stay-on-top switch turned off right after
// its construction, a taskbar-button hider, a tray icon with a popup menu
// and minimise-to-tray.
//
// Usage: glyphora_windowprobe [--title TEXT] [--top]
// Commands on stdin, one a line, each answered with "ok" on stdout:
// "top 1", "top 0", "minimize", "hide", "show", "quit". A double click on
// the tray icon prints "event dblclick" and shows the window again.
#include <platform/desktop/TrayIcon.h>
#include <platform/desktop/Window.h>
#include <widgets/KTop.h>
#include <widgets/NoTaskIcon.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

class ProbeForm : public QWidget {
public:
    ProbeForm()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(200, 150, 240, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 120, 200)); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            platform::StartWindowMove(this, event);
    }
};

void Say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype titleAt = args.indexOf("--title");

    ProbeForm form;
    form.setWindowTitle(titleAt > 0 && titleAt + 1 < args.size() ? args[titleAt + 1] : QString("Probe"));
    auto* top = new widgets::TKTop(&form);
    if (!args.contains("--top"))
        top->SetKTop(false);
    new widgets::TNoTaskIcon(&form);

    QMenu menu;
    menu.addAction("Stay on Top");
    menu.addAction("Exit", &app, &QApplication::quit);
    QPixmap picture(22, 22);
    picture.fill(QColor(200, 60, 40));
    auto* tray = new platform::TCoolTrayIcon(&form);
    tray->SetIcon(QIcon(picture));
    tray->SetPopupMenu(&menu);
    tray->SetMinimizeToTray(true);
    tray->SetIconVisible(true);
    tray->OnDblClick = [&] {
        Say("event dblclick");
        tray->ShowMainForm();
        tray->BringToFront();
    };

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            app.quit(); // the test went away
            return;
        }
        pending.append(buffer, got);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            const QByteArray command = pending.left(end).trimmed();
            if (command == "top 1" || command == "top 0")
                top->SetKTop(command == "top 1");
            else if (command == "minimize")
                tray->MinimizeApplication();
            else if (command == "hide")
                form.hide();
            else if (command == "show")
                tray->ShowMainForm();
            else if (command == "quit")
                app.quit();
            else {
                Say("unknown command");
                continue;
            }
            Say("ok");
        }
    });

    form.show();
    return app.exec();
}
