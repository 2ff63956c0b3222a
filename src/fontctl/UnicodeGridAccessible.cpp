#include "UnicodeGridAccessible.h"

#include "UnicodeGrid.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace fontctl {

namespace {

class CellAccessible : public QAccessibleInterface {
public:
    CellAccessible(TUnicodeGrid* grid, int index)
        : m_grid(grid)
        , m_index(index)
    {
    }

    int Index() const { return m_index; }

    bool isValid() const override { return !m_grid.isNull() && m_index < m_grid->CellCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_grid); }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_grid->CellName(m_index);
        if (t == QAccessible::Description)
            return m_grid->CellToolTip(m_index);
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = m_grid->CellRect(m_index);
        return QRect(m_grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        if (isValid()) {
            const QRect cell = m_grid->CellRect(m_index);
            s.invisible = !m_grid->viewport()->rect().intersects(cell);
            if (m_grid->SelectedCell() == m_index) {
                s.selected = true;
                s.focused = m_grid->hasFocus();
            }
        }
        return s;
    }

private:
    QPointer<TUnicodeGrid> m_grid;
    int m_index;
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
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
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void UnicodeGridAccessible::SelectionMoved(TUnicodeGrid* grid, int cell)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent selection(grid, QAccessible::Selection);
    selection.setChild(cell);
    QAccessible::updateAccessibility(&selection);
    if (grid->hasFocus()) {
        QAccessibleEvent focus(grid, QAccessible::Focus);
        focus.setChild(cell);
        QAccessible::updateAccessibility(&focus);
    }
}

void UnicodeGridAccessible::CellsChanged(TUnicodeGrid* grid)
{
    if (!QAccessible::isActive())
        return;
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
    QAccessible::Id& id = m_cells[index];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new CellAccessible(Grid(), index));
    return QAccessible::accessibleInterface(id);
}

int UnicodeGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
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
    return Grid()->hasFocus() && Grid()->CellCount() > 0 ? child(Grid()->SelectedCell()) : nullptr;
}

} // namespace fontctl
