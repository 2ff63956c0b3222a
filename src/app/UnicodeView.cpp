/*
 * Lets the user browse a font's characters by Unicode block or search for them, and hands them out
 * by copying or dragging. The block list and the search field feed the same grid: ShowBlock fills
 * it with one block, SearchChange with the results. GridChange then names the selected character,
 * and GridClick shows the clicked one large. m_shown remembers which block the grid holds, so that
 * FillBlocks can rebuild the list without disturbing the grid. HandedOut keeps m_recent, which
 * stands behind the "Recent" item.
 */
#include "UnicodeView.h"

#include "MapPanel.h"

#include <fontctl/CharacterForms.h>
#include <fontctl/CharacterSearch.h>
#include <fontctl/UnicodeGrid.h>
#include <platform/core/Application.h>
#include <platform/fonts/CharacterName.h>
#include <platform/graphics/Colors.h>
#include <platform/fonts/Fonts.h>
#include <platform/fonts/UnicodeBlocks.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <algorithm>

namespace {

// The list's item data of the "Recent" block; the others hold their index
// in platform::UnicodeBlocks::All().
constexpr int kRecentItem = -1;

} // namespace

// The parts are children of this view and go with it. FillBlocks comes last, because it reads the
// search field, the check box and the grid's font and, through GridChange, writes the name label.
TUnicodeView::TUnicodeView(QWidget* owner)
    : QWidget(owner)
{
    setObjectName(QStringLiteral("UnicodeView"));
    setGeometry(0, 0, ViewWidth, ViewHeight);

    Search = new QLineEdit(this);
    Search->setObjectName(QStringLiteral("Search"));
    Search->setGeometry(8, 8, 220, 22);
    Search->setPlaceholderText(QStringLiteral("Name, code or character"));
    Search->setAccessibleName(QStringLiteral("Search"));
    Search->setClearButtonEnabled(true);
    connect(Search, &QLineEdit::textChanged, this, platform::Application::Guarded([this] { SearchChange(); }));

    HideLacking = new QCheckBox(QStringLiteral("Hide blocks the font lacks"), this);
    HideLacking->setObjectName(QStringLiteral("HideLacking"));
    HideLacking->setGeometry(8, 34, 220, 20);
    connect(HideLacking, &QCheckBox::toggled, this, platform::Application::Guarded([this] { HideLackingClick(); }));

    Blocks = new QListWidget(this);
    Blocks->setObjectName(QStringLiteral("Blocks"));
    Blocks->setGeometry(8, 58, 220, ViewHeight - 66);
    Blocks->setAccessibleName(QStringLiteral("Blocks"));
    Blocks->setUniformItemSizes(true);
    Blocks->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Blocks->setTextElideMode(Qt::ElideMiddle);
    connect(Blocks, &QListWidget::currentRowChanged, this, platform::Application::Guarded([this] { BlocksChange(); }));

    Grid = new fontctl::TUnicodeGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    SetLayoutFont(Grid, QStringLiteral("MS Sans Serif"), 10);
    Grid->SetColor(platform::clWhite);
    // Wide enough for all columns beside the vertical scroll bar, so that the bar covers none of
    // them.
    const int gridWidth = fontctl::TUnicodeGrid::ColumnCount * Grid->CellSize().width() + 1
                          + Grid->verticalScrollBar()->sizeHint().width();
    // With a ViewHeight of 480 the grid ends at 444 and the name label runs from 450 to 472, level
    // with the bottom of the block list.
    Grid->setGeometry(236, 8, gridWidth, ViewHeight - 44);
    Grid->OnClick = platform::Application::Guarded([this] { GridClick(); });
    Grid->OnCharChange = platform::Application::Guarded([this] { GridChange(); });
    // A drag carries its character along, so it is recorded as handed out whatever is selected by
    // then.
    Grid->OnDragOut = [this](char32_t code) { platform::Application::Guard([this, code] { HandedOut(code); }); };

    CharName = new QLabel(this);
    CharName->setObjectName(QStringLiteral("CharName"));
    CharName->setGeometry(236, ViewHeight - 30, gridWidth, 22);
    CharName->setTextFormat(Qt::PlainText);
    CharName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    CharName->setIndent(4);
    CharName->setAutoFillBackground(true);
    QPalette face = CharName->palette();
    face.setColor(QPalette::Window, platform::toQColor(platform::clBtnFace));
    CharName->setPalette(face);

    const int right = ViewWidth - 8 - 97;
    LargeChar = NewMapPanel(this, QStringLiteral("LargeChar"), {right, 8, 97, 106}, QString(), 48);
    CodeDisplay = NewMapPanel(this, QStringLiteral("CodeDisplay"), {right, 119, 97, 30}, QString(), 16);
    LargeChar->setAccessibleName(QStringLiteral("Large character"));
    CodeDisplay->setAccessibleName(QStringLiteral("Code point"));

    AddCopyAction(QStringLiteral("Copy character"), fontctl::CharacterText, true);
    AddCopyAction(QStringLiteral("Copy code point"), fontctl::CodePointText, false);
    AddCopyAction(QStringLiteral("Copy HTML entity"), fontctl::HtmlEntityText, false);
    AddCopyAction(QStringLiteral("Copy escape"), fontctl::EscapeText, false);
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);

    FillBlocks();
}

