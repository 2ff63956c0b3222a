/*
 * Shows messages and yes/no questions in modal boxes, unless a presenter is installed, which then
 * takes the call instead of the box. Each presenter sits in a function-local static, created on
 * first use, that the setter and the dialog function reach through the same accessor.
 */
#include "MessageDlg.h"

#include <QMessageBox>

namespace platform {

namespace {

MessagePresenter& presenter()
{
    static MessagePresenter p;
    return p;
}

struct Kind {
    QMessageBox::Icon icon;
    const char* caption;
};

Kind KindOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return {QMessageBox::Warning, "Warning"};
    case TMsgDlgType::mtError:
        return {QMessageBox::Critical, "Error"};
    case TMsgDlgType::mtInformation:
        // Leaves the switch so that the return below also serves a value outside the enumeration.
        break;
    }
    return {QMessageBox::Information, "Information"};
}

} // namespace

void MessageDlg(const QString& text, TMsgDlgType type)
{
    const Kind kind = KindOf(type);
    const QString caption = QString::fromLatin1(kind.caption);
    if (presenter()) {
        presenter()(type, caption, text);
        return;
    }
    QMessageBox box(kind.icon, caption, text, QMessageBox::Ok);
    box.exec();
}

namespace {

QuestionPresenter& questionPresenter()
{
    static QuestionPresenter p;
    return p;
}

} // namespace

bool MessageDlgQuestion(const QString& text)
{
    const QString caption = QStringLiteral("Confirm");
    if (questionPresenter())
        return questionPresenter()(caption, text);
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    // Only an explicit Yes counts as consent; any other way of ending the box gives false.
    return box.exec() == QMessageBox::Yes;
}

void SetQuestionPresenter(QuestionPresenter p)
{
    questionPresenter() = std::move(p);
}

void SetMessagePresenter(MessagePresenter p)
{
    presenter() = std::move(p);
}

} // namespace platform
