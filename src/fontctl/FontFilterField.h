#pragma once

#include <QLineEdit>
#include <functional>

class QLabel;

namespace fontctl {

// The font list's filter field: a line of typed words with the count of
// the families shown ("12 of 235") at its right end. Enter and Down hand
// the keyboard back to the list (OnLeave), Escape closes it (OnClose).
class FontFilterField : public QLineEdit {
    Q_OBJECT

public:
    explicit FontFilterField(QWidget* parent);

    void SetCount(int shown, int total);
    QString CountText() const;

    std::function<void()> OnLeave;
    std::function<void()> OnClose;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceCount();

    QLabel* m_count;
};

} // namespace fontctl
