/*
 * Hides the taskbar buttons from the constructor alone, keeping no state.
 */
#include "NoTaskIcon.h"

#include <platform/desktop/Window.h>

namespace widgets {

TNoTaskIcon::TNoTaskIcon(QObject* owner)
    : QObject(owner)
{
    platform::HideTaskbarButtons();
}

} // namespace widgets
