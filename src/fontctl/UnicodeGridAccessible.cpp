/*
 * Presents the character grid to assistive technology as a list whose children are its cells. Qt
 * obtains the list through Factory; child() creates a cell's object when it is first asked for and
 * keeps its id in m_cells. CellsChanged drops those objects when the grid's characters are
 * replaced.
 */
#include "UnicodeGridAccessible.h"

#include "GridCellAccessible.h"
#include "UnicodeGrid.h"

namespace fontctl {

namespace {

// What the grid says of its cells; a cell stays only as long as the grid
// holds that many.
struct Cells {
    // Checks just the upper bound, as child() creates no cell with a negative index.
    static bool Valid(const TUnicodeGrid& grid, int index) { return index < grid.CellCount(); }
    static QString Name(const TUnicodeGrid& grid, int index) { return grid.CellName(index); }
    static QString Description(const TUnicodeGrid& grid, int index) { return grid.CellToolTip(index); }
    static QRect Rect(const TUnicodeGrid& grid, int index)
    {
        const QRect cell = grid.CellRect(index);
        return QRect(grid.viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    static bool Selected(const TUnicodeGrid& grid, int index) { return grid.SelectedCell() == index; }
};

using CellAccessible = GridCellAccessible<TUnicodeGrid, Cells>;

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    // The cast relies on the class name matching the grid's own.
    if (className == QLatin1String(TUnicodeGrid::staticMetaObject.className()) && object->isWidgetType())
        return new UnicodeGridAccessible(static_cast<TUnicodeGrid*>(object));
    return nullptr;
}

} // namespace

UnicodeGridAccessible::UnicodeGridAccessible(TUnicodeGrid* grid)
    : QAccessibleWidget(grid, QAccessible::List)
{
}

UnicodeGridAccessible::~UnicodeGridAccessible()
{
    // Registered cell objects belong to Qt's accessibility registry and would outlive the list
    // unless deleted by id.
    DropCells();
}

void UnicodeGridAccessible::DropCells()
{
    for (const auto& [index, id] : m_cells)
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
}

void UnicodeGridAccessible::Install()
{
    // Every grid's constructor calls this; the static initialiser installs the factory once.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void UnicodeGridAccessible::SelectionMoved(TUnicodeGrid* grid, int cell)
{
    TellSelectionMoved(grid, cell);
}

void UnicodeGridAccessible::CellsChanged(TUnicodeGrid* grid)
{
    if (!QAccessible::isActive())
        return;
    // The old cells go before the event is sent, so a client that answers it by asking for
    // children gets new ones.
    if (auto* iface = static_cast<UnicodeGridAccessible*>(QAccessible::queryAccessibleInterface(grid)))
        iface->DropCells();
    QAccessibleEvent reorder(grid, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

TUnicodeGrid* UnicodeGridAccessible::Grid() const
{
    return static_cast<TUnicodeGrid*>(widget());
}

int UnicodeGridAccessible::childCount() const
{
    return Grid()->CellCount();
}

QAccessibleInterface* UnicodeGridAccessible::child(int index) const
{
    if (index < 0 || index >= Grid()->CellCount())
        return nullptr;
    // An index not asked for before starts with id 0, which leads to registration.
    QAccessible::Id& id = m_cells[index];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new CellAccessible(Grid(), index));
    return QAccessible::accessibleInterface(id);
}

int UnicodeGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // The parent is compared first, because the cast below holds just for this list's own cells.
    if (!child || child->parent() != this)
        return -1;
    return static_cast<const CellAccessible*>(child)->Index();
}

QAccessibleInterface* UnicodeGridAccessible::childAt(int x, int y) const
{
    const int cell = Grid()->CellAt(Grid()->viewport()->mapFromGlobal(QPoint(x, y)));
    return cell < 0 ? nullptr : child(cell);
}

QAccessibleInterface* UnicodeGridAccessible::focusChild() const
{
    // An empty grid has selected cell -1, hence the count check.
    return Grid()->hasFocus() && Grid()->CellCount() > 0 ? child(Grid()->SelectedCell()) : nullptr;
}

} // namespace fontctl
