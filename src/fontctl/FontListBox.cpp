#include "FontListBox.h"

#include "FontFilterField.h"
#include "FontItemDelegate.h"
#include "FontListModel.h"

#include <platform/core/Application.h>
#include <platform/graphics/Colors.h>
#include <platform/core/Exception.h>
#include <platform/fonts/FontFolderWatcher.h>
#include <platform/fonts/Fonts.h>

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

namespace fontctl {

using platform::Fonts;

TFontListBox::TFontListBox(QWidget* owner)
    : QListView(owner)
    , m_model(new FontListModel(this))
{
    // A single-selection list of entries of one fixed height, drawn by the
    // delegate. The entries arrive sorted from the installed-font list.
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new FontItemDelegate(this));
    m_itemHeight = 2 * FontSize();
    CreateWnd();

    // The filter field, hidden until a letter is typed. It lies over the
    // list as the list's sibling, so that screen readers find it beside the
    // list rather than inside its rows.
    m_filterField = new FontFilterField(owner ? owner : this);
    m_filterField->hide();
    m_filterField->setPalette(palette());
    m_filterField->OnLeave = [this] { LeaveFilter(); };
    m_filterField->OnClose = [this] { CloseFilter(); };
    connect(m_filterField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) {
            CloseFilter();
            return;
        }
        m_model->SetFilter(FamilyFilter(text));
        Narrowed();
    });
}

TFontListBox::~TFontListBox()
{
    // The field may belong to the list's parent; it goes with the list.
    delete m_filterField;
}

int TFontListBox::Count() const
{
    return m_model->rowCount();
}

QString TFontListBox::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw platform::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_model->index(index).data(Qt::DisplayRole).toString();
}

QStringList TFontListBox::Items() const
{
    return m_model->Shown();
}

QStringList TFontListBox::AllItems() const
{
    return m_model->Families();
}

int TFontListBox::SourceIndex(int index) const
{
    return m_model->SourceRow(index);
}

int TFontListBox::ShownIndex(int source) const
{
    return m_model->ShownRow(source);
}

