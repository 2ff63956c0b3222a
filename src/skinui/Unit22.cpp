#include "Unit22.h"

#include "SkinHost.h"
#include "SkinListing.h"

#include <platform/core/Application.h>
#include <platform/graphics/Colors.h>
#include <platform/fonts/Fonts.h>
#include <skin/RirudovShapeImage.h>
#include <skin/SkinFormat.h>
#include <widgets/VrGradient.h>
#include <widgets/VrShadowButton.h>

#include <QFrame>
#include <QIcon>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QListWidget>
#include <QSignalBlocker>

TForm22* Form22 = nullptr;

namespace {

// Sets a widget's font: the form's built-in "MS Sans Serif", drawn in its
// installed stand-in.
void SetLayoutFont(QWidget* widget, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
    platform::SetFontName(widget, QStringLiteral("MS Sans Serif"));
}

// The entries of a sorted list box: each name goes where it sorts, without
// regard to case first.
class TSortedItems : public skinui::TStrings {
public:
    explicit TSortedItems(QListWidget* list) : m_list(list) {}
    void Add(const QString& name) override
    {
        int low = 0;
        int high = m_list->count();
        while (low < high) {
            const int mid = (low + high) / 2;
            if (Before(m_list->item(mid)->text(), name))
                low = mid + 1;
            else
                high = mid;
        }
        m_list->insertItem(low, name);
    }

private:
    static bool Before(const QString& a, const QString& b)
    {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.compare(b, Qt::CaseSensitive) <= 0;
    }
    QListWidget* m_list;
};

QIcon BrowserIcon()
{
    QIcon icon;
    for (const int size : {16, 32})
        icon.addFile(QStringLiteral(":/icons/skinbrowser-%1.png").arg(size), QSize(size, size));
    return icon;
}

widgets::TVrShadowButton* NewButton(QWidget* owner, const QString& name, const QRect& bounds, const QString& caption)
{
    auto* button = new widgets::TVrShadowButton(owner);
    button->setObjectName(name);
    button->setGeometry(bounds);
    button->setText(caption);
    button->SetTransparent(true);
    button->SetFontColor(platform::clWhite);
    SetLayoutFont(button, 8);
    return button;
}

} // namespace

TForm22::TForm22(skinui::TSkinHost& host, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("Form22"));
    setWindowTitle(QStringLiteral("Browse and Choose skins"));
    setWindowIcon(BrowserIcon());
    setFixedSize(418, 299);
    move(200, 163);
    SetLayoutFont(this, 8);

    VrGradient1 = new widgets::TVrGradient(this);
    VrGradient1->setObjectName(QStringLiteral("VrGradient1"));
    VrGradient1->setGeometry(0, 0, 418, 299);
    VrGradient1->SetStartColor(platform::clBtnFace);

    VrShadowButton1 = NewButton(this, QStringLiteral("VrShadowButton1"), {326, 263, 85, 25}, QStringLiteral("Change skin"));
    connect(VrShadowButton1, &QAbstractButton::clicked, this,
            platform::Application::Guarded([this] { VrShadowButton1Click(); }));
    VrShadowButton2 = NewButton(this, QStringLiteral("VrShadowButton2"), {235, 263, 85, 25}, QStringLiteral("Cancel"));
    connect(VrShadowButton2, &QAbstractButton::clicked, this,
            platform::Application::Guarded([this] { VrShadowButton2Click(); }));

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(232, 7, 178, 246);
    SetLayoutFont(ListBox1, 10);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setStyleSheet(QStringLiteral("QListWidget::item { height: 16px; }"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setAccessibleName(QStringLiteral("Skins"));
    // The user's selection, by mouse or keys, changes the preview;
    // selections made by the window itself are made with signals blocked.
    connect(ListBox1, &QListWidget::currentRowChanged, this,
            platform::Application::Guarded([this] { ListBox1Click(); }));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(7, 7, 218, 282);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setAutoFillBackground(true);
    QPalette black = Panel1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Panel1->setPalette(black);

    MySpot = new TRirudovShapeImage(Panel1);
    MySpot->setObjectName(QStringLiteral("MySpot"));
    MySpot->setGeometry(1, 1, 216, 280);
    MySpot->SetInvisibleColor(platform::clFuchsia);
    MySpot->SetAutoSize(true);
    MySpot->SetCenter(true);
    MySpot->SetStretch(true);
    MySpot->SetProportionalStretch(true);
    MySpot->SetTransparent(true);

    NoSkinsLabel = new QLabel(Panel1);
    NoSkinsLabel->setObjectName(QStringLiteral("NoSkinsLabel"));
    NoSkinsLabel->setGeometry(9, 9, 200, 264);
    NoSkinsLabel->setAlignment(Qt::AlignCenter);
    NoSkinsLabel->setWordWrap(true);
    NoSkinsLabel->setTextFormat(Qt::PlainText);
    QPalette white = NoSkinsLabel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    NoSkinsLabel->setPalette(white);
    NoSkinsLabel->hide();

    // The list first, then the buttons.
    setTabOrder(ListBox1, VrShadowButton1);
    setTabOrder(VrShadowButton1, VrShadowButton2);
    platform::Application::RegisterForm(this);
}

void TForm22::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_open)
        return;
    m_open = true;
    // Each opening starts in the list, wherever the focus was left.
    ListBox1->setFocus();
    // An error while opening is reported; the window opens all the same.
    platform::Application::Guard([this] { FormShow(); });
}

void TForm22::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // A minimise hides the window too, but by the window system.
    if (!event->spontaneous())
        m_open = false;
}

QString TForm22::SkinsFolder() const
{
    return skinui::BundledSkinsFolder();
}

void TForm22::SelectRow(int row)
{
    const QSignalBlocker quiet(ListBox1);
    ListBox1->setCurrentRow(row);
}

void TForm22::ShowPreview(const QString& skin)
{
    MySpot->Picture()->LoadFromFile(skinformat::MainFormMaskFile(skinui::SkinFolderOf(skin)));
}

void TForm22::FormShow()
{
    // Empty the list and fill it from the skins folders.
    SelectRow(-1);
    ListBox1->clear();
    TSortedItems items(ListBox1);
    skinui::ShowWarnings(skinui::ListSkins(items));
    // Without skins, the panel says so and names the folders searched.
    const bool none = ListBox1->count() == 0;
    NoSkinsLabel->setText(
        QStringLiteral("No skins found in\n%1\nor %2").arg(SkinsFolder(), skinui::UserSkinsFolder()));
    NoSkinsLabel->setVisible(none);
    MySpot->setVisible(!none);
    if (none)
        return;
    // The skin in use: the last entry of its name, else the first entry.
    const QString inUse = m_host.SkinInUse();
    int found = 0;
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->text() == inUse)
            found = i;
    SelectRow(found);
    // Its preview.
    ShowPreview(ListBox1->item(found)->text());
}

void TForm22::ListBox1Click()
{
    if (QListWidgetItem* item = ListBox1->currentItem())
        ShowPreview(item->text());
}

void TForm22::VrShadowButton1Click()
{
    // Only a skin other than the one in use is applied.
    QListWidgetItem* item = ListBox1->currentItem();
    if (item && item->text() != m_host.SkinInUse()) {
        m_host.ApplySkin(item->text());
        update();
    }
    close();
}

void TForm22::VrShadowButton2Click()
{
    close();
}
