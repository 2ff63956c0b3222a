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

// The skins' two homes: the bundled folder beside the program and the
// per-user folder $XDG_DATA_HOME/Glyphora/Skins/, each with a trailing "/".
QString BundledSkinsFolder();
QString UserSkinsFolder();

// The folder of the skin of that name: the user's when the per-user folder
// holds a real folder (no link) of that name, else the bundled one. The
// name stays plain, so the stored Skin value is the same for both homes.
QString SkinFolderOf(const QString& name);

// The skins of both homes, each walked as ListDir walks: first the user's,
// then the bundled ones whose name no user skin takes. A per-user folder
// that does not exist is no warning; a missing bundled folder is, as before.
[[nodiscard]] QStringList ListSkins(TStrings& list);

// Shows each warning in a warning box, one after the other.
void ShowWarnings(const QStringList& warnings);

} // namespace skinui
