/*
 * Lays sections of characters out as rows of square cells, paints them and turns mouse and key
 * input into a selection, clicks and drags. SetSections joins the sections' codes into one
 * numbering of cells, and Relayout derives from the sections the rows that painting, hit testing
 * and key movement share. RowOf, CellRect and CellAt translate between cells, rows and viewport
 * points, the latter two through the scroll bar's value. Relayout has to run again whenever the
 * sections, the font or the viewport's height change, or the rows and the scroll range no longer
 * fit.
 */
#include "UnicodeGrid.h"

#include "CharacterForms.h"
#include "UnicodeGridAccessible.h"

#include <platform/fonts/CharacterName.h>
#include <platform/fonts/UnicodeBlocks.h>

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <algorithm>

namespace fontctl {

namespace {

// The dimmed look of a cell whose character the font lacks, as in the code
// page grid: its background a quarter of the way to grey.
QColor Dimmed(const QColor& background)
{
    // A white channel goes from 255 to 255 - 31 = 224, a black one from 0 to 32.
    const auto mix = [](int a, int b) { return a + (b - a) / 4; };
    return QColor(mix(background.red(), 128), mix(background.green(), 128), mix(background.blue(), 128));
}

} // namespace

TUnicodeGrid::TUnicodeGrid(QWidget* owner)
    : QAbstractScrollArea(owner)
{
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Qt does not clear the viewport before a paint, so paintEvent has to fill the whole exposed
    // rectangle itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    UnicodeGridAccessible::Install();
    setAccessibleName(QStringLiteral("Unicode grid"));
}

QFont TUnicodeGrid::CellFont() const
{
    // Characters the font lacks are not looked up in other families.
    QFont f = font();
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoFontMerging));
    return f;
}

// Twice the character height of the font's size, whatever its family: the
// grid keeps its width when the font changes.
QSize TUnicodeGrid::CellSize() const
{
    // The height is negated before doubling: -16 gives a side of 32, while -10 gives 20 and is
    // raised to 24.
    const int side = std::max(24, -platform::FontHeight(font()) * 2);
    return {side, side};
}

// The selection goes back to 0 because the old index may lie past the new cells. The scroll bar is
// set to the top after Relayout has given it its new range, and assistive technology is told once
// the new cells are in place. OnCharChange does not fire.
void TUnicodeGrid::SetSections(std::vector<Section> sections)
{
    m_sections = std::move(sections);
    m_codes.clear();
    for (const Section& s : m_sections)
        m_codes.insert(m_codes.end(), s.codes.begin(), s.codes.end());
    m_selected = 0;
    m_coverage = platform::Fonts::Coverage(platform::FontName(this));
    Relayout();
    verticalScrollBar()->setValue(0);
    UnicodeGridAccessible::CellsChanged(this);
    viewport()->update();
}

// Each section starts on a new row. A titled section of 20 codes followed by an untitled one of 5
// gives a heading and rows of 16, 4 and 5 cells; m_lineFirst is then 0, 16, 20 and m_lineRow 1, 2,
// 3. A titled section without codes leaves just its heading.
void TUnicodeGrid::Relayout()
{
    m_rows.clear();
    m_lineFirst.clear();
    m_lineRow.clear();
    int first = 0;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const int count = static_cast<int>(m_sections[s].codes.size());
        if (!m_sections[s].title.isEmpty())
            m_rows.push_back({static_cast<int>(s), -1, 0});
        for (int i = 0; i < count; i += ColumnCount) {
            m_lineFirst.push_back(first + i);
            m_lineRow.push_back(static_cast<int>(m_rows.size()));
            m_rows.push_back({static_cast<int>(s), first + i, std::min(ColumnCount, count - i)});
        }
        first += count;
    }
    const int rowHeight = CellSize().height();
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(rowHeight);
    bar->setPageStep(std::max(rowHeight, viewport()->height() - rowHeight));
    // The extra pixel is the bottom border of the last row. Ten rows of 32 in a viewport 200 high
    // give a range up to 320 + 1 - 200 = 121.
    bar->setRange(0, std::max(0, static_cast<int>(m_rows.size()) * rowHeight + 1 - viewport()->height()));
}

