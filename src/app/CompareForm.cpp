/*
 * Builds the comparison window and keeps its controls, the drawn sample and the stored options in
 * step. The controls hold the state: SampleSheet() reads them into one TSampleSheet, and Changed()
 * gives that to the view and copies families, mode, size and styles into the options. Edits of the
 * controls, SetSample() and SetColors() end in Changed(). The constructor first makes the controls
 * and then fills them from the options, while m_restoring holds back Changed() and
 * StoreGeometry().
 */
#include "CompareForm.h"

#include "Options.h"
#include "SampleSheetExport.h"
#include "SampleSheetView.h"

#include <fontctl/FamilyFilter.h>
#include <fontctl/SVFontCombos.h>
#include <platform/core/Application.h>
#include <platform/fonts/Fonts.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

using platform::Application;

namespace {

// The mode box gets its items in this order and SampleSheet() uses the box's index to pick a row
// here, so both orders must stay the same. The stored string is the item's data, by which
// RestoreOptions() finds the mode again; a caption can change without touching saved settings.
const struct {
    TSampleSheet::Mode mode;
    const char* stored;
    const char* caption;
} kModes[] = {
    {TSampleSheet::Mode::Rows, TOptions::kRows, "Rows"},
    {TSampleSheet::Mode::Waterfall, TOptions::kWaterfall, "Waterfall"},
    {TSampleSheet::Mode::Overlay, TOptions::kOverlay, "Overlay"},
};

// The installed families, as the font list shows them.
QStringList installedFamilies()
{
    // "Default" is taken out so that AddByName() cannot add it.
    QStringList families = platform::Fonts::InstalledFamilies();
    families.removeAll(QStringLiteral("Default"));
    return families;
}

} // namespace

