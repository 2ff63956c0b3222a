#pragma once

#include <platform/graphics/Colors.h>
#include <platform/fonts/Fonts.h>

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>

class QFontMetrics;
class QPainter;

namespace fontctl {

// A grid of 25 × 9 character cells for the codes 32 to 256, drawn in the
// control's font. A mouse press selects the cell under the pointer, and while
// the button is held the selection follows the pointer. The selected cell is
// drawn in the active-caption colours; a cell whose character the font lacks
// is drawn dimmed. A cell's tool tip names its character. The grid takes
// the keyboard focus: arrows, Home, End, Page Up and Page Down move the
// selection, Enter and Space click.
class TCharMap : public QWidget {
    Q_OBJECT

public:
    static constexpr int ColumnCount = 25, RowCount = 9;

    explicit TCharMap(QWidget* owner = nullptr);

    // The code of the selected cell, 32 to 256. Writing a value outside 32 to
    // 241 is ignored; writing never fires OnCharChange.
    int SelectedChar() const;
    void SetSelectedChar(int value);

    // The cells' background colour.
    platform::TColor Color() const { return FColor; }
    void SetColor(platform::TColor value);

    // The rectangle of a cell (right and bottom exclusive); neighbouring cells
    // share their border line.
    QRect CellRect(int column, int row) const;
    // The cell (x = column, y = row) that holds a point, or (-1, -1). A point
    // on a shared border line belongs to the cell left of it or below it.
    QPoint CellAt(int x, int y) const;

    // The character a cell shows (empty for none) and its code point.
    static QString CellText(int column, int row);
    static char32_t CellCodePoint(int column, int row);
    // The cell's name for assistive technology: its character and code point.
    static QString CellName(int column, int row);
    // The cell's tool tip: code point and Unicode name, and whether the
    // font lacks the character.
    QString CellToolTip(int column, int row) const;
    // The font has no glyph for the cell's character.
    bool CellLacking(int column, int row) const;

    // Fired once for each newly selected cell, SelectedChar already holding it.
    std::function<void(QObject* sender)> OnCharChange;
    // Fired when the left button is released over the control after being
    // pressed there, and on Enter or Space.
    std::function<void(QObject* sender)> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Grid {
        int cw, ch; // base cell width and height
        int ex, ey; // spare pixels: columns and rows one pixel wider
    };
    Grid GridSteps() const;
    void DrawCell(QPainter& painter, const QFontMetrics& metrics, const platform::FontCoverage& coverage,
                  int column, int row);
    void HighlightCell(int column, int row);
    void PaintCell(QPainter& painter, const QFontMetrics& metrics, int column, int row,
                   const QColor& brush, const QColor& text);
    void SelectionChanged();

    int FSelCol = 0;
    int FSelRow = 0;
    bool FTracking = false;
    platform::TColor FColor = platform::clWindow;
    bool m_leftPressed = false; // the left button went down over the control
};

} // namespace fontctl
