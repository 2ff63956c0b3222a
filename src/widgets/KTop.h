#pragma once

#include <QObject>

class QWidget;

namespace widgets {

// Keeps its owner form above all ordinary windows, or returns it to normal
// stacking. A new instance makes its owner topmost at once; an owner that is
// not a form (a top-level widget) only has the value stored.
class TKTop : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool KTop READ KTop WRITE SetKTop)

public:
    explicit TKTop(QObject* owner);
    ~TKTop() override;

    bool KTop() const { return FKTop; }
    // Applied at once, in every state of the owner; the stacking is not
    // checked or applied again later.
    void SetKTop(bool value);

private:
    QWidget* OwnerForm() const;

    bool FKTop = true;
};

} // namespace widgets
