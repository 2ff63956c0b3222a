/*
 * Exposes the character grid to Qt accessibility as a list with one item per cell. The factory
 * wraps a grid in the list interface, which makes a cell's interface on first request and keeps
 * its id. Cells, list and selection share one flat index, column + 25 × row, so index 27 is column
 * 2 of row 1. Text, geometry and selection are read from the live grid at each query.
 */
#include "CharMapAccessible.h"

#include "CharMap.h"
#include "GridCellAccessible.h"

namespace fontctl {

namespace {

// Must equal the length of m_cells, 225, since child() checks against this bound before indexing
// that array.
constexpr int kCells = TCharMap::ColumnCount * TCharMap::RowCount;

// What the grid says of its cells: column + 25 × row.
struct Cells {
    static bool Valid(const TCharMap&, int) { return true; }
    static QString Name(const TCharMap&, int index)
    {
        return TCharMap::CellName(index % TCharMap::ColumnCount, index / TCharMap::ColumnCount);
    }
    static QString Description(const TCharMap& grid, int index)
    {
        return grid.CellToolTip(index % TCharMap::ColumnCount, index / TCharMap::ColumnCount);
    }
    static QRect Rect(const TCharMap& grid, int index)
    {
        const QRect cell = grid.CellRect(index % TCharMap::ColumnCount, index / TCharMap::ColumnCount);
        return QRect(grid.mapToGlobal(cell.topLeft()), cell.size());
    }
    // Cell 0 holds code 32, so code 65 is selected at index 33.
    static bool Selected(const TCharMap& grid, int index) { return grid.SelectedChar() - 32 == index; }
};

using CellAccessible = GridCellAccessible<TCharMap, Cells>;

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String(TCharMap::staticMetaObject.className()) && object->isWidgetType())
        return new CharMapAccessible(static_cast<TCharMap*>(object));
    return nullptr;
}

} // namespace

CharMapAccessible::CharMapAccessible(TCharMap* grid)
    : QAccessibleWidget(grid, QAccessible::List)
{
}

CharMapAccessible::~CharMapAccessible()
{
    for (QAccessible::Id id : m_cells)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

void CharMapAccessible::Install()
{
    // The static initialiser runs once, so repeated calls register the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void CharMapAccessible::SelectionMoved(TCharMap* grid, int cell)
{
    TellSelectionMoved(grid, cell);
}

TCharMap* CharMapAccessible::Grid() const
{
    return static_cast<TCharMap*>(widget());
}

int CharMapAccessible::childCount() const
{
    return kCells;
}

QAccessibleInterface* CharMapAccessible::child(int index) const
{
    if (index < 0 || index >= kCells)
        return nullptr;
    // A zero id marks a cell not asked for yet; the reference lets the new id land in the array.
    QAccessible::Id& id = m_cells[static_cast<size_t>(index)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new CellAccessible(Grid(), index));
    return QAccessible::accessibleInterface(id);
}

int CharMapAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // The parent test must precede the downcast, which is valid only for a CellAccessible.
    if (!child || child->parent() != this)
        return -1;
    return static_cast<const CellAccessible*>(child)->Index();
}

QAccessibleInterface* CharMapAccessible::childAt(int x, int y) const
{
    // Qt passes screen coordinates, while CellAt expects the grid's own.
    const QPoint local = Grid()->mapFromGlobal(QPoint(x, y));
    const QPoint cell = Grid()->CellAt(local.x(), local.y());
    return cell.x() < 0 ? nullptr : child(cell.y() * TCharMap::ColumnCount + cell.x());
}

QAccessibleInterface* CharMapAccessible::focusChild() const
{
    return Grid()->hasFocus() ? child(Grid()->SelectedChar() - 32) : nullptr;
}

} // namespace fontctl
