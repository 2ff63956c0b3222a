/*
 * Presents shaped buttons to assistive technology through Qt's accessibility framework. Install
 * registers a factory that answers for shaped buttons only. The interface it creates reads name
 * and pressed state from the button at each query and turns the press action into a click.
 */
#include "ShapeButtonAccessible.h"

#include "RirudovShapeButton.h"

#include <platform/core/Application.h>

#include <QAccessibleActionInterface>

namespace {

// The caption as read out: "&" marks a mnemonic, "&&" is a plain "&".
QString WithoutMnemonic(const QString& caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The mark is skipped and the character after it is kept as it stands, so "Save && E&xit"
        // gives "Save & Exit"; a single "&" at the very end is dropped.
        if (caption[i] == u'&' && ++i == caption.size())
            break;
        text += caption[i];
    }
    return text;
}

QAccessibleInterface* ShapeButtonFactory(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<TRirudovShapeButton*>(object))
        return new ShapeButtonAccessible(button);
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

} // namespace

ShapeButtonAccessible::ShapeButtonAccessible(TRirudovShapeButton* button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

void ShapeButtonAccessible::Install()
{
    // The static's initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = (QAccessible::installFactory(ShapeButtonFactory), true);
    Q_UNUSED(installed);
}

TRirudovShapeButton* ShapeButtonAccessible::button() const
{
    return static_cast<TRirudovShapeButton*>(widget());
}

QString ShapeButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        const QString name = button()->accessibleName();
        return name.isEmpty() ? WithoutMnemonic(button()->Caption()) : name;
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State ShapeButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.pressed = button()->Pressed();
    return s;
}

QStringList ShapeButtonAccessible::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void ShapeButtonAccessible::doAction(const QString& actionName)
{
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // A press on a disabled button does nothing.
    if (button()->isEnabled())
        platform::Application::Guard([b = button()] { b->Click(); });
}