// Qt::Window makes this a top-level window even when it has a parent.
TCompareForm::TCompareForm(TOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_options(options)
{
    setObjectName(QStringLiteral("CompareForm"));
    setWindowTitle(QStringLiteral("Compare fonts"));
    setAccessibleName(QStringLiteral("Compare fonts"));
    CreateParts();
    RestoreOptions();
}

void TCompareForm::CreateParts()
{
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setPlaceholderText(QStringLiteral("Add a family by name"));
    NameEdit->setAccessibleName(QStringLiteral("Add a family by name"));
    // The typed name is cleared only once a family was added; a name that added nothing stays to
    // be corrected.
    connect(NameEdit, &QLineEdit::returnPressed, this,
            Application::Guarded([this] {
                if (AddByName(NameEdit->text()))
                    NameEdit->clear();
            }));
    NameHint = new QLabel(this);
    NameHint->setObjectName(QStringLiteral("NameHint"));

    ModeBox = new QComboBox(this);
    ModeBox->setObjectName(QStringLiteral("ModeBox"));
    ModeBox->setAccessibleName(QStringLiteral("Mode"));
    // The items go in before the signal is connected: the first addItem() moves the current index
    // from -1 to 0, and Changed() would then read SizeBox, BoldBox and FamilyList while they are
    // still null.
    for (const auto& m : kModes)
        ModeBox->addItem(QString::fromLatin1(m.caption), QString::fromLatin1(m.stored));
    connect(ModeBox, &QComboBox::currentIndexChanged, this, Application::Guarded([this] { Changed(); }));

    SizeBox = new fontctl::TFontSizeComboBox(this);
    SizeBox->setObjectName(QStringLiteral("SizeBox"));
    SizeBox->setAccessibleName(QStringLiteral("Size"));
    SizeBox->OnClick = Application::Guarded([this] {
        // An empty box gives no size to draw with, so the sample keeps its last one.
        if (!m_restoring && !SizeBox->Text().trimmed().isEmpty())
            Changed();
    });

    BoldBox = new QCheckBox(QStringLiteral("Bold"), this);
    BoldBox->setObjectName(QStringLiteral("BoldBox"));
    ItalicBox = new QCheckBox(QStringLiteral("Italic"), this);
    ItalicBox->setObjectName(QStringLiteral("ItalicBox"));
    for (QCheckBox* box : {BoldBox, ItalicBox})
        connect(box, &QCheckBox::toggled, this, Application::Guarded([this] { Changed(); }));

    ExportButton = new QPushButton(QStringLiteral("Export specimen..."), this);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    connect(ExportButton, &QPushButton::clicked, this, Application::Guarded([this] { ExportClick(); }));

    FamilyList = new QListWidget(this);
    FamilyList->setObjectName(QStringLiteral("FamilyList"));
    FamilyList->setAccessibleName(QStringLiteral("Compared families"));
    FamilyList->setDragDropMode(QAbstractItemView::InternalMove);
    FamilyList->installEventFilter(this);
    // A drag reorders the model without passing through MoveSelected(), so the new order is picked
    // up here. The current row counts as a change too, since it names the family the waterfall
    // shows.
    connect(FamilyList->model(), &QAbstractItemModel::rowsMoved, this, Application::Guarded([this] { Changed(); }));
    connect(FamilyList, &QListWidget::currentRowChanged, this, Application::Guarded([this] { Changed(); }));

    // Made without a parent: setWidget() below hands it to the scroll area, which then owns it.
    // Being resizable, it follows the width of the viewport.
    View = new TSampleSheetView;
    Scroll = new QScrollArea(this);
    Scroll->setObjectName(QStringLiteral("SampleSheetScroll"));
    Scroll->setWidget(View);
    Scroll->setWidgetResizable(true);

    auto* tools = new QHBoxLayout;
    tools->addWidget(NameEdit, 2);
    tools->addWidget(ModeBox);
    tools->addWidget(SizeBox);
    tools->addWidget(BoldBox);
    tools->addWidget(ItalicBox);
    tools->addWidget(ExportButton);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(FamilyList);
    splitter->addWidget(Scroll);
    splitter->setStretchFactor(1, 3);
    // Together 720, the width RestoreOptions() gives a window without a stored place.
    splitter->setSizes({170, 550});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(NameHint);
    layout->addWidget(splitter, 1);

    setTabOrder(NameEdit, ModeBox);
    setTabOrder(ModeBox, SizeBox);
    setTabOrder(SizeBox, BoldBox);
    setTabOrder(BoldBox, ItalicBox);
    setTabOrder(ItalicBox, ExportButton);
    setTabOrder(ExportButton, FamilyList);
    setTabOrder(FamilyList, Scroll);
}

// Setting a control fires its signal, and Changed() writes all the controls back to the options.
// Without the flag, a stored Overlay with bold would lose the bold: setCurrentIndex(2) would store
// the still unchecked BoldBox as false before the line that reads compareBold.
void TCompareForm::RestoreOptions()
{
    m_restoring = true;
    for (const QString& family : m_options.compareFamilies)
        FamilyList->addItem(family);
    // findData() gives -1 for a string that is not in the table, which becomes 0, the Rows mode.
    ModeBox->setCurrentIndex(std::max(0, ModeBox->findData(m_options.compareMode)));
    // The sizes of a scalable face.
    SizeBox->SetFontName(platform::Fonts::DrawingFamily(QStringLiteral("Sans Serif")));
    const int sizeIndex = SizeBox->IndexOf(QString::number(m_options.compareSize));
    if (sizeIndex < 0)
        SizeBox->addItem(QString::number(m_options.compareSize)); // a stored size off the list stays
    // Looked up again, because sizeIndex is still -1 when the size was added just above.
    SizeBox->SetItemIndex(SizeBox->IndexOf(QString::number(m_options.compareSize)));
    BoldBox->setChecked(m_options.compareBold);
    ItalicBox->setChecked(m_options.compareItalic);
    if (FamilyList->count() > 0)
        FamilyList->setCurrentRow(0);
    if (m_options.compareGeometry.isEmpty())
        resize(720, 440);
    else
        setGeometry(m_options.compareGeometry);
    // Cleared before Changed(), which would otherwise return at once and leave the view without
    // its first sheet.
    m_restoring = false;
    Changed();
}

// An empty name is ignored, and names are compared exactly, case included. The new row becomes the
// current one, so a waterfall switches to the added family.
void TCompareForm::AddFamily(const QString& family)
{
    if (family.isEmpty() || Families().contains(family))
        return;
    FamilyList->addItem(family);
    FamilyList->setCurrentRow(FamilyList->count() - 1);
    Changed();
}

// Takes the installed families in order and adds the first match that is not listed yet. If the
// words match A and B and A is listed, B is added; with both listed, the hint says so and nothing
// changes. Input that makes an empty filter leaves the hint as it was.
bool TCompareForm::AddByName(const QString& typed)
{
    const fontctl::FamilyFilter filter(typed);
    if (filter.IsEmpty())
        return false;
    const QStringList listed = Families();
    QString first;
    for (const QString& family : installedFamilies())
        if (filter.Matches(fontctl::FamilyFilter::Key(family))) {
            if (!listed.contains(family)) {
                AddFamily(family);
                NameHint->clear();
                return true;
            }
            first = family;
        }
    NameHint->setText(first.isEmpty() ? QStringLiteral("No family's name holds \"%1\".").arg(typed.trimmed())
                                      : QStringLiteral("%1 is compared already.").arg(first));
    return false;
}

void TCompareForm::RemoveSelected()
{
    const int row = FamilyList->currentRow();
    if (row < 0)
        return;
    // takeItem() gives up the list's ownership of the item, so it has to be deleted here.
    delete FamilyList->takeItem(row);
    Changed();
}

void TCompareForm::MoveSelected(int step)
{
    const int row = FamilyList->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= FamilyList->count())
        return;
    // The target index also holds after the removal: moving A down in A, B, C leaves B, C, and
    // inserting at 1 gives B, A, C.
    QListWidgetItem* item = FamilyList->takeItem(row);
    FamilyList->insertItem(to, item);
    // The moved family stays current, so pressing Alt+Down again moves the same one further.
    FamilyList->setCurrentRow(to);
    Changed();
}

