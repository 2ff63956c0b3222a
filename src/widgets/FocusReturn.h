#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace widgets {

// Gives the keyboard back to a program's main window when one of its other
// windows is closed or hidden by the program (Escape, its close box, a
// Close button): the main window is activated and its last focused control
// takes the keys again, as it had them before the other window opened. It
// stays where it is when it is hidden or minimised, or while another window
// of the program is modal.
class TFocusReturn : public QObject {
    Q_OBJECT

public:
    explicit TFocusReturn(QWidget* home);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GiveBack();

    QPointer<QWidget> m_home;
    bool m_pending = false;
};

} // namespace widgets
