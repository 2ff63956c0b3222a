#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// Sets a widget's font: the name the window's layout gives it, drawn in its
// installed stand-in.
void SetLayoutFont(QWidget* widget, const QString& name, int points);

// A display panel of the character map: a lowered bevel and a centred
// caption in the button face colour, drawn in its own font only.
QLabel* NewMapPanel(QWidget* owner, const QString& name, const QRect& bounds, const QString& caption, int points);
