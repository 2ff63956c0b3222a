#pragma once

#include <QListView>
#include <QStringList>
#include <functional>

namespace fontctl {

class FontFilterField;
class FontListModel;

// A list box of the installed font families, sorted, each entry optionally
// drawn in its own face, with a two-T glyph before every TrueType family.
// An entry's tool tip names the family's files, formats and styles. Fonts
// installed or removed while the list is shown appear in it by themselves.
//
// Typing a letter opens a filter field over the list's bottom edge: the list
// then shows only the families whose names hold every typed word, and the
// characters a family must have can narrow it further. The entries, indexes
// and the selection below are those of the shown list; the family chosen
// last stays chosen while it is hidden and is selected again when shown.
class TFontListBox : public QListView {
    Q_OBJECT

public:
    explicit TFontListBox(QWidget* owner = nullptr);
    ~TFontListBox() override;

    // The entries and the selection, as a list box offers them. Item throws
    // platform::Exception for an index out of range; SetItemIndex with one
    // selects nothing. Setting the selection from code fires no OnClick.
    int Count() const;
    QString Item(int index) const;
    QStringList Items() const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    // Index of the first entry equal to `name` without regard to case, or -1.
    int IndexOfName(const QString& name) const;
    // Every family the list holds, shown or not, and the translation between
    // a shown index and a position in AllItems() (-1 when not shown).
    QStringList AllItems() const;
    int SourceIndex(int index) const;
    int ShownIndex(int source) const;

    // The filter field: OpenFilter shows it (with `typed` added to its text)
    // and gives it the keyboard; CloseFilter, Escape or emptying it shows the
    // whole list again with the chosen family selected and in view.
    void OpenFilter(const QString& typed = {});
    void CloseFilter();
    bool FilterOpen() const;
    FontFilterField* FilterField() const { return m_filterField; }
    // The field's place in the list; an empty rectangle puts it across the
    // bottom edge.
    void SetFilterGeometry(const QRect& rect);
    // Shows only the families that have every character of `text`.
    void SetRequiredCharacters(bool on, const QString& text);
    // Every entry shows its name small in the list's face and then the first
    // line of `text` in its own face; an empty text shows names only.
    void SetSampleText(const QString& text);
    QString SampleText() const;
    int ItemHeight() const;

    // Only TrueType families. Component API: the program only ever turns it
    // off.
    bool TTonly() const { return FTTonly; }
    void SetTTonly(bool value);
    bool UseItemFont() const { return FUseItemFont; }
    void SetUseItemFont(bool value);
    // A click gives every form the chosen font. Component API: the program
    // only ever turns it off.
    bool UpdateAllForms() const { return FUpdateAllForms; }
    void SetUpdateAllForms(bool value) { FUpdateAllForms = value; }

    // The list font's size in points; a change refills the list (font-changed
    // notification), a size below 1 is ignored. The font name is set with
    // platform::SetFontName. The items are drawn in the palette's Base and
    // Text colours, a selected one in the system highlight colours.
    int FontSize() const;
    void SetFontSize(int points);

    // Window (re)creation: refills the list, without the TrueType filter.
    void RecreateWnd();

    // Fired when the user changes the selection (mouse or keyboard) and on a
    // click on an entry; never by SetItemIndex.
    std::function<void(QObject* sender)> OnClick;
    // Fired first for every key pressed in the list; a handler that sets
    // `key` to 0 takes the key, and the list does nothing with it.
    std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    // Fired after the list was refilled because fonts were installed or
    // removed; the family selected before is selected again when it is
    // still listed. Fires no OnClick.
    std::function<void(QObject* sender)> OnFontsChanged;

    // Refills the list as when fonts were installed or removed.
    void FontsChanged();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void CreateWnd();
    void FontChanged();
    void Click();
    void FillFontList();
    bool IsTrueTypeItem(int index) const;
    void WatchFonts();
    // Runs a base input handler; true when it changed the current entry or
    // the selection.
    bool RunUserInput(const std::function<void()>& baseHandler);
    // After the shown entries changed: the chosen family selected again when
    // shown, the count, the field's place.
    void Narrowed();
    void ShowCount();
    void SelectChosen(bool scroll);
    void PlaceFilter();
    void LeaveFilter();

    bool FTTonly = false;
    bool FUseItemFont = false;
    bool FUpdateAllForms = false;

    FontListModel* m_model = nullptr;
    bool m_watching = false; // connected to the font folder watcher
    int m_itemHeight = 0;
    int m_userInput = 0; // > 0 while a key or mouse event is being handled
    bool m_inputChanged = false; // the selection moved during that event
    FontFilterField* m_filterField = nullptr;
    QRect m_filterRect; // the skin's place for the field; empty: the bottom edge
    QString m_chosen;   // the family selected last, kept while it is hidden
};

} // namespace fontctl
