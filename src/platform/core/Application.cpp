/*
 * Keeps the program-wide state behind Application's static methods and turns exceptions into
 * message boxes. An error arrives as an exception_ptr, messageOf extracts its text, ErrorText
 * finishes it, and a presenter or a real modal box shows it. Boxes run their own event loop, so
 * handlers can re-enter this code while one is up; `showing` and `quitButton` are therefore saved
 * before a box and restored after it. There is no locking, and widgets belong to the GUI thread.
 */
#include "Application.h"

#include <QStandardPaths>

#include "Exception.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include <utility>

namespace platform {

namespace {

struct State {
    QString title;
    QString exeNameOverride;
    // QPointer turns null when a form is destroyed, so entries need no removal; Forms skips the
    // null ones.
    QList<QPointer<QWidget>> forms;
    Application::ErrorPresenter presenter;
    Application::QuitPresenter quitPresenter;
    bool showing = false;
    // The quit question's box and its "Quit Without Storing" button while it is up.
    QPointer<QPushButton> quitButton;
};

// Built on first use, so it is ready even for calls made while other static objects are being
// initialised.
State& state()
{
    static State s;
    return s;
}

void showBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}

// Rethrowing is the way to get at the type behind the pointer, which must not be null. Exception
// is caught first so that its message() is used rather than what().
QString messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

bool askQuit(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text);
    QPushButton* stay = box.addButton(QStringLiteral("Stay"), QMessageBox::RejectRole);
    QPushButton* quit = box.addButton(QStringLiteral("Quit Without Storing"), QMessageBox::DestructiveRole);
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    // A second question can open from this one's event loop. The outer button is put back
    // afterwards, so AnswerQuitQuestion reaches the innermost open question.
    const QPointer<QPushButton> outer = std::exchange(state().quitButton, quit);
    box.exec();
    state().quitButton = outer;
    return box.clickedButton() == quit;
}

} // namespace

QString Application::Title()
{
    return state().title;
}

void Application::SetTitle(const QString& title)
{
    state().title = title;
    QCoreApplication::setApplicationName(title);
}

// An override is returned as it stands. Otherwise links are resolved, and the result is empty if
// the program file no longer exists.
QString Application::ExeName()
{
    if (!state().exeNameOverride.isEmpty())
        return state().exeNameOverride;
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

// "/opt/x/prog" gives "/opt/x/". Without a slash lastIndexOf is -1, so the result is empty.
QString Application::ProgramFolder()
{
    const QString exe = ExeName();
    return exe.left(exe.lastIndexOf(u'/') + 1);
}

QString Application::UserDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Glyphora/");
}

void Application::SetExeNameForTest(const QString& path)
{
    state().exeNameOverride = path;
}

void Application::RegisterForm(QWidget* form)
{
    state().forms.append(form);
}

QList<QWidget*> Application::Forms()
{
    QList<QWidget*> result;
    for (const auto& f : std::as_const(state().forms))
        if (f)
            result.append(f);
    return result;
}

QString Application::ErrorText(const QString& message)
{
    // Compares character codes: "Error 5" gains a full stop because "5" sorts after ".", while
    // "Stop!" stays as it is.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void Application::ShowException(std::exception_ptr error) noexcept
{
    State& s = state();
    const QString text = ErrorText(messageOf(error));
    // An error raised while a box is up (its own event loop runs handlers)
    // is not stacked into a second modal box.
    if (s.showing && !s.presenter)
        return;
    // A nested box (shown through a presenter) leaves the flag as the outer one set it.
    const bool outerShowing = std::exchange(s.showing, true);
    try {
        if (s.presenter)
            s.presenter(s.title, text);
        else
            showBox(s.title, text);
    } catch (...) {
    }
    s.showing = outerShowing;
}

void Application::SetErrorPresenter(ErrorPresenter presenter)
{
    state().presenter = std::move(presenter);
}

// The quit presenter comes first, then the error presenter, then the real box. `showing` plays no
// part, so the question appears even over an error box. An exception on the way counts as staying,
// the answer that discards nothing.
bool Application::AskQuitAfterError(std::exception_ptr error) noexcept
{
    State& s = state();
    const QString text = ErrorText(messageOf(error));
    try {
        if (s.quitPresenter)
            return s.quitPresenter(s.title, text);
        if (s.presenter) {
            s.presenter(s.title, text);
            return false;
        }
        return askQuit(s.title, text);
    } catch (...) {
        return false;
    }
}

void Application::SetQuitPresenter(QuitPresenter presenter)
{
    state().quitPresenter = std::move(presenter);
}

bool Application::AnswerQuitQuestion()
{
    QPushButton* quit = state().quitButton;
    if (!quit)
        return false;
    // The click ends the box's event loop, but AskQuitAfterError returns its true only once
    // control is back there, after this method has returned.
    quit->click();
    return true;
}

// Handlers of pending events run inside this call, so a caller's state may have changed when it
// returns.
void Application::ProcessMessages()
{
    QCoreApplication::processEvents();
}

} // namespace platform