// Finds the last row of cells that starts at or before the cell: with m_lineFirst 0, 16, 20, cell
// 18 stops the search at 20, and the entry before it is the row wanted. The cell must exist, since
// with no entry before the result the index would wrap around.
int TUnicodeGrid::RowOf(int cell) const
{
    const auto it = std::upper_bound(m_lineFirst.begin(), m_lineFirst.end(), cell);
    return m_lineRow[static_cast<size_t>(it - m_lineFirst.begin()) - 1];
}

// A cell out of range gives an empty rectangle, so an update of the selected cell in an empty grid
// repaints nothing.
QRect TUnicodeGrid::CellRect(int cell) const
{
    if (cell < 0 || cell >= CellCount())
        return {};
    const QSize size = CellSize();
    const int row = RowOf(cell);
    const int column = cell - m_rows[static_cast<size_t>(row)].first;
    // Neighbours share their border line: each cell is one pixel wider and
    // taller than its step.
    return QRect(column * size.width(), row * size.height() - verticalScrollBar()->value(), size.width() + 1,
                 size.height() + 1);
}

int TUnicodeGrid::CellAt(const QPoint& point) const
{
    const QSize size = CellSize();
    const int y = point.y() + verticalScrollBar()->value();
    // Negative coordinates are turned away before the division, which rounds towards zero and
    // would put them in the first row or column.
    if (point.x() < 0 || y < 0 || point.x() > ColumnCount * size.width())
        return -1;
    const int row = y / size.height();
    if (row >= static_cast<int>(m_rows.size()) || m_rows[static_cast<size_t>(row)].first < 0)
        return -1;
    // The grid's rightmost border pixel belongs to the last column: with a side of 32, x = 512
    // divides to 16 and is brought back to 15.
    const int column = std::min(point.x() / size.width(), ColumnCount - 1);
    const Row& r = m_rows[static_cast<size_t>(row)];
    return column < r.count ? r.first + column : -1;
}

void TUnicodeGrid::SetSelectedCell(int cell)
{
    if (cell < 0 || cell >= CellCount())
        return;
    // The old rectangle is taken at the old scroll position. Should EnsureVisible scroll, the
    // scroll area repaints the whole viewport, so the two updates matter when it does not.
    const QRect before = CellRect(m_selected);
    m_selected = cell;
    EnsureVisible(cell);
    viewport()->update(before);
    viewport()->update(CellRect(cell));
    UnicodeGridAccessible::SelectionMoved(this, cell);
}

void TUnicodeGrid::Select(int cell)
{
    // A press on a heading or past the cells changes nothing.
    if (cell < 0 || cell >= CellCount())
        return;
    // Choosing the selected cell again scrolls it back into view but fires no OnCharChange and
    // tells assistive technology nothing.
    if (cell == m_selected) {
        EnsureVisible(m_selected);
        return;
    }
    SetSelectedCell(cell);
    if (OnCharChange)
        OnCharChange(this);
}

// Scrolls no further than needed: up until the row's top shows, or down until its bottom border
// does. For row 3 with a side of 32 the bottom is 4 * 32 + 1 = 129. When the viewport is too low
// for both edges, a top above the view is dealt with first.
void TUnicodeGrid::EnsureVisible(int cell)
{
    if (cell < 0 || cell >= CellCount())
        return;
    const int rowHeight = CellSize().height();
    int top = RowOf(cell) * rowHeight;
    // A section's first row shows with its heading.
    if (const int row = RowOf(cell); row > 0 && m_rows[static_cast<size_t>(row) - 1].first < 0)
        top -= rowHeight;
    const int bottom = (RowOf(cell) + 1) * rowHeight + 1;
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
}

bool TUnicodeGrid::CellLacking(int cell) const
{
    return cell >= 0 && cell < CellCount() && !m_coverage.Has(CodeAt(cell));
}

QString TUnicodeGrid::CellName(int cell) const
{
    if (cell < 0 || cell >= CellCount())
        return {};
    const char32_t code = CodeAt(cell);
    const QString text = CharacterText(code);
    // Blank characters, and format characters such as the zero-width joiner, would show nothing,
    // so their code point stands alone.
    return text.trimmed().isEmpty() || QChar::category(code) == QChar::Other_Format
               ? CodePointText(code)
               : text + u' ' + CodePointText(code);
}

