#include "CharMap.h"

#include <platform/CodePage.h>

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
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

void TCharMap::DrawCell(QPainter& painter, const QFontMetrics& metrics, int column, int row)
{
    if (!IsCell(column, row))
        return;
    PaintCell(painter, metrics, column, row, platform::toQColor(FColor),
              platform::toQColor(platform::clWindowText));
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
    // 1.-2. The previous selection gets the normal look and (column, row) the
    // highlighted one: both are repainted at once below.
    const QRegion damaged = QRegion(CellRect(FSelCol, FSelRow)) + CellRect(column, row);
    // 3.
    if (changed && OnCharChange) {
        FSelCol = column;
        FSelRow = row;
        SelectionChanged();
        OnCharChange(this);
    }
    // 4.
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

    for (int row = 0; row < RowCount; ++row)
        for (int column = 0; column < ColumnCount; ++column)
            if (event->rect().intersects(CellRect(column, row)))
                DrawCell(painter, metrics, column, row);
    // The selected cell in the active-caption colours; painting changes no selection.
    if (event->rect().intersects(CellRect(FSelCol, FSelRow)))
        PaintCell(painter, metrics, FSelCol, FSelRow, platform::toQColor(platform::clActiveCaption),
                  platform::toQColor(platform::clCaptionText));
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

// Assistive technology reads the selected character from the description.
void TCharMap::SelectionChanged()
{
    const QString character = platform::CodePageText(SelectedChar() & 0xFF).trimmed();
    QString description = QStringLiteral("Selected character code %1").arg(SelectedChar());
    if (!character.isEmpty())
        description += QStringLiteral(": ") + character;
    setAccessibleDescription(description);
}

} // namespace fontctl
