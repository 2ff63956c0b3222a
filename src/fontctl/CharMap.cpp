#include "CharMap.h"

#include "CharMapAccessible.h"
#include "CharacterForms.h"

#include <platform/fonts/CharacterName.h>
#include <platform/core/CodePage.h>

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <QtMath>
#include <algorithm>

namespace fontctl {

namespace {

constexpr int kFirstCode = 32;

int CodeOf(int column, int row)
{
    return column + TCharMap::ColumnCount * row + kFirstCode;
}

bool IsCell(int column, int row)
{
    return column >= 0 && column < TCharMap::ColumnCount && row >= 0 && row < TCharMap::RowCount;
}

// Grid line k of cells `step` pixels apart whose first `extra` cells are one
// pixel wider.
int GridLine(int k, int step, int extra)
{
    return k * step + std::min(k, extra);
}

// The last grid line at or before `pos`: the largest k from 0 to `count`
// with GridLine(k) <= pos, or -1 before the first line.
int LineAtOrBefore(int pos, int step, int extra, int count)
{
    if (pos < 0)
        return -1;
    const int wideEnd = extra * (step + 1); // where the wider cells end
    if (pos < wideEnd)
        return pos / (step + 1);
    if (step == 0)
        return count;
    return std::min(count, extra + (pos - wideEnd) / step);
}

// The dimmed look of a cell whose character the font lacks: its background
// a quarter of the way to grey, the character in grey.
QColor Dimmed(const QColor& background)
{
    const auto mix = [](int a, int b) { return a + (b - a) / 4; };
    return QColor(mix(background.red(), 128), mix(background.green(), 128), mix(background.blue(), 128));
}

QPoint ClientPoint(const QMouseEvent* event)
{
    const QPointF p = event->position();
    return {qFloor(p.x()), qFloor(p.y())};
}

} // namespace

TCharMap::TCharMap(QWidget* owner)
    : QWidget(owner)
{
    FSelCol = 0;
    FSelRow = 0;
    FTracking = false;
    resize(350, 200);
    // The cells cover the whole control.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    CharMapAccessible::Install();
    setAccessibleName(QStringLiteral("Character grid"));
    SelectionChanged();
}

int TCharMap::SelectedChar() const
{
    return CodeOf(FSelCol, FSelRow);
}

void TCharMap::SetSelectedChar(int value)
{
    if (value < kFirstCode || value > 241)
        return;
    FSelRow = (value - kFirstCode) / ColumnCount;
    FSelCol = (value - kFirstCode) % ColumnCount;
    SelectionChanged();
    repaint();
}

void TCharMap::SetColor(platform::TColor value)
{
    FColor = value;
    update();
}

TCharMap::Grid TCharMap::GridSteps() const
{
    Grid g;
    // Base cell width and height.
    g.cw = (width() - 1) / ColumnCount;
    g.ch = (height() - 1) / RowCount;
    // Spare pixels, one each for the first columns and rows.
    g.ex = width() - ColumnCount * g.cw - 1;
    g.ey = height() - RowCount * g.ch - 1;
    return g;
}

QRect TCharMap::CellRect(int column, int row) const
{
    const Grid g = GridSteps();
    // Grid lines X(k) and Y(k); QRect's right and bottom are inclusive, so
    // the cell ends on X(c + 1) and Y(r + 1), the line it shares.
    return QRect(QPoint(GridLine(column, g.cw, g.ex), GridLine(row, g.ch, g.ey)),
                 QPoint(GridLine(column + 1, g.cw, g.ex), GridLine(row + 1, g.ch, g.ey)));
}

QPoint TCharMap::CellAt(int x, int y) const
{
    // A shared vertical border line belongs to the cell on its left, a
    // shared horizontal one to the cell below it; the outer lines belong to
    // the cells inside them.
    const Grid g = GridSteps();
    if (width() < 1 || height() < 1 || x < 0 || y < 0 || x > GridLine(ColumnCount, g.cw, g.ex)
        || y > GridLine(RowCount, g.ch, g.ey))
        return {-1, -1};
    // The first column whose right line is at or after x: one past the last
    // line before x.
    const int column = std::max(LineAtOrBefore(x - 1, g.cw, g.ex, ColumnCount) + 1, 1) - 1;
    // The last row whose top line is at or before y.
    const int row = std::min(LineAtOrBefore(y, g.ch, g.ey, RowCount), RowCount - 1);
    return {column, row};
}

QString TCharMap::CellText(int column, int row)
{
    return platform::CodePageText(CodeOf(column, row) & 0xFF);
}

char32_t TCharMap::CellCodePoint(int column, int row)
{
    const QString text = CellText(column, row);
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

QString TCharMap::CellName(int column, int row)
{
    const QString text = CellText(column, row);
    if (text.isEmpty())
        return QStringLiteral("Code %1: no character").arg(CodeOf(column, row));
    const QString code = CodePointText(CellCodePoint(column, row));
    return text.trimmed().isEmpty() ? code : text + u' ' + code;
}

bool TCharMap::CellLacking(int column, int row) const
{
    const QString text = CellText(column, row);
    return !text.isEmpty() && !platform::Fonts::Coverage(platform::FontName(this)).Has(text.at(0).unicode());
}

QString TCharMap::CellToolTip(int column, int row) const
{
    const QString text = CellText(column, row);
    if (text.isEmpty())
        return CellName(column, row);
    const char32_t code = CellCodePoint(column, row);
    QString tip = CodePointText(code);
    if (const QString name = platform::CharacterName(code); !name.isEmpty())
        tip += u' ' + name;
    if (CellLacking(column, row))
        tip += QStringLiteral("\n%1 lacks this character").arg(platform::FontName(this));
    return tip;
}

// The normal look of a cell, dimmed when the font lacks its character.
void TCharMap::DrawCell(QPainter& painter, const QFontMetrics& metrics, const platform::FontCoverage& coverage,
                        int column, int row)
{
    if (!IsCell(column, row))
        return;
    const QColor brush = platform::toQColor(FColor);
    const QString text = CellText(column, row);
    if (!text.isEmpty() && !coverage.Has(text.at(0).unicode()))
        PaintCell(painter, metrics, column, row, Dimmed(brush), platform::toQColor(platform::clGray));
    else
        PaintCell(painter, metrics, column, row, brush, platform::toQColor(platform::clWindowText));
}

// The cell's rectangle, outlined in one black pixel and filled with `brush`,
// and its character centred on it in `text`.
void TCharMap::PaintCell(QPainter& painter, const QFontMetrics& metrics, int column, int row,
                         const QColor& brush, const QColor& text)
{
    const QRect r = CellRect(column, row);
    painter.setPen(Qt::black);
    painter.setBrush(brush);
    painter.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);

    const QString character = platform::CodePageText(CodeOf(column, row) & 0xFF);
    if (character.isEmpty())
        return;
    const int x = r.left() + (r.width() - metrics.horizontalAdvance(character)) / 2;
    const int y = r.top() + (r.height() - metrics.height()) / 2;
    painter.setPen(text);
    painter.drawText(x, y + metrics.ascent(), character);
}

void TCharMap::HighlightCell(int column, int row)
{
    if (!IsCell(column, row))
        return;
    const bool changed = column != FSelCol || row != FSelRow;
    // The previous selection gets the normal look and (column, row) the
    // highlighted one: both are repainted at once below.
    const QRegion damaged = QRegion(CellRect(FSelCol, FSelRow)) + CellRect(column, row);
    // A new cell is selected before OnCharChange is told of it.
    if (changed && OnCharChange) {
        FSelCol = column;
        FSelRow = row;
        SelectionChanged();
        OnCharChange(this);
    }
    // The selection is (column, row) in any case; both cells repaint now.
    FSelCol = column;
    FSelRow = row;
    if (changed)
        SelectionChanged();
    repaint(damaged);
}

void TCharMap::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Characters the font lacks are not looked up in other families.
    QFont font = this->font();
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    painter.setFont(font);
    const QFontMetrics metrics(font);

