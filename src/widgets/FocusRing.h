#pragma once

#include <QFocusFrame>
#include <QPointer>

class QPainter;

namespace widgets {

// The keyboard focus of a window's controls, shown as a ring two pixels wide
// just outside the focused control, checkered in black and white: one of the
// two stands out against any background (at least 4.5:1), whatever colours
// a skin gives the control and the face around it. The ring follows the
// focus from control to control inside `window` and hides when the focus
// leaves it.
class TFocusRing : public QFocusFrame {
    Q_OBJECT

public:
    explicit TFocusRing(QWidget* window);

    // The same checkered line along the inside of `frame`, `width` pixels wide.
    static void DrawFrame(QPainter& painter, const QRect& frame, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Follow(QWidget* now);

    QPointer<QWidget> m_window;
};

} // namespace widgets
