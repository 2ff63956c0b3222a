/*
 * Sets up fonts and display panels for the character map: NewMapPanel() makes the label and passes
 * it to SetLayoutFont() for its size and family.
 */
#include "MapPanel.h"

#include <platform/graphics/Colors.h>
#include <platform/fonts/Fonts.h>

#include <QLabel>

void SetLayoutFont(QWidget* widget, const QString& name, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
    platform::SetFontName(widget, name);
}

QLabel* NewMapPanel(QWidget* owner, const QString& name, const QRect& bounds, const QString& caption, int points)
{
    auto* panel = new QLabel(caption, owner);
    panel->setObjectName(name);
    panel->setGeometry(bounds);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setAlignment(Qt::AlignCenter);
    // Without this QLabel would guess the format, and a caption that looks like markup would be
    // drawn as rich text.
    panel->setTextFormat(Qt::PlainText);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, platform::toQColor(platform::clBtnFace));
    panel->setPalette(palette);
    // The caption is drawn in the panel's own font only: a character that font
    // lacks is not looked up in other families.
    QFont font = panel->font();
    // Set before SetLayoutFont(), which starts from the widget's current font and so carries these
    // settings along.
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setFixedPitch(true);
    panel->setFont(font);
    SetLayoutFont(panel, QStringLiteral("Arial"), points);
    return panel;
}
