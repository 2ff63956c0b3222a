#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace fontctl {

// One cell of a character grid as assistive technology sees it: a list item
// named and described by the grid and placed on its cell. `Cells` tells what
// the grid says of cell `index`: static Valid, Name, Description, Rect (on
// the screen) and Selected, each taking the grid and the index.
template <class Grid, class Cells>
class GridCellAccessible : public QAccessibleInterface {
public:
    GridCellAccessible(Grid* grid, int index)
        : m_grid(grid)
        , m_index(index)
    {
    }

    int Index() const { return m_index; }

    bool isValid() const override { return !m_grid.isNull() && Cells::Valid(*m_grid, m_index); }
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
            return Cells::Name(*m_grid, m_index);
        if (t == QAccessible::Description)
            return Cells::Description(*m_grid, m_index);
        return {};
    }

    QRect rect() const override { return isValid() ? Cells::Rect(*m_grid, m_index) : QRect(); }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        if (isValid() && Cells::Selected(*m_grid, m_index)) {
            s.selected = true;
            s.focused = m_grid->hasFocus();
        }
        return s;
    }

private:
    QPointer<Grid> m_grid;
    int m_index;
};

// Tells assistive technology that the selection of `grid` moved to `cell`,
// and that the focus went with it when the grid has the focus.
inline void TellSelectionMoved(QWidget* grid, int cell)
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

} // namespace fontctl