QStringList TCompareForm::Families() const
{
    QStringList families;
    for (int i = 0; i < FamilyList->count(); ++i)
        families.append(FamilyList->item(i)->text());
    return families;
}

void TCompareForm::SetSample(const QString& text)
{
    m_sample = text;
    Changed();
}

void TCompareForm::SetColors(const QColor& back, const QColor& fore)
{
    m_back = back;
    m_fore = fore;
    // The family list in the font list's colours too.
    QPalette colors = FamilyList->palette();
    colors.setColor(QPalette::Base, back);
    colors.setColor(QPalette::Text, fore);
    FamilyList->setPalette(colors);
    Changed();
}

TSampleSheet TCompareForm::SampleSheet() const
{
    TSampleSheet specimen;
    specimen.families = Families();
    specimen.text = m_sample;
    // Text that is no positive number, such as "abc", which toInt() turns into 0, falls back to
    // the last size Changed() kept.
    specimen.size = SizeBox->Text().toInt() > 0 ? SizeBox->Text().toInt() : m_options.compareSize;
    for (const QString& size : SizeBox->Items())
        specimen.sizes.append(size.toInt());
    specimen.bold = BoldBox->isChecked();
    specimen.italic = ItalicBox->isChecked();
    specimen.mode = kModes[std::max(0, ModeBox->currentIndex())].mode;
    // With no current row (-1) the waterfall takes the first family.
    specimen.waterfallFamily = std::max(0, FamilyList->currentRow());
    specimen.back = m_back;
    specimen.fore = m_fore;
    return specimen;
}

void TCompareForm::ExportClick()
{
    TSampleSheetExport::Ask(this, SampleSheet(), View->width());
}

void TCompareForm::Changed()
{
    if (m_restoring)
        return;
    // The sheet is built before the options are written, as its size may come from compareSize.
    // That stores a usable size even when the box holds none.
    const TSampleSheet specimen = SampleSheet();
    View->SetSampleSheet(specimen);
    // Kept for the main window's close to store.
    m_options.compareFamilies = specimen.families;
    m_options.compareMode = ModeBox->currentData().toString();
    m_options.compareSize = specimen.size;
    m_options.compareBold = specimen.bold;
    m_options.compareItalic = specimen.italic;
}

void TCompareForm::keyPressEvent(QKeyEvent* event)
{
    // A plain QWidget, unlike QDialog, does not close on Escape by itself.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Returning true keeps the key from the list, whose own handling would otherwise see it as well.
// Alt+Up on the first row is also swallowed, though MoveSelected() then does nothing.
bool TCompareForm::eventFilter(QObject* watched, QEvent* event)
{
    // The family list: Delete removes, Alt+Up and Alt+Down reorder.
    if (watched == FamilyList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool alt = key->modifiers() & Qt::AltModifier;
        if (key->key() == Qt::Key_Delete) {
            Application::Guard([this] { RemoveSelected(); });
            return true;
        }
        if (alt && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            Application::Guard([this, key] { MoveSelected(key->key() == Qt::Key_Up ? -1 : 1); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCompareForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    StoreGeometry();
}

void TCompareForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    StoreGeometry();
}

// Moves and resizes while the window is hidden or being restored are not the user's, so they do
// not replace the stored place. geometry() leaves out the window frame, as setGeometry() expects
// when the place is restored.
void TCompareForm::StoreGeometry()
{
    if (!m_restoring && isVisible())
        m_options.compareGeometry = geometry();
}
