#include "FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace widgets {

TFocusReturn::TFocusReturn(QWidget* home)
    : QObject(home)
    , m_home(home)
{
    qApp->installEventFilter(this);
}

bool TFocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    // A hide the program made of another of its windows: a dialog or a
    // window, never a menu, tip or the like. A minimise is spontaneous.
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType() && !m_pending) {
        auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowType type = window->windowType();
        if (window->isWindow() && window != m_home && (type == Qt::Dialog || type == Qt::Window)) {
            // Once the hide is over: a modal window's event loop has ended.
            m_pending = true;
            QTimer::singleShot(0, this, &TFocusReturn::GiveBack);
        }
    }
    return QObject::eventFilter(watched, event);
}

void TFocusReturn::GiveBack()
{
    m_pending = false;
    if (!m_home || !m_home->isVisible() || m_home->isMinimized() || QApplication::activeModalWidget())
        return;
    if (QApplication::activeWindow() && QApplication::activeWindow() != m_home
        && QApplication::activeWindow()->isVisible())
        return; // another window of the program has the keys
    m_home->activateWindow();
    if (QWidget* last = m_home->focusWidget())
        last->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace widgets