// Builds up to three lines: code point and character name, block, and a note when the font lacks
// the character. A name or block that is not found is left out. Assistive technology gets the same
// text as the cell's description.
QString TUnicodeGrid::CellToolTip(int cell) const
{
    if (cell < 0 || cell >= CellCount())
        return {};
    const char32_t code = CodeAt(cell);
    QString tip = CodePointText(code);
    if (const QString name = platform::CharacterName(code); !name.isEmpty())
        tip += u' ' + name;
    if (const int block = platform::UnicodeBlocks::IndexOf(code); block >= 0)
        tip += u'\n' + platform::UnicodeBlocks::All()[static_cast<size_t>(block)].name;
    if (CellLacking(cell))
        tip += QStringLiteral("\n%1 lacks this character").arg(platform::FontName(this));
    return tip;
}

void TUnicodeGrid::SetColor(platform::TColor value)
{
    m_color = value;
    viewport()->update();
}

void TUnicodeGrid::PaintCell(QPainter& painter, const QFontMetrics& metrics, int cell, bool lacking, bool selected)
{
    const QRect r = CellRect(cell);
    const QColor background = platform::toQColor(m_color);
    const QColor brush = selected ? platform::toQColor(platform::clActiveCaption)
                                  : lacking ? Dimmed(background) : background;
    const QColor ink = selected ? platform::toQColor(platform::clCaptionText)
                                : platform::toQColor(lacking ? platform::clGray : platform::clWindowText);
    painter.setPen(Qt::black);
    painter.setBrush(brush);
    // The pen draws one pixel beyond the given width and height, so one less than the cell's
    // rectangle fills it exactly and the outline falls on the border shared with the neighbours.
    painter.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
    if (lacking) {
        // An empty box in place of the character the font lacks.
        const int side = std::max(4, metrics.height() / 2);
        const QRect box(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
        painter.setPen(ink);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        return;
    }
    const QString character = CharacterText(CodeAt(cell));
    const int x = r.left() + (r.width() - metrics.horizontalAdvance(character)) / 2;
    const int y = r.top() + (r.height() - metrics.height()) / 2;
    painter.setPen(ink);
    // drawText takes the baseline, hence the ascent added to the top of the centred line.
    painter.drawText(x, y + metrics.ascent(), character);
}

void TUnicodeGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    const QFont font = CellFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QSize size = CellSize();
    const int scroll = verticalScrollBar()->value();
    // Just the rows that meet the exposed rectangle are painted. Scrolled by 40 with a side of 32,
    // an exposed strip from 0 to 199 covers rows 40 / 32 = 1 to 239 / 32 = 7.
    const int firstRow = std::max(0, (event->rect().top() + scroll) / size.height());
    const int lastRow = std::min(static_cast<int>(m_rows.size()) - 1, (event->rect().bottom() + scroll) / size.height());
    for (int row = firstRow; row <= lastRow; ++row) {
        const Row& r = m_rows[static_cast<size_t>(row)];
        const int top = row * size.height() - scroll;
        if (r.first < 0) {
            // A heading: the section's title in the window's font.
            QFont bold = window()->font();
            bold.setBold(true);
            // Saved and restored so that the heading's bold font and pen do not carry over to the
            // cells painted after it.
            painter.save();
            painter.setFont(bold);
            painter.setPen(platform::toQColor(platform::clWindowText));
            painter.drawText(QRect(4, top, ColumnCount * size.width() - 4, size.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, m_sections[static_cast<size_t>(r.section)].title);
            painter.restore();
            continue;
        }
        for (int cell = r.first; cell < r.first + r.count; ++cell)
            if (cell != m_selected)
                PaintCell(painter, metrics, cell, CellLacking(cell), false);
    }
    // The selected cell comes last, so nothing that a neighbour draws past its own edge covers it.
    // The count is checked because m_selected stays 0 in an empty grid.
    if (m_selected < CellCount() && event->rect().intersects(CellRect(m_selected))) {
        PaintCell(painter, metrics, m_selected, CellLacking(m_selected), true);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = CellRect(m_selected).adjusted(2, 2, -2, -2);
            focus.backgroundColor = platform::toQColor(platform::clActiveCaption);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void TUnicodeGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The page step and the scroll range depend on the viewport's height.
    Relayout();
}

void TUnicodeGrid::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_pressPoint = event->position().toPoint();
    // The pressed cell is kept for the later events: a move starts a drag from it, and a release
    // on the same cell makes a click. It is -1 on a heading or beyond the cells.
    m_pressCell = CellAt(m_pressPoint);
    Select(m_pressCell);
}

void TUnicodeGrid::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!(event->buttons() & Qt::LeftButton) || m_pressCell < 0
        || (event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // The pressed cell's character leaves as text.
    const char32_t code = CodeAt(m_pressCell);
    // Cleared before exec, which runs its own event loop until the drop: the same press can then
    // neither start a second drag nor end as a click.
    m_pressCell = -1;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(CharacterText(code));
    drag->setMimeData(data);
    // OnDragOut fires after the drag has ended, and not when the drop was refused or cancelled.
    if (drag->exec(Qt::CopyAction, Qt::CopyAction) != Qt::IgnoreAction && OnDragOut)
        OnDragOut(code);
}

void TUnicodeGrid::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool click = event->button() == Qt::LeftButton && m_pressCell >= 0
                       && CellAt(event->position().toPoint()) == m_pressCell;
    // The press ends here whichever button was released, and before OnClick runs, so the handler
    // finds no press pending.
    m_pressCell = -1;
    if (click && OnClick)
        OnClick(this);
}

