#pragma once

#include <platform/graphics/Colors.h>
#include <platform/fonts/Fonts.h>

#include <QAbstractScrollArea>
#include <QPoint>
#include <functional>
#include <vector>

class QFontMetrics;
class QPainter;

namespace fontctl {

// A scrolling grid of character cells in rows of 16, drawn as the code page
// grid draws its cells: one-pixel black outlines, the selected cell in the
// active-caption colours. The characters come in sections; a section with a
// title starts with a heading row. A cell whose character the font lacks is
// dimmed and shows an empty box: the character is never looked up in other
// families. A press selects the cell under the pointer; dragging a cell with
// the left button hands its character out as text. Arrows, Home, End, Page
// Up and Page Down move the selection, Enter and Space click.
class TUnicodeGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int ColumnCount = 16;

    struct Section {
        QString title; // empty: no heading row
        std::vector<char32_t> codes;
    };

    explicit TUnicodeGrid(QWidget* owner = nullptr);

    // Replaces the characters; the first cell is selected and shown.
    void SetSections(std::vector<Section> sections);
    const std::vector<Section>& Sections() const { return m_sections; }

    // The cells, numbered through all sections in order.
    int CellCount() const { return static_cast<int>(m_codes.size()); }
    char32_t CodeAt(int cell) const { return m_codes[static_cast<size_t>(cell)]; }
    // The selected cell, or -1 when there are none.
    int SelectedCell() const { return m_codes.empty() ? -1 : m_selected; }
    // The selected character, 0 when there are none.
    char32_t SelectedCode() const { return m_codes.empty() ? 0 : CodeAt(m_selected); }
    // Selects a cell and scrolls it into view; fires nothing.
    void SetSelectedCell(int cell);

    // A cell's rectangle in viewport coordinates (right and bottom exclusive;
    // neighbours share their border line), and the cell at a viewport point
    // or -1.
    QRect CellRect(int cell) const;
    int CellAt(const QPoint& point) const;
    QSize CellSize() const;

    QString CellName(int cell) const;
    QString CellToolTip(int cell) const;
    bool CellLacking(int cell) const;

    platform::TColor Color() const { return m_color; }
    void SetColor(platform::TColor value);

    // Fired when the selection moves to another cell.
    std::function<void(QObject* sender)> OnCharChange;
    // Fired on a left click of a cell, and on Enter or Space.
    std::function<void(QObject* sender)> OnClick;
    // Fired when a dragged character was dropped somewhere.
    std::function<void(char32_t code)> OnDragOut;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // A row of the grid: a section's heading, or up to 16 cells from `first`.
    struct Row {
        int section;
        int first; // -1 for a heading
        int count; // cells in the row
    };
    void Relayout();
    void Select(int cell);
    void EnsureVisible(int cell);
    int RowOf(int cell) const;
    QFont CellFont() const;
    void PaintCell(QPainter& painter, const QFontMetrics& metrics, int cell, bool lacking, bool selected);

    std::vector<Section> m_sections;
    std::vector<char32_t> m_codes;
    std::vector<Row> m_rows;
    std::vector<int> m_lineFirst; // the first cell of each row of cells, increasing
    std::vector<int> m_lineRow;   // that row's index in m_rows
    int m_selected = 0;
    platform::TColor m_color = platform::clWindow;
    platform::FontCoverage m_coverage;
    QPoint m_pressPoint;
    int m_pressCell = -1;
};

} // namespace fontctl