// An item of the grid's context menu that puts the selected character on
// the clipboard in one form; the first also answers Ctrl+C.
void TUnicodeView::AddCopyAction(const QString& caption, QString (*form)(char32_t), bool shortcut)
{
    auto* copy = new QAction(caption, Grid);
    if (shortcut) {
        copy->setShortcut(QKeySequence::Copy);
        // Ctrl+C copies the character only while the grid or a child of it has the focus; the
        // search field keeps its own Ctrl+C.
        copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(copy, &QAction::triggered, Grid, platform::Application::Guarded([this, form] {
        if (Grid->SelectedCell() < 0)
            return;
        // Read once before HandedOut, which may refill the grid when "Recent" is showing.
        const char32_t code = Grid->SelectedCode();
        QGuiApplication::clipboard()->setText(form(code));
        HandedOut(code);
    }));
    Grid->addAction(copy);
}

// The grid's font must change before FillBlocks, which takes the name of the font to count from
// the grid.
void TUnicodeView::SetFontName(const QString& name)
{
    platform::SetFontName(Grid, name);
    platform::SetFontName(LargeChar, name);
    FillBlocks();
}

// Expects the latest character first, so that cutting to RecentCount drops the oldest.
void TUnicodeView::SetRecent(std::vector<char32_t> recent)
{
    if (recent.size() > RecentCount)
        recent.resize(RecentCount);
    m_recent = std::move(recent);
    FillBlocks();
}

// The latest first, each once, at most RecentCount.
void TUnicodeView::HandedOut(char32_t code)
{
    // Removing the code first keeps it from appearing twice: with A, B, C stored, handing out B
    // gives B, A, C.
    std::erase(m_recent, code);
    m_recent.insert(m_recent.begin(), code);
    if (m_recent.size() > RecentCount)
        m_recent.resize(RecentCount);
    // The list's "Recent" item shows the new count; the grid stays as it is
    // unless it shows "Recent".
    const bool showingRecent = Blocks->currentItem() && Blocks->currentItem()->data(Qt::UserRole).toInt() == kRecentItem;
    // A rebuild is needed when "Recent" is not listed yet or when the grid shows it and its order
    // has changed. Otherwise a new caption is enough.
    if (Blocks->count() == 0 || Blocks->item(0)->data(Qt::UserRole).toInt() != kRecentItem || showingRecent)
        FillBlocks();
    else
        Blocks->item(0)->setText(QStringLiteral("Recent %1").arg(m_recent.size()));
}

// The blocks with the font's counts ("Georgian 83/88"), "Recent" first when
// anything was handed out; the chosen block stays chosen while it is listed.
void TUnicodeView::FillBlocks()
{
    const auto& blocks = platform::UnicodeBlocks::All();
    m_counts = platform::UnicodeBlocks::Counts(platform::Fonts::Coverage(platform::FontName(Grid)));
    // The choice is remembered by item data and not by row, since rows shift when "Recent" appears
    // or blocks are hidden. Before the first fill it is 0, the first block.
    const QVariant chosen = Blocks->currentItem() ? Blocks->currentItem()->data(Qt::UserRole) : QVariant(0);
    // Clearing and refilling would otherwise fire currentRowChanged, and BlocksChange would wipe
    // the search text and reload the grid.
    const QSignalBlocker blocker(Blocks);
    Blocks->clear();
    if (!m_recent.empty()) {
        auto* item = new QListWidgetItem(QStringLiteral("Recent %1").arg(m_recent.size()), Blocks);
        item->setData(Qt::UserRole, kRecentItem);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Only the row is skipped. i remains the index into both blocks and m_counts, and it is
        // what the item stores.
        if (HideLacking->isChecked() && m_counts[i] == 0)
            continue;
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 %2/%3").arg(blocks[i].name).arg(m_counts[i]).arg(blocks[i].characters.size()), Blocks);
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    // The block chosen before, else the first block.
    int row = -1;
    for (int r = 0; r < Blocks->count() && row < 0; ++r)
        if (Blocks->item(r)->data(Qt::UserRole) == chosen)
            row = r;
    // Reached when the chosen block is no longer listed. "Recent" is passed over; if nothing else
    // is listed, row stays -1 and no item is current.
    for (int r = 0; r < Blocks->count() && row < 0; ++r)
        if (Blocks->item(r)->data(Qt::UserRole).toInt() != kRecentItem)
            row = r;
    Blocks->setCurrentRow(row);
    // A block already shown keeps its selection; "Recent" shows its new order.
    const QVariant shown = row >= 0 ? Blocks->item(row)->data(Qt::UserRole) : QVariant();
    // Search results stay in place while there is search text. After a font change the same block
    // is still shown, so the grid is left alone; on the first fill m_shown is empty, so the block
    // is loaded.
    if (Search->text().trimmed().isEmpty() && (shown != m_shown || shown == QVariant(kRecentItem)))
        ShowBlock(row);
}

// A row of -1 leaves one empty section and an empty m_shown. The section gets no title, unlike
// those of a search.
void TUnicodeView::ShowBlock(int row)
{
    std::vector<fontctl::TUnicodeGrid::Section> sections(1);
    m_shown = {};
    if (QListWidgetItem* item = row >= 0 ? Blocks->item(row) : nullptr) {
        m_shown = item->data(Qt::UserRole);
        const int block = item->data(Qt::UserRole).toInt();
        // kRecentItem is negative, so it must be told apart before the value is used as an index.
        sections[0].codes = block == kRecentItem ? m_recent : platform::UnicodeBlocks::All()[size_t(block)].characters;
    }
    Grid->SetSections(std::move(sections));
    // Brings the name label in line with the new contents.
    GridChange();
}

// Choosing a block ends a search. The field is cleared with its signals blocked, since
// SearchChange would otherwise load the block a second time.
void TUnicodeView::BlocksChange()
{
    if (!Search->text().trimmed().isEmpty()) {
        const QSignalBlocker blocker(Search);
        Search->clear();
    }
    ShowBlock(Blocks->currentRow());
}

// The results in code order, under the name of the block of each.
void TUnicodeView::SearchChange()
{
    // Results are no block, so the next FillBlocks without search text loads its block again. With
    // the field empty, ShowBlock sets the value anew.
    m_shown = {};
    if (Search->text().trimmed().isEmpty()) {
        ShowBlock(Blocks->currentRow());
        return;
    }
    const auto& blocks = platform::UnicodeBlocks::All();
    std::vector<fontctl::TUnicodeGrid::Section> sections;
    int current = -2;
    for (char32_t code : fontctl::FindCharacters(Search->text())) {
        const int block = platform::UnicodeBlocks::IndexOf(code);
        // A new section starts wherever the block index changes: U+0041, U+0042 and U+0391 give
        // two sections, as the last lies in a Greek block. This relies on the codes arriving in
        // order; unordered ones would repeat a block's title.
        if (sections.empty() || block != current) {
            current = block;
            sections.push_back({block >= 0 ? blocks[size_t(block)].name : QStringLiteral("No block"), {}});
        }
        sections.back().codes.push_back(code);
    }
    Grid->SetSections(std::move(sections));
    GridChange();
}

void TUnicodeView::HideLackingClick()
{
    FillBlocks();
}

// The selected character's code point and name under the grid.
void TUnicodeView::GridChange()
{
    // Nothing is selected, so the label must not keep the name of an earlier character.
    if (Grid->SelectedCell() < 0) {
        CharName->clear();
        return;
    }
    const char32_t code = Grid->SelectedCode();
    const QString name = platform::CharacterName(code);
    // The euro sign reads "U+20AC EURO SIGN"; a character without a name shows its code point
    // alone.
    CharName->setText(fontctl::CodePointText(code) + (name.isEmpty() ? QString() : u' ' + name));
}

// Only a click changes the two large displays. A selection that moves without one changes just the
// label under the grid, so the two can name different characters.
void TUnicodeView::GridClick()
{
    if (Grid->SelectedCell() < 0)
        return;
    // 1. The character clicked, large, in the chosen font.
    const char32_t code = Grid->SelectedCode();
    LargeChar->setText(fontctl::CharacterText(code));
    // 2. Its code point.
    CodeDisplay->setText(fontctl::CodePointText(code));
}
