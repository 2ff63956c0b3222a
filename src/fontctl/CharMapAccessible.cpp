#include "CharMapAccessible.h"

#include "CharMap.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace fontctl {

namespace {

constexpr int kCells = TCharMap::ColumnCount * TCharMap::RowCount;

class CellAccessible : public QAccessibleInterface {
public:
    CellAccessible(TCharMap* grid, int index)
        : m_grid(grid)
        , m_index(index)
    {
    }

    int Index() const { return m_index; }

    bool isValid() const override { return !m_grid.isNull(); }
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
        if (!m_grid)
            return {};
        const int column = m_index % TCharMap::ColumnCount, row = m_index / TCharMap::ColumnCount;
        if (t == QAccessible::Name)
            return TCharMap::CellName(column, row);
        if (t == QAccessible::Description)
            return m_grid->CellToolTip(column, row);
        return {};
    }

    QRect rect() const override
    {
        if (!m_grid)
            return {};
        const QRect cell = m_grid->CellRect(m_index % TCharMap::ColumnCount, m_index / TCharMap::ColumnCount);
        return QRect(m_grid->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        if (m_grid && m_grid->SelectedChar() - 32 == m_index) {
            s.selected = true;
            s.focused = m_grid->hasFocus();
        }
        return s;
    }

private:
    QPointer<TCharMap> m_grid;
    int m_index;
};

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
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void CharMapAccessible::SelectionMoved(TCharMap* grid, int cell)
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
    QAccessible::Id& id = m_cells[static_cast<size_t>(index)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new CellAccessible(Grid(), index));
    return QAccessible::accessibleInterface(id);
}

int CharMapAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || child->parent() != this)
        return -1;
    return static_cast<const CellAccessible*>(child)->Index();
}

QAccessibleInterface* CharMapAccessible::childAt(int x, int y) const
{
    const QPoint local = Grid()->mapFromGlobal(QPoint(x, y));
    const QPoint cell = Grid()->CellAt(local.x(), local.y());
    return cell.x() < 0 ? nullptr : child(cell.y() * TCharMap::ColumnCount + cell.x());
}

QAccessibleInterface* CharMapAccessible::focusChild() const
{
    return Grid()->hasFocus() ? child(Grid()->SelectedChar() - 32) : nullptr;
}

} // namespace fontctl
