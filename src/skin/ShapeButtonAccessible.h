#pragma once

#include <QAccessibleWidget>

class TRirudovShapeButton;

// What assistive technology sees of a shaped button: a push button named by
// its accessible name or else its caption, whose press action clicks it.
class ShapeButtonAccessible : public QAccessibleWidget {
public:
    explicit ShapeButtonAccessible(TRirudovShapeButton* button);

    // Makes Qt ask this class for every shaped button; once is enough.
    static void Install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    TRirudovShapeButton* button() const;
};
