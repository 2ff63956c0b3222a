#include "KTop.h"

#include <platform/desktop/Window.h>

#include <QWidget>

namespace widgets {

TKTop::TKTop(QObject* owner)
    : QObject(owner)
{
    SetKTop(true);
}

TKTop::~TKTop()
{
    // Out of the topmost band, if the owner's window still exists; a form
    // being destroyed gets no new window for it.
    FKTop = false;
    if (QWidget* form = OwnerForm(); form && form->windowHandle())
        platform::SetWindowTopmost(form, false);
}

void TKTop::SetKTop(bool value)
{
    // 1. Store the value.
    FKTop = value;
    // 2. A form goes into the topmost band or out of it; its window is
    //    created if it does not exist yet.
    // 3. Any other owner only has the value stored.
    if (QWidget* form = OwnerForm())
        platform::SetWindowTopmost(form, value);
}

QWidget* TKTop::OwnerForm() const
{
    auto* widget = qobject_cast<QWidget*>(parent());
    return widget && widget->isWindow() ? widget : nullptr;
}

} // namespace widgets