int TFontListBox::ItemIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void TFontListBox::SetItemIndex(int index)
{
    m_chosen = index >= 0 && index < Count() ? Item(index) : QString();
    if (index >= 0 && index < Count()) {
        selectionModel()->setCurrentIndex(m_model->index(index),
                                          QItemSelectionModel::ClearAndSelect);
        return;
    }
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

int TFontListBox::IndexOfName(const QString& name) const
{
    const QStringList& entries = m_model->Families();
    for (int i = 0; i < Count(); ++i)
        if (QString::compare(entries[SourceIndex(i)], name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TFontListBox::ItemHeight() const
{
    return m_itemHeight;
}

void TFontListBox::SetTTonly(bool value)
{
    // 1. Store.
    FTTonly = value;
    // 2. Refill; this selects entry 0.
    m_model->SetFamilies({});
    FillFontList();
    // 3. Keep only the TrueType families.
    if (value) {
        int index = 0;
        while (index != Count()) {
            if (IsTrueTypeItem(index))
                ++index;
            else
                m_model->removeRow(index);
        }
        // As in a list box, deleting the selected entry leaves none selected.
        if (!selectionModel()->hasSelection())
            SetItemIndex(-1);
    }
}

void TFontListBox::SetUseItemFont(bool value)
{
    FUseItemFont = value;
    SetTTonly(FTTonly);
}

int TFontListBox::FontSize() const
{
    const QFont f = font();
    if (f.pointSize() > 0)
        return f.pointSize();
    return static_cast<int>(std::lround(-platform::FontHeight(f) * 72.0 / Fonts::PixelsPerInch()));
}

void TFontListBox::SetFontSize(int points)
{
    // A size below one point names no font: the list keeps its size.
    if (points < 1)
        return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

void TFontListBox::RecreateWnd()
{
    CreateWnd();
}

void TFontListBox::CreateWnd()
{
    // The Qt widget keeps its window; re-creation is the refill, without the
    // TrueType filter whatever TTonly holds.
    FillFontList();
}

void TFontListBox::FillFontList()
{
    // 1. The installed families, sorted.
    QStringList entries = Fonts::InstalledFamilies();
    // 2. Remove every "Default" (the pseudo entry and a family of that name).
    int index = 0;
    while (index != entries.size()) {
        if (entries[index] == u"Default")
            entries.removeAt(index);
        else
            ++index;
    }
    m_model->SetFamilies(entries);
    ShowCount();
    // 3. Select entry 0.
    SetItemIndex(0);
}

bool TFontListBox::IsTrueTypeItem(int index) const
{
    return m_model->index(index).data(FontListModel::TrueTypeRole).toBool();
}

void TFontListBox::changeEvent(QEvent* event)
{
    // The widget's own handling comes first: it asks the layout that holds
    // the list to take its new size hint.
    QListView::changeEvent(event);
    // The filter field, the list's sibling, wears the list's colours.
    if (event->type() == QEvent::PaletteChange && m_filterField)
        m_filterField->setPalette(palette());
    if (event->type() != QEvent::FontChange)
        return;
    // The font changed: items twice the new point size high, then the
    // re-creation refills the list, and a repaint. The family selected
    // before is selected again by name (none when none was), so that the
    // highlight keeps naming the family the program shows.
    m_itemHeight = 2 * FontSize();
    const QString chosen = m_chosen;
    RecreateWnd();
    m_chosen = chosen;
    SelectChosen(true);
    viewport()->update();
}

void TFontListBox::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    // The font folders are watched from the first paint on, so that start-up
    // does not wait for it.
    if (!m_watching) {
        m_watching = true;
        QTimer::singleShot(0, this, &TFontListBox::WatchFonts);
    }
}

void TFontListBox::WatchFonts()
{
    connect(platform::FontFolderWatcher::Instance(), &platform::FontFolderWatcher::Changed, this,
            platform::Application::Guarded([this] { FontsChanged(); }));
}

void TFontListBox::FontsChanged()
{
    // Refill by the list's own rules, then choose the family chosen before
    // again while it is still listed.
    const QString chosen = m_chosen;
    SetTTonly(FTTonly);
    const int source = chosen.isEmpty() ? -1 : static_cast<int>(m_model->Families().indexOf(chosen));
    if (source >= 0) {
        m_chosen = chosen;
        SelectChosen(true);
    }
    Narrowed();
    if (OnFontsChanged)
        OnFontsChanged(this);
}

void TFontListBox::Click()
{
    // 5. OnClick first, then the forms take the selected family.
    if (OnClick)
        OnClick(this);
    if (ItemIndex() != -1 && FUpdateAllForms) {
        // Read once: a form's font change may reach this list and refill it.
        const QString name = Item(ItemIndex());
        for (QWidget* form : platform::Application::Forms())
            platform::SetFontName(form, name);
    }
}

bool TFontListBox::RunUserInput(const std::function<void()>& baseHandler)
{
    const bool outerChanged = m_inputChanged;
    m_inputChanged = false;
    ++m_userInput;
    baseHandler();
    --m_userInput;
    const bool changed = m_inputChanged;
    m_inputChanged = outerChanged;
    return changed;
}

void TFontListBox::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown) {
        int key = event->key();
        platform::Application::Guard([&] { OnKeyDown(this, key, event->modifiers()); });
        if (key == 0)
            return;
    }
    // Typed text goes to the filter; Escape closes it.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString text = event->text();
    if (!command && !text.isEmpty() && text.front().isPrint() && (FilterOpen() || !text.front().isSpace())) {
        OpenFilter(text);
        return;
    }
    if (FilterOpen() && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Backspace)) {
        if (event->key() == Qt::Key_Escape) {
            CloseFilter();
        } else {
            m_filterField->setFocus();
            m_filterField->backspace();
        }
        return;
    }
    // With nothing selected, an arrow key selects the first entry: Qt would
    // start from the unselected row it made current on focus-in.
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (arrow && ItemIndex() == -1)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    const bool changed = RunUserInput([&] {
        QListView::keyPressEvent(event);
        // A key that lands on that unselected current row selects it.
        if (ItemIndex() == -1 && currentIndex().isValid() && event->isAccepted())
            SetItemIndex(currentIndex().row());
    });
    if (changed)
        platform::Application::Guard([this] { Click(); });
}

void TFontListBox::mousePressEvent(QMouseEvent* event)
{
    // A press on an entry is a click even when that entry was selected.
    const bool onEntry = event->button() == Qt::LeftButton
                         && indexAt(event->position().toPoint()).isValid();
    if (RunUserInput([&] { QListView::mousePressEvent(event); }) || onEntry)
        platform::Application::Guard([this] { Click(); });
}

void TFontListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (RunUserInput([&] { QListView::mouseMoveEvent(event); }))
        platform::Application::Guard([this] { Click(); });
}

void TFontListBox::keyboardSearch(const QString&)
{
    // No type-ahead by prefix: typing filters.
}

