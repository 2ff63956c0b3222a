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

QRect TCharMap::CellRect(int column, int row) const
{
    // 1.
    const int cw = (width() - 1) / ColumnCount;
    const int ch = (height() - 1) / RowCount;
    // 2.
    const int ex = width() - ColumnCount * cw - 1;
    const int ey = height() - RowCount * ch - 1;
    // 3.
    const auto X = [&](int k) { return k * cw + std::min(k, ex); };
    const auto Y = [&](int k) { return k * ch + std::min(k, ey); };
    // 4. QRect's right and bottom are inclusive: X(c + 1) and Y(r + 1).
    return QRect(QPoint(X(column), Y(row)), QPoint(X(column + 1), Y(row + 1)));
}

QPoint TCharMap::CellAt(int x, int y) const
{
    QPoint cell(-1, -1);
    for (int row = 0; row < RowCount; ++row) {
        for (int column = 0; column < ColumnCount; ++column) {
            if (CellRect(column, row).contains(x, y)) {
                cell = QPoint(column, row);
                break;
            }
        }
    }
    return cell;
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
