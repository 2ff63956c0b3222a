#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <array>

namespace fontctl {

class TCharMap;

// The character grid as assistive technology sees it: a list of 225 items,
// one per cell, each named by its character and code point and described by
// its tool tip; the selected cell is the selected and focused item.
class CharMapAccessible : public QAccessibleWidget {
public:
    explicit CharMapAccessible(TCharMap* grid);
    ~CharMapAccessible() override;

    // Makes Qt ask this class for every character grid; once is enough.
    static void Install();
    // Tells assistive technology that the selection moved to `cell`
    // (column + 25 × row).
    static void SelectionMoved(TCharMap* grid, int cell);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    TCharMap* Grid() const;

    // The cells' interfaces, made when first asked for and owned by Qt's
    // registry under these ids until this interface goes.
    mutable std::array<QAccessible::Id, 225> m_cells{};
};

} // namespace fontctl
