/*
 * A line edit with a count label laid over its right end. Whenever the count's text or the field's
 * size changes, the label is placed anew and the text margin adjusted to it. Keys that leave or
 * close the field go to callbacks instead of the editor.
 */
#include "FontFilterField.h"

#include <QKeyEvent>
#include <QLabel>

namespace fontctl {

FontFilterField::FontFilterField(QWidget* parent)
    : QLineEdit(parent)
    , m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("FontFilter"));
    setAccessibleName(QStringLiteral("Filter fonts"));
    setAccessibleDescription(QStringLiteral("Shows the families whose names hold every typed word"));
    setClearButtonEnabled(false);
    m_count->setObjectName(QStringLiteral("FontFilterCount"));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The count is drawn in the field's own text colour, a little lighter.
    m_count->setForegroundRole(QPalette::PlaceholderText);
    // Clicks on the count reach the field beneath, as if the label were not there.
    m_count->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FontFilterField::SetCount(int shown, int total)
{
    m_count->setText(QStringLiteral("%1 of %2").arg(shown).arg(total));
    m_count->setAccessibleName(m_count->text());
    PlaceCount();
}

QString FontFilterField::CountText() const
{
    return m_count->text();
}

void FontFilterField::keyPressEvent(QKeyEvent* event)
{
    // The handled keys return without the base class, even with no callback set, so returnPressed
    // is not emitted.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        if (OnLeave)
            OnLeave();
        return;
    case Qt::Key_Escape:
        if (OnClose)
            OnClose();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void FontFilterField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    PlaceCount();
}

void FontFilterField::PlaceCount()
{
    // The typed words stop where the count begins.
    const int width = m_count->sizeHint().width() + 4;
    // With a width of 44 in a field 200 wide, the label spans 154 to 198.
    m_count->setGeometry(this->width() - width - 2, 0, width, height());
    setTextMargins(0, 0, width, 0);
}

} // namespace fontctl