    const platform::FontCoverage coverage = platform::Fonts::Coverage(platform::FontName(this));
    for (int row = 0; row < RowCount; ++row)
        for (int column = 0; column < ColumnCount; ++column)
            if (event->rect().intersects(CellRect(column, row)))
                DrawCell(painter, metrics, coverage, column, row);
    // The selected cell in the active-caption colours; painting changes no selection.
    const QRect selected = CellRect(FSelCol, FSelRow);
    if (event->rect().intersects(selected)) {
        PaintCell(painter, metrics, FSelCol, FSelRow, platform::toQColor(platform::clActiveCaption),
                  platform::toQColor(platform::clCaptionText));
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = selected.adjusted(2, 2, -2, -2);
            focus.backgroundColor = platform::toQColor(platform::clActiveCaption);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void TCharMap::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    const QPoint pos = ClientPoint(event);
    const QPoint cell = CellAt(pos.x(), pos.y());
    HighlightCell(cell.x(), cell.y());
    FTracking = true;
}

void TCharMap::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!FTracking)
        return;
    const QPoint pos = ClientPoint(event);
    const QPoint cell = CellAt(pos.x(), pos.y());
    HighlightCell(cell.x(), cell.y());
}

void TCharMap::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    FTracking = false;
    if (event->button() == Qt::LeftButton && m_leftPressed) {
        m_leftPressed = false;
        if (rect().contains(ClientPoint(event)) && OnClick)
            OnClick(this);
    }
}

