// Glyphora at a large font set (bench/make_fontset.py), one measurement per
// process, so that every cache starts cold as at a real start:
//
//   glyphora_fontset_bench pagedown-glyphora | pagedown-reference
//       Page Down through pages of the list never shown before, each key
//       followed by the repaint it causes (the list as the first run shows
//       it: "MS Sans Serif" 10 pt, each family in its own face; the
//       reference list with the reference delegate).
//   glyphora_fontset_bench click
//       A click on a shown family never chosen before in the main window,
//       until the window has repainted with the preview in that face.
//   glyphora_fontset_bench window-charmap | window-setup | window-about | window-skins
//       Opening that window from the main window, until its first paint.
//
// Prints "result <what> <median ms> <worst ms> <count>". Run by fontsets.py
// with FONTCONFIG_FILE naming the set. The program file lies beside
// Glyphora's, whose Skins folder the main window reads.
#include "ReferenceList.h"

#include <app/Unit1.h>
#include <app/Unit2.h>
#include <fontctl/FontListBox.h>
#include <platform/fonts/Fonts.h>
#include <platform/core/Application.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

void Report(const char* what, std::vector<double> ms)
{
    if (ms.empty()) {
        std::printf("result %s - - 0\n", what);
        return;
    }
    if (qEnvironmentVariableIsSet("GLYPHORA_BENCH_VERBOSE")) {
        for (const double one : ms)
            std::printf("%.2f ", one);
        std::printf("\n");
    }
    std::sort(ms.begin(), ms.end());
    std::printf("result %s %.3f %.3f %zu\n", what, ms[ms.size() / 2], ms.back(), ms.size());
    std::fflush(stdout);
}

// Page Down `pages` times from the top; each time the key and the repaint.
std::vector<double> PageDown(QListView& view, int pages)
{
    view.resize(245, 283);
    view.show();
    view.setFocus();
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    std::vector<double> ms;
    for (int i = 0; i < pages; ++i) {
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &press);
        view.viewport()->repaint();
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return ms;
}

// The main window as the program makes it at its start, shown and painted.
void StartMainWindow()
{
    QApplication::setFont(platform::DrawingFont(QFont(QString(), 8), QStringLiteral("MS Sans Serif")));
    platform::Application::SetTitle(QStringLiteral("Glyphora"));
    MainForm = new TMainForm;
    Form2 = new TForm2;
    MainForm->show();
    QCoreApplication::processEvents();
    MainForm->repaint();
    QCoreApplication::processEvents();
}

// Time from `open` until the end of the first paint of a window other than
// the main window; a modal dialog is closed from within its own loop.
double TimeOpening(const std::function<void()>& open)
{
    struct Watch : QObject {
        QElapsedTimer clock;
        double ms = -1;
        QEventLoop* loop = nullptr;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(object);
            if (ms < 0 && event->type() == QEvent::Paint && widget && widget->window() != MainForm) {
                QWidget* window = widget->window();
                // The end of this paint pass: the timer runs after it.
                QTimer::singleShot(0, this, [this, window] {
                    if (ms >= 0)
                        return;
                    ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                    if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isModal())
                        dialog->done(0);
                    else if (loop)
                        loop->quit();
                });
            }
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    QEventLoop loop;
    watch.loop = &loop;
    watch.clock.start();
    open();
    if (watch.ms < 0) {
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    qApp->removeEventFilter(&watch);
    return watch.ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QByteArray name = what.toUtf8();

    if (what == u"pagedown-glyphora") {
        QApplication::setFont(platform::DrawingFont(QFont(QString(), 8), QStringLiteral("MS Sans Serif")));
        fontctl::TFontListBox list;
        platform::SetFontName(&list, QStringLiteral("MS Sans Serif"));
        list.SetFontSize(10);
        list.SetUseItemFont(true);
        Report(name.constData(), PageDown(list, 40));
        return 0;
    }
    if (what == u"pagedown-reference") {
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
        ReferenceList list(13, 20);
        Report(name.constData(), PageDown(list, 40));
        return 0;
    }
    if (what == u"click") {
        StartMainWindow();
        fontctl::TFontListBox* list = MainForm->FontListBox1;
        std::vector<double> ms;
        const int count = list->Count();
        for (int i = 1; i <= 30; ++i) {
            // A click lands on a row on show: its page is shown first.
            const int row = static_cast<int>(static_cast<long long>(count) * i / 31);
            list->scrollTo(list->model()->index(row - 3, 0), QAbstractItemView::PositionAtTop);
            MainForm->repaint();
            QElapsedTimer clock;
            clock.start();
            list->SetItemIndex(row);
            MainForm->FontListBox1Click();
            MainForm->repaint();
            ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        Report(name.constData(), ms);
        return 0;
    }
    const std::pair<const char*, void (TMainForm::*)()> windows[] = {
        {"window-charmap", &TMainForm::Button2Click},
        {"window-setup", &TMainForm::Setup1Click},
        {"window-about", &TMainForm::About1Click},
        {"window-skins", &TMainForm::Browseskins1Click},
    };
    for (const auto& [window, open] : windows) {
        if (what != QLatin1String(window))
            continue;
        StartMainWindow();
        const double ms = TimeOpening([open = open] { (MainForm->*open)(); });
        Report(window, ms < 0 ? std::vector<double>() : std::vector<double>{ms});
        return 0;
    }
    std::fprintf(stderr, "usage: glyphora_fontset_bench pagedown-glyphora|pagedown-reference|click|"
                         "window-charmap|window-setup|window-about|window-skins\n");
    return 2;
}