void TUnicodeGrid::keyPressEvent(QKeyEvent* event)
{
    // RowOf needs at least one cell, so an empty grid leaves its keys to the base class.
    if (m_codes.empty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int row = RowOf(m_selected);
    const int column = m_selected - m_rows[static_cast<size_t>(row)].first;
    const auto lineIndex = [this](int r) {
        return static_cast<int>(std::lower_bound(m_lineRow.begin(), m_lineRow.end(), r) - m_lineRow.begin());
    };
    // The cell in `column` of the row of cells `line`, or that row's last.
    const auto inLine = [this](int line, int col) {
        line = std::clamp(line, 0, static_cast<int>(m_lineFirst.size()) - 1);
        const Row& r = m_rows[static_cast<size_t>(m_lineRow[static_cast<size_t>(line)])];
        // A short row takes its last cell: column 10 in a row of 4 cells lands in column 3.
        return r.first + std::min(col, r.count - 1);
    };
    const int line = lineIndex(row);
    // A page is one row less than fits, so that a row stays in sight: 200 / 32 = 6 gives 5, and a
    // low viewport still moves by 1.
    const int pageLines = std::max(1, viewport()->height() / CellSize().height() - 1);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int cell = m_selected;
    switch (event->key()) {
    case Qt::Key_Left: cell = std::max(0, cell - 1); break;
    case Qt::Key_Right: cell = std::min(CellCount() - 1, cell + 1); break;
    case Qt::Key_Up: cell = inLine(line - 1, column); break;
    case Qt::Key_Down: cell = inLine(line + 1, column); break;
    case Qt::Key_PageUp: cell = inLine(line - pageLines, column); break;
    case Qt::Key_PageDown: cell = inLine(line + pageLines, column); break;
    case Qt::Key_Home: cell = ctrl ? 0 : m_rows[static_cast<size_t>(row)].first; break;
    case Qt::Key_End: cell = ctrl ? CellCount() - 1 : inLine(line, ColumnCount - 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        if (OnClick)
            OnClick(this);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    Select(cell);
}

void TUnicodeGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Both the set of characters the font has and the cell size come from the font, so both
        // are renewed before the repaint. The cells and the selection stay.
        m_coverage = platform::Fonts::Coverage(platform::FontName(this));
        Relayout();
        viewport()->update();
    }
}

void TUnicodeGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The focus rectangle is drawn just in the selected cell, so gaining or losing the focus
    // repaints no more than that.
    viewport()->update(CellRect(m_selected));
}

void TUnicodeGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update(CellRect(m_selected));
}

bool TUnicodeGrid::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int cell = CellAt(help->pos());
    if (cell < 0) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The cell's rectangle makes Qt hide the tip once the pointer leaves the cell.
    QToolTip::showText(help->globalPos(), CellToolTip(cell), viewport(), CellRect(cell));
    return true;
}

} // namespace fontctl
