#include "Memo.h"

#include <platform/core/Exception.h>

#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QTextBlock>

#include <iterator>

namespace platform {

TMemo::TMemo(QWidget* owner)
    : QPlainTextEdit(owner)
{
    // Tab moves to the next control, as in every other edit of the program.
    setTabChangesFocus(true);
}

namespace {

// The characters other than a line feed that start a new block of the
// text document: the paragraph separator (U+2029) and the frame marks
// U+FDD0 and U+FDD1. A block that one of them starts carries its index + 1
// as the block's state, so that Text() gives the character back as it was
// instead of a line break.
constexpr char16_t kBlockBreaks[] = {u'\u2029', u'\uFDD0', u'\uFDD1'};

int breakState(QChar c)
{
    for (int i = 0; i < int(std::size(kBlockBreaks)); ++i)
        if (c == QChar(kBlockBreaks[i]))
            return i + 1;
    return 0;
}

bool hasBlockBreak(const QString& text)
{
    for (const char16_t c : kBlockBreaks)
        if (text.contains(QChar(c)))
            return true;
    return false;
}

// The text with every CR LF and lone CR as a line feed, checked against the
// capacity.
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
        if (block != document()->begin()) {
            const int state = block.userState();
            if (state >= 1 && state <= int(std::size(kBlockBreaks)))
                text += QChar(kBlockBreaks[state - 1]);
            else
                text += QStringLiteral("\r\n");
        }
        text += block.text();
    }
    return text;
}

void TMemo::SetText(const QString& text)
{
    const QString plain = PlainText(text);
    FitWrapTo(plain);
    setPlainText(plain);
    // Every block break starts a block; those that are no line feed are
    // marked on the blocks they start.
    if (!hasBlockBreak(plain))
        return;
    QTextBlock block = document()->begin();
    for (const QChar c : std::as_const(plain)) {
        const int state = breakState(c);
        if (c != u'\n' && state == 0)
            continue;
        block = block.next();
        if (state != 0)
            block.setUserState(state);
    }
}

void TMemo::ReplaceText(const QString& text)
{
    const QString plain = PlainText(text);
    FitWrapTo(plain);
    QTextCursor all(document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    setTextCursor(all);
    InsertMarked(plain);
    all.endEditBlock();
    moveCursor(QTextCursor::Start);
}

namespace {

// Longer runs without a space are wrapped anywhere: finding the last word
// boundary of each line again from the start of the run makes laying out a
// run cost the square of its length (a pasted base64 blob, a long URL).
constexpr qsizetype kLongestWrappedWord = 2000;

bool hasOverlongRun(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongestWrappedWord)
            return true;
    }
    return false;
}

} // namespace

// Lines wrap at word boundaries, as they always did, unless the text holds
// an overlong run: then every line wraps at the edge, at any character. The
// text itself is the same either way.
void TMemo::FitWrapTo(QStringView text)
{
    const QTextOption::WrapMode mode =
        hasOverlongRun(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (wordWrapMode() != mode)
        setWordWrapMode(mode);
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
    if (wordWrapMode() != QTextOption::WrapAnywhere && hasOverlongRun(text))
        FitWrapTo(text);
    InsertMarked(text);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    // A block break typed (U+2029, U+FDD0, U+FDD1) is kept as typed.
    if (hasBlockBreak(event->text()) && !isReadOnly()) {
        InsertMarked(event->text());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Block breaks inserted are marked as SetText marks them, so they are
// stored as they came.
void TMemo::InsertMarked(const QString& text)
{
    QTextCursor at = textCursor();
    at.beginEditBlock();
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const int state = i < text.size() ? breakState(text[i]) : 0;
        if (i < text.size() && state == 0)
            continue;
        at.insertText(text.mid(from, i - from));
        if (state != 0) {
            at.insertBlock();
            at.block().setUserState(state);
        }
        from = i + 1;
    }
    at.endEditBlock();
    setTextCursor(at);
    ensureCursorVisible();
}

} // namespace platform
