#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <unordered_map>

namespace fontctl {

class TUnicodeGrid;

// The Unicode grid as assistive technology sees it: a list with one item per
// cell, named by its character and code point and described by its tool
// tip; the selected cell is the selected and focused item.
class UnicodeGridAccessible : public QAccessibleWidget {
public:
    explicit UnicodeGridAccessible(TUnicodeGrid* grid);
    ~UnicodeGridAccessible() override;

    // Makes Qt ask this class for every Unicode grid; once is enough.
    static void Install();
    // Tells assistive technology that the selection moved to `cell`.
    static void SelectionMoved(TUnicodeGrid* grid, int cell);
    // Tells assistive technology that the grid holds other cells now.
    static void CellsChanged(TUnicodeGrid* grid);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    TUnicodeGrid* Grid() const;
    void DropCells();

    // The cells' interfaces, made when first asked for and owned by Qt's
    // registry under these ids until the cells change or this interface goes.
    mutable std::unordered_map<int, QAccessible::Id> m_cells;
};

} // namespace fontctl
