#pragma once

#include <QString>
#include <QStringList>

namespace skinui {

// The entries of a list control that ListDir appends to: a list box's or a
// combo box's items, or any other list of names.
class TStrings {
public:
    virtual ~TStrings() = default;
    virtual void Add(const QString& name) = 0;
};

// The items of a widget with addItem(QString) (a combo box, a list widget).
template <class Widget>
class TItemsOf : public TStrings {
public:
    explicit TItemsOf(Widget* widget) : m_widget(widget) {}
    void Add(const QString& name) override { m_widget->addItem(name); }

private:
    Widget* m_widget;
};

// Appends the names of the folders below `path`, at every depth and depth
// first, to `list`; with a mask other than "*.*" also the matching files.
// The process's current folder is the walk's cursor: it ends at the parent
// of `path`, or stays where it was when `path` cannot be entered. Shows no
// box and processes no events: it returns a warning, "Error occurred by
// trying to change directory", for each folder that could not be entered,
// in the order met, for the window to show (ShowWarnings).
[[nodiscard]] QStringList ListDir(const QString& path, TStrings& list, const QString& mask);

// Shows each warning in a warning box, one after the other.
void ShowWarnings(const QStringList& warnings);

} // namespace skinui
