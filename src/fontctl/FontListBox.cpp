#include "FontListBox.h"

#include "FontItemDelegate.h"

#include <platform/Application.h>
#include <platform/Colors.h>
#include <platform/Exception.h>
#include <platform/Fonts.h>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringListModel>

#include <cmath>

namespace fontctl {

using platform::Fonts;

TFontListBox::TFontListBox(QWidget* owner)
    : QListView(owner)
    , m_model(new QStringListModel(this))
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
    FGlyph = QImage(12, 12, QImage::Format_RGB32);
    CreateWnd();
}

TFontListBox::~TFontListBox() = default;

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
    return m_model->stringList();
}

int TFontListBox::ItemIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void TFontListBox::SetItemIndex(int index)
{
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
    const QStringList& entries = m_model->stringList();
    for (int i = 0; i < entries.size(); ++i)
        if (QString::compare(entries[i], name, Qt::CaseInsensitive) == 0)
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
    m_model->setStringList({});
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
    m_model->setStringList(entries);
    // 3. Select entry 0.
    SetItemIndex(0);
}

bool TFontListBox::IsTrueTypeItem(int index) const
{
    return Fonts::IsTrueType(m_model->index(index).data(Qt::DisplayRole).toString());
}

void TFontListBox::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::FontChange) {
        QListView::changeEvent(event);
        return;
    }
    // The font changed: items twice the new point size high, then the
    // re-creation refills the list, and a repaint.
    m_itemHeight = 2 * FontSize();
    RecreateWnd();
    viewport()->update();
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
    if (m_userInput > 0)
        m_inputChanged = true;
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

void TFontListBox::PrepareGlyph(const QColor& background)
{
    FGlyph.fill(background);
    DrawLetterT(0, 0, platform::toQColor(platform::clGray));
    DrawLetterT(4, 3, platform::toQColor(platform::clBlack));
}

void TFontListBox::DrawLetterT(int x, int y, const QColor& color)
{
    const QRgb rgb = color.rgb();
    const auto line = [&](int x0, int y0, int x1, int y1) {
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px)
                FGlyph.setPixel(px, py, rgb);
    };
    line(x, y, x + 7, y);             // bar
    line(x, y, x, y + 2);             // left serif
    line(x + 7, y, x + 7, y + 2);     // right serif
    line(x + 3, y, x + 4, y + 7);     // stem, two pixels wide
    line(x + 1, y + 8, x + 5, y + 8); // foot
}

} // namespace fontctl
