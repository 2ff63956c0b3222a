/*
 * Shared helpers for tests: expected font lists, file access, recorders for message boxes and
 * opened links, and synthetic window events. The box presenters are set program-wide. A recorder
 * puts its own in place while it lives, and its destructor installs the one that turns an
 * unexpected box into a test failure. OpenedUrls does the like for URL handlers, which it removes
 * at the end.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHideEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <QWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <platform/core/Application.h>
#include <platform/core/MessageDlg.h>

namespace testsupport {

namespace {

void FailOnErrorBoxOnly()
{
    platform::Application::SetErrorPresenter([](const QString&, const QString& text) {
        ADD_FAILURE() << "unexpected error box: " << text.toStdString();
    });
}

} // namespace

QStringList installedFamilies()
{
    return {"DejaVu Sans",          "DejaVu Sans Mono",  "DejaVu Serif",    "Glyphora Raster",
            "Glyphora Raster Ties", "Glyphora Type One", "Liberation Mono", "Liberation Sans",
            "Liberation Serif"};
}

// The installed families without the three Glyphora ones; a family added there may belong here
// too.
QStringList trueTypeFamilies()
{
    return {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif",
            "Liberation Mono", "Liberation Sans", "Liberation Serif"};
}

std::vector<std::pair<QString, QStringList>> rasterFamilySizes()
{
    return {{"Glyphora Raster", {"8", "10", "12"}}, {"Glyphora Raster Ties", {"8", "10"}}};
}

QStringList standardSizes()
{
    return {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};
}

// The presenter holds a pointer to this object, so the destructor must replace it. It installs the
// failing presenter, not the previous one, so recorders of the same kind do not nest.
ErrorBoxRecorder::ErrorBoxRecorder()
{
    platform::Application::SetErrorPresenter([this](const QString& caption, const QString& text) {
        m_captions.append(caption);
        m_texts.append(text);
    });
}

ErrorBoxRecorder::~ErrorBoxRecorder()
{
    FailOnErrorBoxOnly();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // The marker text keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A failed ASSERT here leaves only this function; the calling test runs on.
void putFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

bool WithFileSizeLimit(long bytes, const std::function<void()>& body)
{
    rlimit saved = {};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return false;
    rlimit limited = saved;
    limited.rlim_cur = rlim_t(bytes);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the tested code can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        return false;
    }
    body();
    // Only the soft limit was lowered, so it may be raised again without privileges. The limit
    // holds for the whole process, so body has to return before other files are written.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    return true;
}

MessageBoxRecorder::MessageBoxRecorder()
{
    platform::SetMessagePresenter([this](platform::TMsgDlgType, const QString& caption, const QString& text) {
        m_captions.append(caption);
        m_texts.append(text);
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    FailOnMessageBox();
}

void FailOnMessageBox()
{
    platform::SetMessagePresenter([](platform::TMsgDlgType, const QString&, const QString& text) {
        ADD_FAILURE() << "unexpected message box: " << text.toStdString();
    });
}

void FailOnErrorBox()
{
    FailOnMessageBox();
    FailOnErrorBoxOnly();
}

namespace {
// Used by both constructor and destructor of OpenedUrls, so that each scheme taken over is also
// given back.
const char* const kOpenedSchemes[] = {"mailto", "https", "http", "file"};
} // namespace

void LeftClick(QWidget* widget, QPointF at)
{
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // As in real input, the buttons still held include the left one on the press and none on
        // the release.
        QMouseEvent e(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    }
}

void MinimiseAndRestore(QWidget* window)
{
    // Delivered as the window system delivers them: sendEvent would clear
    // the spontaneous mark.
    QHideEvent hide;
    QSpontaneKeyEvent::setSpontaneous(&hide);
    qApp->notify(window, &hide);
    QShowEvent show;
    QSpontaneKeyEvent::setSpontaneous(&show);
    qApp->notify(window, &show);
}

OpenedUrls::OpenedUrls()
{
    // Qt calls the handler by its name, so "open" must stay a slot of this class that takes a
    // QUrl. Each scheme has one handler, and a later one replaces it.
    for (const char* scheme : kOpenedSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

OpenedUrls::~OpenedUrls()
{
    for (const char* scheme : kOpenedSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

} // namespace testsupport
