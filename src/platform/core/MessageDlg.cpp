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

void SetMessagePresenter(MessagePresenter p)
{
    presenter() = std::move(p);
}

} // namespace platform
