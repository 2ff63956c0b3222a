#pragma once

#include <QString>
#include <functional>

namespace platform {

enum class TMsgDlgType { mtWarning, mtError, mtInformation };

// Shows a message box of that kind with a single OK button and waits for it.
void MessageDlg(const QString& text, TMsgDlgType type);

// Asks a question with Yes and No buttons (No the default); true for Yes.
bool MessageDlgQuestion(const QString& text);

// Tests answer the question; nullptr restores the box.
using QuestionPresenter = std::function<bool(const QString& caption, const QString& text)>;
void SetQuestionPresenter(QuestionPresenter presenter);

// Tests replace the message box; nullptr restores it.
using MessagePresenter = std::function<void(TMsgDlgType type, const QString& caption, const QString& text)>;
void SetMessagePresenter(MessagePresenter presenter);

} // namespace platform