void TCharMap::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        update();
}

void TCharMap::keyPressEvent(QKeyEvent* event)
{
    const bool toCorner = event->modifiers() & Qt::ControlModifier;
    int column = FSelCol, row = FSelRow;
    switch (event->key()) {
    case Qt::Key_Left: // the previous code, on the row above from the first column
        if (column > 0)
            --column;
        else if (row > 0)
            column = ColumnCount - 1, --row;
        break;
    case Qt::Key_Right: // the next code
        if (column < ColumnCount - 1)
            ++column;
        else if (row < RowCount - 1)
            column = 0, ++row;
        break;
    case Qt::Key_Up:
        row = std::max(row - 1, 0);
        break;
    case Qt::Key_Down:
        row = std::min(row + 1, RowCount - 1);
        break;
    case Qt::Key_Home: // the row's first cell; with Ctrl the grid's
        column = 0;
        if (toCorner)
            row = 0;
        break;
    case Qt::Key_End: // the row's last cell; with Ctrl the grid's
        column = ColumnCount - 1;
        if (toCorner)
            row = RowCount - 1;
        break;
    case Qt::Key_PageUp: // the whole grid is one page
        row = 0;
        break;
    case Qt::Key_PageDown:
        row = RowCount - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        if (OnClick)
            OnClick(this);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    HighlightCell(column, row);
}

bool TCharMap::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QPoint cell = CellAt(help->pos().x(), help->pos().y());
    if (cell.x() < 0) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The tip stays while the pointer is inside the cell.
    QToolTip::showText(help->globalPos(), CellToolTip(cell.x(), cell.y()), this,
                       CellRect(cell.x(), cell.y()));
    return true;
}

// Assistive technology reads the selected character from the description.
void TCharMap::SelectionChanged()
{
    const QString character = platform::CodePageText(SelectedChar() & 0xFF).trimmed();
    QString description = QStringLiteral("Selected character code %1").arg(SelectedChar());
    if (!character.isEmpty())
        description += QStringLiteral(": ") + character;
    setAccessibleDescription(description);
    CharMapAccessible::SelectionMoved(this, FSelRow * ColumnCount + FSelCol);
}

} // namespace fontctl
