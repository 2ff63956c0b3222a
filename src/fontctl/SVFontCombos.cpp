#include "SVFontCombos.h"

#include <platform/core/Application.h>

#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>

#include <array>
#include <cmath>
#include <limits>

namespace fontctl {

namespace {

// The sizes offered for a scalable TrueType family.
constexpr std::array<const char*, 16> kTrueTypeSizes = {
    "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};

// The entry list is being rebuilt: the box sends no signals and does not
// repaint until the rebuild ends, however it ends.
class UpdateScope {
public:
    explicit UpdateScope(QComboBox* box)
        : m_box(box)
        , m_blocker(box)
        , m_updates(box->updatesEnabled())
    {
        box->setUpdatesEnabled(false);
    }
    ~UpdateScope() { m_box->setUpdatesEnabled(m_updates); }

private:
    QComboBox* m_box;
    QSignalBlocker m_blocker;
    bool m_updates;
};

} // namespace

TFontSizeComboBox::TFontSizeComboBox(QWidget* owner)
    : QComboBox(owner)
{
    // The user picking an entry, by mouse or keyboard, is the box's click.
    connect(this, &QComboBox::activated, this, platform::Application::Guarded([this] {
        if (OnClick)
            OnClick(this);
    }));
}

void TFontSizeComboBox::SetFontName(const QString& name)
{
    FFontName = name;
    RebuildSizes();
}

QString TFontSizeComboBox::Text() const
{
    return currentText();
}

QStringList TFontSizeComboBox::Items() const
{
    QStringList items;
    items.reserve(count());
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return items;
}

void TFontSizeComboBox::SetItemIndex(int index)
{
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

int TFontSizeComboBox::IndexOf(const QString& text) const
{
    return findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TFontSizeComboBox::RebuildSizes()
{
    // 1.–2. The update of the entry list, ended whatever happens below.
    const UpdateScope update(this);
    // 3. Clear the entries; an editable box keeps its text. Qt selects the
    // first entry inserted into an empty box, so the kept text is held here.
    const QString text = isEditable() ? currentText() : QString();
    clear();
    if (isEditable())
        setEditText(text);
    // 4. No family, no sizes and no event.
    if (FFontName.isEmpty())
        return;
    // 5. The screen's vertical pixels per inch.
    FPixelsPerInch = platform::Fonts::PixelsPerInch();
    // 6. One call per font of the family, until one says stop.
    for (const platform::EnumeratedFont& font : platform::Fonts::EnumFamily(FFontName))
        if (!AddSizeProc(font))
            break;
    // 7. Select the entry equal to the text, with OnClick parked meanwhile and
    //    put back however the selection ends.
    {
        auto keptOnClick = std::move(OnClick);
        OnClick = nullptr;
        const auto restore = qScopeGuard([&] { OnClick = std::move(keptOnClick); });
        SetItemIndex(IndexOf(text));
    }
    // 8. One click after the rebuild.
    if (OnClick)
        OnClick(this);
}

bool TFontSizeComboBox::AddSizeProc(const platform::EnumeratedFont& font)
{
    // 1. A TrueType family, or any other scalable one (a font that is no
    //    raster font), offers the standard sizes; the enumeration stops.
    if ((font.fontType & platform::TRUETYPE_FONTTYPE) || !(font.fontType & platform::RASTER_FONTTYPE)) {
        for (const char* size : kTrueTypeSizes)
            addItem(QString::fromLatin1(size));
        return false;
    }
    // 2. A raster font's point size from its character height, ties to even.
    const int32_t scaled = (font.height - font.internalLeading) * 72;
    const double points = std::nearbyint(double(scaled) / FPixelsPerInch);
    if (!std::isfinite(points) || std::fabs(points) > std::numeric_limits<int>::max())
        return true; // no screen resolution: no size to offer
    const int size = static_cast<int>(points);
    const QString sizeText = QString::number(size);
    // 3. Insert in numeric order, once.
    for (int i = 0; i < count(); ++i) {
        const int entry = itemText(i).toInt();
        if (entry == size)
            return true;
        if (entry > size) {
            insertItem(i, sizeText);
            return true;
        }
    }
    addItem(sizeText);
    return true;
}

} // namespace fontctl
