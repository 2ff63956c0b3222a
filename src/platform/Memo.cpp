#include "Memo.h"

#include "Exception.h"

#include <QMimeData>
#include <QResizeEvent>

namespace platform {

TMemo::TMemo(QWidget* owner)
    : QPlainTextEdit(owner)
{
    // Tab moves to the next control, as in every other edit of the program.
    setTabChangesFocus(true);
}

QString TMemo::Text() const
{
    QString text = toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void TMemo::SetText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    if (plain.size() > Capacity)
        throw Exception(QStringLiteral("Text exceeds memo capacity"));
    setPlainText(plain);
}

void TMemo::Clear()
{
    clear();
}

void TMemo::BeginUpdate()
{
    ++m_updating;
}

void TMemo::EndUpdate()
{
    if (m_updating == 0 || --m_updating > 0 || !m_fontPending)
        return;
    m_fontPending = false;
    QEvent fontChange(QEvent::FontChange);
    changeEvent(&fontChange);
}

void TMemo::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange && m_updating > 0) {
        m_fontPending = true;
        return;
    }
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustScrollBars();
}

// The edit recounts its scroll range when the number of lines or the widest
// line changes, not when its lines only grow taller or wrap anew in another
// font: the text can overflow with no scroll bar until the next edit. A
// resize to the same size makes it recount now.
void TMemo::AdjustScrollBars()
{
    QResizeEvent same(size(), size());
    QPlainTextEdit::resizeEvent(&same);
}

void TMemo::insertFromMimeData(const QMimeData* source)
{
    // A paste is cut to what still fits, so the memo never holds a text it
    // could not store and read back.
    if (!source->hasText())
        return;
    const QTextCursor cursor = textCursor();
    const qsizetype room = Capacity - (toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart()));
    QString text = source->text();
    if (text.size() > room)
        text.truncate(std::max<qsizetype>(room, 0));
    insertPlainText(text);
}

} // namespace platform