void TFontListBox::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    PlaceFilter();
}

void TFontListBox::moveEvent(QMoveEvent* event)
{
    QListView::moveEvent(event);
    PlaceFilter();
}

bool TFontListBox::FilterOpen() const
{
    return m_filterField && !m_filterField->isHidden();
}

void TFontListBox::OpenFilter(const QString& typed)
{
    if (!FilterOpen()) {
        m_filterField->show();
        PlaceFilter();
        Narrowed();
    }
    m_filterField->setFocus(Qt::ShortcutFocusReason);
    if (!typed.isEmpty())
        m_filterField->insert(typed);
}

void TFontListBox::CloseFilter()
{
    const bool hadFocus = m_filterField->hasFocus();
    m_filterField->hide();
    {
        const QSignalBlocker quiet(m_filterField);
        m_filterField->clear();
    }
    m_model->SetFilter(FamilyFilter());
    PlaceFilter();
    Narrowed();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

void TFontListBox::LeaveFilter()
{
    setFocus(Qt::OtherFocusReason);
    // Into a list with nothing selected, the first shown family is chosen.
    if (ItemIndex() == -1 && Count() > 0) {
        SetItemIndex(0);
        platform::Application::Guard([this] { Click(); });
    }
}

void TFontListBox::SetFilterGeometry(const QRect& rect)
{
    m_filterRect = rect;
    PlaceFilter();
}

void TFontListBox::SetRequiredCharacters(bool on, const QString& text)
{
    if (!on && !m_model->RequiresCharacters())
        return;
    m_model->SetRequiredCharacters(on, text);
    Narrowed();
}

void TFontListBox::SetSampleText(const QString& text)
{
    m_model->SetSample(text);
    viewport()->update();
}

QString TFontListBox::SampleText() const
{
    return m_model->Sample();
}

void TFontListBox::PlaceFilter()
{
    if (!FilterOpen()) {
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    const int frame = frameWidth();
    QRect rect = m_filterRect;
    if (rect.isEmpty()) {
        const int height = m_filterField->sizeHint().height();
        rect = QRect(frame, this->height() - frame - height, width() - 2 * frame, height);
    }
    // In the list's coordinates, whichever widget holds the field.
    m_filterField->setGeometry(m_filterField->parentWidget() == this ? rect : rect.translated(pos()));
    m_filterField->raise();
    // The rows it covers can still be scrolled into view.
    const int covered = std::max(0, this->height() - frame - rect.top());
    if (rect.center().y() > this->height() / 2)
        setViewportMargins(0, 0, 0, std::min(covered, this->height() / 2));
    else
        setViewportMargins(0, std::clamp(rect.bottom() + 1 - frame, 0, this->height() / 2), 0, 0);
}

void TFontListBox::Narrowed()
{
    SelectChosen(true);
    ShowCount();
}

void TFontListBox::ShowCount()
{
    if (!m_filterField)
        return;
    const int total = static_cast<int>(m_model->Families().size());
    m_filterField->SetCount(Count(), total);
    // Screen readers hear how many families are shown.
    setAccessibleDescription(m_model->Narrowed() ? QStringLiteral("%1 of %2 fonts shown").arg(Count()).arg(total)
                                                 : QString());
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void TFontListBox::SelectChosen(bool scroll)
{
    const int source = m_chosen.isEmpty() ? -1 : static_cast<int>(m_model->Families().indexOf(m_chosen));
    const int row = m_model->ShownRow(source);
    const QString chosen = m_chosen;
    if (row >= 0) {
        SetItemIndex(row);
        if (scroll)
            scrollTo(currentIndex());
    } else {
        SetItemIndex(-1);
        scrollToTop();
    }
    m_chosen = chosen;
}

void TFontListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    // The click runs once the input handler has settled both the current
    // entry and the selection (a press moves the first before the second).
    if (m_userInput > 0)
        m_inputChanged = true;
}

void TFontListBox::selectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected)
{
    QListView::selectionChanged(selected, deselected);
    if (m_userInput > 0) {
        m_inputChanged = true;
        if (ItemIndex() >= 0)
            m_chosen = Item(ItemIndex());
    }
}

QItemSelectionModel::SelectionFlags TFontListBox::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const
{
    // As in a list box, the user cannot take the selection off an entry:
    // Qt deselects on Ctrl+click and Ctrl+Space, and on a click below the
    // last entry.
    const auto flags = QListView::selectionCommand(index, event);
    if (!index.isValid() || (flags & QItemSelectionModel::Deselect))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

} // namespace fontctl
