#pragma once

#include <QString>
#include <functional>

namespace platform {

enum class TMsgDlgType { mtWarning, mtError, mtInformation };

// Shows a message box of that kind with a single OK button and waits for it.
void MessageDlg(const QString& text, TMsgDlgType type);

// Tests replace the message box; nullptr restores it.
using MessagePresenter = std::function<void(TMsgDlgType type, const QString& caption, const QString& text)>;
void SetMessagePresenter(MessagePresenter presenter);

} // namespace platform
