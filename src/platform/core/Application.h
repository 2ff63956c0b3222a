#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

// The program-wide application object: its title (the caption of error
// boxes), the program file and folder, the forms in creation order, and the
// guard through which every event handler runs.
class Application {
public:
    using ErrorPresenter = std::function<void(const QString& caption, const QString& text)>;

    static QString Title();
    static void SetTitle(const QString& title);

    // The real path of the running program file, and its folder with a trailing "/".
    static QString ExeName();
    static QString ProgramFolder();
    // The per-user data folder, $XDG_DATA_HOME/Glyphora/ (~/.local/share/Glyphora/),
    // with a trailing "/", whether it exists or not.
    static QString UserDataFolder();
    static void SetExeNameForTest(const QString& path);

    // Forms register themselves when created; the first is the main form.
    static void RegisterForm(QWidget* form);
    static QList<QWidget*> Forms();

    // Runs `handler`; an exception escaping it is shown in the error box and
    // the program goes on.
    template <class F>
    static void Guard(F&& handler) noexcept
    {
        try {
            std::forward<F>(handler)();
        } catch (...) {
            ShowException(std::current_exception());
        }
    }

    // Wraps a handler for a connection, so that a signal runs it under Guard.
    template <class F>
    static auto Guarded(F handler)
    {
        return [handler = std::move(handler)](auto&&...) { Guard(handler); };
    }

    static void ShowException(std::exception_ptr error) noexcept;

    // The text an error box shows for a message: a full stop is added when the
    // last character sorts after ".".
    static QString ErrorText(const QString& message);

    // Tests replace the message box; nullptr restores it.
    static void SetErrorPresenter(ErrorPresenter presenter);

    // The error box of a close that could not store what it had to: besides
    // the message it offers to stay (the default, also for Escape and the
    // box's close button) or to quit without storing. True to quit.
    static bool AskQuitAfterError(std::exception_ptr error) noexcept;
    // Tests answer that box; without an answer of their own the box is shown
    // through the error presenter and the answer is to stay.
    using QuitPresenter = std::function<bool(const QString& caption, const QString& text)>;
    static void SetQuitPresenter(QuitPresenter presenter);
    // When the question of AskQuitAfterError is up, answers it as "Quit
    // Without Storing" would and returns true (a logout or a shutdown, which
    // nobody is there to answer); false when no such question is up.
    static bool AnswerQuitQuestion();

    static void ProcessMessages();
};

} // namespace platform
