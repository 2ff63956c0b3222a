#include "Memo.h"

#include <platform/core/Exception.h>

#include <QMimeData>
#include <QResizeEvent>
#include <QTextBlock>

namespace platform {

TMemo::TMemo(QWidget* owner)
    : QPlainTextEdit(owner)
{
    // Tab moves to the next control, as in every other edit of the program.
    setTabChangesFocus(true);
}

namespace {

// A block that follows a paragraph separator (U+2029) of the text it was
// set from, rather than a line break: the separator comes back as it was.
constexpr int kAfterParagraphSeparator = 1;

// Inserts `text` at `at` as one step of the undo history; the paragraph
// separators in it are marked on the blocks they start, as SetText marks
// them, so they are stored as they came.
void InsertMarked(QTextCursor& at, const QString& text)
{
    at.beginEditBlock();
    const QStringList parts = text.split(QChar::ParagraphSeparator);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            at.insertBlock();
            at.block().setUserState(kAfterParagraphSeparator);
        }
        at.insertText(parts[i]);
    }
    at.endEditBlock();
}

// The text with every CR LF and lone CR as LF, checked against the capacity.
QString PlainText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    if (plain.size() > TMemo::Capacity)
        throw Exception(QStringLiteral("Text exceeds memo capacity"));
    return plain;
}

} // namespace

QString TMemo::Text() const
{
    // Each block's own text, as typed: no-break spaces and line separators
    // stay what they are.
    QString text;
    text.reserve(document()->characterCount() + document()->blockCount());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            text += block.userState() == kAfterParagraphSeparator ? QString(QChar::ParagraphSeparator)
                                                                  : QStringLiteral("\r\n");
        text += block.text();
    }
    return text;
}

void TMemo::SetText(const QString& text)
{
    const QString plain = PlainText(text);
    setPlainText(plain);
    // Both kinds of separator start a block; the paragraph separators are
    // marked on the blocks they start.
    if (!plain.contains(QChar::ParagraphSeparator))
        return;
    QTextBlock block = document()->begin();
    for (const QChar c : std::as_const(plain)) {
        // The frame marks U+FDD0 and U+FDD1 break a block too.
        if (c != u'\n' && c != QChar::ParagraphSeparator && c != QChar(0xFDD0) && c != QChar(0xFDD1))
            continue;
        block = block.next();
        if (c == QChar::ParagraphSeparator)
            block.setUserState(kAfterParagraphSeparator);
    }
}

void TMemo::ReplaceText(const QString& text)
{
    const QString plain = PlainText(text);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.beginEditBlock();
    all.removeSelectedText();
    InsertMarked(all, plain);
    all.endEditBlock();
    all.movePosition(QTextCursor::Start);
    setTextCursor(all);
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
    QTextCursor at = textCursor();
    InsertMarked(at, text);
    setTextCursor(at);
    ensureCursorVisible();
}

} // namespace platform
