#pragma once

#include <QWidget>
#include <functional>

namespace fontctl {

// A grid of 25 × 9 character cells for the codes 32 to 256.
// (Placeholder: the grid arrives with the character map window.)
class TCharMap : public QWidget {
    Q_OBJECT

public:
    explicit TCharMap(QWidget* owner = nullptr);

    int SelectedChar() const;
    void SetSelectedChar(int value);

    std::function<void(QObject* sender)> OnCharChange;
    std::function<void(QObject* sender)> OnClick;
};

} // namespace fontctl
