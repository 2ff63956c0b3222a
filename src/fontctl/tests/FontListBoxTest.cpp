/*
 * Checks TFontListBox as a list of installed families: its contents and TrueType filter, what
 * survives a font change, clicks by mouse and keyboard, the update of all forms, tool tips,
 * accessibility and the exact pixels of its rows. The fixture shows a filled list and logs
 * ItemIndex at every OnClick, so tests can tell choices made by the user from changes made in
 * code, which must log nothing. The last test instead builds its own list over two privately
 * installed fonts, one of them altered to be extremely tall.
 */
#include "ShownFontList.h"

#include <PrivateFontSetup.h>
#include <TestSupport.h>
#include <fontctl/FontListBox.h>
#include <platform/core/Application.h>
#include <platform/graphics/Colors.h>
#include <platform/core/Exception.h>
#include <platform/fonts/Fonts.h>

#include <QAccessible>
#include <QFile>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using fontctl::TFontListBox;

namespace {

// The font list as the main window holds it: "MS Sans Serif" 12 pt, each
// entry in its own face, shown.
class FontListBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        box = testsupport::ShownFontList();
        ASSERT_TRUE(box);
        // The index is read inside the handler, so each entry also shows that the selection had
        // already moved when OnClick fired.
        box->OnClick = [this](QObject* sender) {
            EXPECT_EQ(sender, box.get());
            clicks.append(box->ItemIndex());
        };
    }

    // In viewport coordinates, which is why the mouse events built from it go to the viewport and
    // not to the box.
    QPoint rowCenter(int row) const
    {
        return box->visualRect(box->model()->index(row, 0)).center();
    }

    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(box->viewport(), Qt::LeftButton, modifiers, rowCenter(row));
    }

    std::unique_ptr<TFontListBox> box;
    QList<int> clicks; // ItemIndex seen by each OnClick
};

// IndexOfName ignores case but wants the whole name, so "Liberation" alone finds nothing and gives
// -1. Item() is stricter about its argument: -1 and Count(), the first index past the end, both
// throw.
TEST_F(FontListBoxTest, ListsTheInstalledFamiliesWithoutDefault)
{
    EXPECT_EQ(box->Items(), testsupport::installedFamilies());
    EXPECT_FALSE(box->Items().contains("Default"));
    EXPECT_EQ(box->Count(), testsupport::installedFamilies().size());
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_EQ(box->Item(7), "Liberation Sans");
    EXPECT_EQ(box->IndexOfName("liberation SANS"), 7);
    EXPECT_EQ(box->IndexOfName("Liberation"), -1);
    EXPECT_EQ(box->IndexOfName("Default"), -1);
    EXPECT_THROW(box->Item(-1), platform::Exception);
    EXPECT_THROW(box->Item(box->Count()), platform::Exception);
}

// The TTonly flag and the list's contents can differ. The filter is run over the items when one of
// the two setters is called, but re-creating the list fills it with every family again and leaves
// the flag set, so TTonly() is true over an unfiltered list until something runs the filter once
// more.
TEST_F(FontListBoxTest, TrueTypeOnlyHoldsUntilTheListIsRecreated)
{
    box->SetTTonly(true);
    EXPECT_EQ(box->Items(), testsupport::trueTypeFamilies());
    EXPECT_EQ(box->ItemIndex(), 0);

    box->RecreateWnd();
    EXPECT_EQ(box->Items(), testsupport::installedFamilies());
    EXPECT_TRUE(box->TTonly());

    box->SetUseItemFont(false); // runs the TrueType filter again
    EXPECT_EQ(box->Items(), testsupport::trueTypeFamilies());

    box->SetFontSize(14); // a font change re-creates the list
    EXPECT_EQ(box->Items(), testsupport::installedFamilies());

    box->SetTTonly(false);
    EXPECT_EQ(box->Items(), testsupport::installedFamilies());
    EXPECT_TRUE(clicks.isEmpty());
}

// The row height is twice the font size here: 24 for 12 points and 28 for 14. Another size or
// family refills the list and then selects the chosen family again, while setting the present size
// does nothing at all.
TEST_F(FontListBoxTest, FontChangeSetsItemHeightAndRefills)
{
    EXPECT_EQ(box->ItemHeight(), 24);
    EXPECT_EQ(box->visualRect(box->model()->index(1, 0)).height(), 24);

    box->SetItemIndex(3);
    box->SetFontSize(12); // the same size: no font change, selection kept
    EXPECT_EQ(box->ItemIndex(), 3);

    box->SetFontSize(14);
    EXPECT_EQ(box->FontSize(), 14);
    EXPECT_EQ(box->ItemHeight(), 28);
    QApplication::processEvents(); // the view lays its items out again
    EXPECT_EQ(box->visualRect(box->model()->index(1, 0)), QRect(0, 28, box->viewport()->width(), 28));
    EXPECT_EQ(box->ItemIndex(), 3) << "the chosen family again";
    EXPECT_EQ(box->Items(), testsupport::installedFamilies());

    box->SetItemIndex(5);
    platform::SetFontName(box.get(), "Arial"); // any font change refills
    EXPECT_EQ(box->ItemIndex(), 5);
    EXPECT_EQ(box->ItemHeight(), 28);

    box->SetFontSize(0); // no such size: nothing changes
    EXPECT_EQ(box->FontSize(), 14);
    EXPECT_TRUE(clicks.isEmpty());
}

namespace {

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison counts as 1 or 0. The event is passed on either way, so the widget still
        // lays itself out.
        count += event->type() == QEvent::LayoutRequest;
        return false;
    }
};

} // namespace

TEST_F(FontListBoxTest, FontChangeAsksTheHoldingWidgetToLayOutAgain)
{
    QWidget holder;
    box->setParent(&holder);
    holder.show();
    // Handles the layout requests caused by showing the holder, so that the count starts with
    // those of the font change.
    QApplication::processEvents();
    LayoutRequests requests;
    holder.installEventFilter(&requests);
    box->SetFontSize(16);
    QApplication::processEvents();
    // At least one, since the same change may lead to several requests.
    EXPECT_GE(requests.count, 1);
    // A widget deletes its children. Still parented, the box would be deleted by `holder` at the
    // end of this test and then a second time by the fixture's unique_ptr.
    box->setParent(nullptr);
}

// Each key that moves the selection logs one entry: Down, Down, Up give 1, 2, 1, End and Home give
// the last row and 0, and Up at the top gives none. Page Down from row 0 reaches the last row, as
// all of them fit on one page.
TEST_F(FontListBoxTest, KeyboardMovesFireOnClickAtEveryStep)
{
    box->setFocus();
    const int last = box->Count() - 1;
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home,
                        Qt::Key_Up /* already at the top: no change */, Qt::Key_PageDown})
        QTest::keyClick(box.get(), key);
    EXPECT_EQ(clicks, QList<int>({1, 2, 1, last, 0, last}));
    QTest::keyClick(box.get(), Qt::Key_Space, Qt::ControlModifier); // no deselection
    EXPECT_EQ(box->ItemIndex(), last);

    box->SetItemIndex(2);
    box->SetItemIndex(-1);
    EXPECT_EQ(box->ItemIndex(), -1);
    // Still the six entries from the keys: SetItemIndex fires nothing, whether it selects or
    // clears.
    EXPECT_EQ(clicks.size(), 6);
}

// A click on an entry fires OnClick even if that entry is selected already, unlike a key that
// moves nothing. Ctrl does not toggle, so the second Ctrl+click on row 2 leaves it selected.
TEST_F(FontListBoxTest, MouseClicksAndDragsFireOnClick)
{
    click(4);
    click(4); // on the selected entry: still a click
    click(2, Qt::ControlModifier); // selects, never deselects
    click(2, Qt::ControlModifier);
    EXPECT_EQ(clicks, QList<int>({4, 4, 2, 2}));
    EXPECT_EQ(box->ItemIndex(), 2);

    // Two pixels above the viewport's bottom edge, where this short list has no rows left: no
    // click, and the selection stays.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(20, box->viewport()->height() - 2));
    EXPECT_EQ(clicks.size(), 4); // below the last entry
    EXPECT_EQ(box->ItemIndex(), 2);

    // A drag over three entries changes the selection at each.
    clicks.clear();
    QTest::mousePress(box->viewport(), Qt::LeftButton, {}, rowCenter(5));
    for (int row : {6, 7}) {
        // NoButton is the button that caused the event, LeftButton the one held meanwhile;
        // together they describe a drag.
        QMouseEvent move(QEvent::MouseMove, rowCenter(row), box->viewport()->mapToGlobal(rowCenter(row)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &move);
    }
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, rowCenter(7));
    // The press logs 5 and the moves 6 and 7. The release on row 7 adds nothing.
    EXPECT_EQ(clicks, QList<int>({5, 6, 7}));
}

// The forms get their font after OnClick has run, from the selection as it is then. That is what
// the third case shows: the handler clears the selection, so both forms keep "Arial" although the
// update is on. With the update off, OnClick still fires but no form is touched.
TEST_F(FontListBoxTest, UpdateAllFormsSetsEachFormsFontToTheSelection)
{
    struct Case {
        bool updateAllForms;
        bool onClickClearsSelection;
        QString expected;
    };
    const Case cases[] = {{false, false, "Arial"},
                          {true, false, "Liberation Serif"},
                          {true, true, "Arial"}};
    for (const Case& c : cases) {
        QWidget form1, form2;
        platform::Application::RegisterForm(&form1);
        platform::Application::RegisterForm(&form2);
        platform::SetFontName(&form1, "Arial");
        platform::SetFontName(&form2, "Arial");
        int fired = 0;
        // Replaces the fixture's handler, so `clicks` records nothing in this test.
        box->OnClick = [&](QObject*) {
            ++fired;
            if (c.onClickClearsSelection)
                box->SetItemIndex(-1);
        };
        box->SetUpdateAllForms(c.updateAllForms);
        click(box->IndexOfName("Liberation Serif"));
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(platform::FontName(&form1), c.expected);
        EXPECT_EQ(platform::FontName(&form2), c.expected);
    }
}

// The exception stops the work after OnClick, so the form keeps "Arial" though the update is on,
// but it does not undo the selection: the click leaves row 3 and the Down key row 4. Both ways of
// choosing report the error, and the text shown gains a full stop.
TEST_F(FontListBoxTest, AnErrorInOnClickIsShownAndEndsTheClick)
{
    testsupport::ErrorBoxRecorder errors;
    QWidget form;
    platform::Application::RegisterForm(&form);
    platform::SetFontName(&form, "Arial");
    box->SetUpdateAllForms(true);
    box->OnClick = [](QObject*) { throw platform::Exception("Font not available"); };
    click(3);
    QTest::keyClick(box.get(), Qt::Key_Down);
    EXPECT_EQ(errors.texts(), QStringList({"Font not available.", "Font not available."}));
    EXPECT_EQ(platform::FontName(&form), "Arial");
    EXPECT_EQ(box->ItemIndex(), 4);
}

TEST_F(FontListBoxTest, ScreenReadersSeeTheFamilyNames)
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box.get());
    ASSERT_NE(list, nullptr);
    QStringList names;
    // Children in other roles are passed over; only list items have to match the families, in the
    // list's order.
    for (int i = 0; i < list->childCount(); ++i)
        if (QAccessibleInterface* child = list->child(i); child && child->role() == QAccessible::ListItem)
            names.append(child->text(QAccessible::Name));
    EXPECT_EQ(names, testsupport::installedFamilies());
}

// The tip holds the family, one line for each of its files with the format in brackets, and the
// styles last. "Glyphora Raster Ties" comes in two files and so has two such lines.
TEST_F(FontListBoxTest, ToolTipNamesTheFamilysFilesFormatsAndStyles)
{
    // The tips hold full paths, so this variable must name the folder above `fonts`, spelled as
    // the list reports it.
    const QString fonts = qEnvironmentVariable("GLYPHORA_TESTFONTS") + "/fonts/";
    const struct {
        QString family, tip;
    } cases[] = {
        {"Liberation Serif", "Liberation Serif\n" + fonts + "LiberationSerif-Regular.ttf (TrueType)\nStyles: Regular"},
        {"Glyphora Raster Ties", "Glyphora Raster Ties\n" + fonts + "GlyphoraRasterTies-10.bdf (BDF)\n" + fonts
                                     + "GlyphoraRasterTies-14.bdf (BDF)\nStyles: Regular"},
    };
    for (const auto& c : cases) {
        const QModelIndex index = box->model()->index(box->IndexOfName(c.family), 0);
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), c.tip);
    }

    // Hovering an entry shows its tip.
    const int row = box->IndexOfName("Liberation Serif");
    QHelpEvent help(QEvent::ToolTip, rowCenter(row), box->viewport()->mapToGlobal(rowCenter(row)));
    QApplication::sendEvent(box->viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), cases[0].tip);
    // The tip belongs to the whole application and would otherwise stay on for later tests.
    QToolTip::hideText();
}

// Unlike a font size change, FontsChanged keeps the TrueType filter applied. It selects the chosen
// family again by name, falls back to the first entry if none was chosen, and fires OnFontsChanged
// once per call but never OnClick.
TEST_F(FontListBoxTest, RefillAfterAFontChangeKeepsTheChosenFamilyAndTheFilter)
{
    int changed = 0;
    box->OnFontsChanged = [&](QObject* sender) {
        EXPECT_EQ(sender, box.get());
        ++changed;
    };
    box->SetItemIndex(box->IndexOfName("Liberation Serif"));
    box->FontsChanged();
    EXPECT_EQ(box->Items(), testsupport::installedFamilies());
    EXPECT_EQ(box->Item(box->ItemIndex()), "Liberation Serif");

    box->SetTTonly(true);
    box->SetItemIndex(box->IndexOfName("DejaVu Serif"));
    box->FontsChanged();
    EXPECT_EQ(box->Items(), testsupport::trueTypeFamilies());
    EXPECT_EQ(box->Item(box->ItemIndex()), "DejaVu Serif");

    box->SetItemIndex(-1); // nothing chosen: the fill's first entry
    box->FontsChanged();
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_EQ(changed, 3);
    EXPECT_TRUE(clicks.isEmpty());
}

// An empty selection stays empty over this refill, while FontsChanged would select the first
// entry.
TEST_F(FontListBoxTest, ASizeChangeSelectsTheChosenFamilyAgainByName)
{
    box->SetItemIndex(box->IndexOfName("Liberation Serif"));
    box->SetFontSize(18);
    EXPECT_EQ(box->ItemHeight(), 36);
    EXPECT_EQ(box->Item(box->ItemIndex()), "Liberation Serif");
    box->SetItemIndex(-1); // nothing chosen: nothing after the refill either
    box->SetFontSize(12);
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_TRUE(clicks.isEmpty());
}

// The two-T glyph: 'g' grey (128, 128, 128), 'b' black, '.' the item's colour.
const char* const kGlyph[12] = {
    "gggggggg....", "g..gg..g....", "g..gg..g....", "...gbbbbbbbb",
    "...gb..bb..b", "...gb..bb..b", "...gg..bb...", "...gg..bb...",
    ".ggggg.bb...", ".......bb...", ".......bb...", ".....bbbbb..",
};

// The glyph area (12 × 12, 2 pixels in, its foot on the baseline) of one
// item: the glyph on the item's colour, or the plain colour.
QString glyphAreaFault(const QImage& image, const QRect& item, int baseline, const QColor& fill, bool glyph)
{
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // A row that is not TrueType is checked as if its mask were all dots: the whole area
            // must be plain fill.
            const char c = glyph ? kGlyph[y][x] : '.';
            const QColor want = c == 'g' ? QColor(128, 128, 128) : c == 'b' ? QColor(Qt::black) : fill;
            // The mask's last row, y = 11, lands one pixel above the baseline. With a baseline of
            // 15 the glyph covers the rows 3 to 14 of the item and its columns 2 to 13.
            const QColor got = image.pixelColor(item.left() + 2 + x, item.top() + baseline - 12 + y);
            if (got.rgb() != want.rgb())
                return QString("pixel %1,%2 is %3, not %4").arg(x).arg(y).arg(got.name(), want.name());
        }
    // An empty string means no fault. Otherwise the first wrong pixel is described, so a failed
    // EXPECT_EQ tells where and how the glyph differs.
    return {};
}

// The item's text part, as drawn with `font` at 16 pixels in, top-aligned.
QImage expectedText(const QRect& item, const QFont& font, const QColor& fill, const QColor& text,
                    const QString& name)
{
    QImage image(item.size(), QImage::Format_RGB32);
    image.fill(fill);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(text);
    // drawText takes the baseline, so placing it at the ascent puts the top of the text cell at
    // the top of the row.
    painter.drawText(QPoint(16, painter.fontMetrics().ascent()), name);
    return image;
}

// The parameter is UseItemFont: each name in its own face, or all of them in the list's font.
class FontListBoxPaintTest : public FontListBoxTest, public testing::WithParamInterface<bool> {};

// Paints the whole list once and checks each row in two parts, the glyph area pixel by pixel and
// the rest against a reference drawing. One row is selected, so both sets of colours are covered
// in a single pass.
TEST_P(FontListBoxPaintTest, GlyphMarksTrueTypeRowsAndNamesStartSixteenPixelsIn)
{
    const bool useItemFont = GetParam();
    box->SetUseItemFont(useItemFont);
    const int selected = box->IndexOfName("DejaVu Serif");
    box->SetItemIndex(selected);
    const QImage image = box->viewport()->grab().toImage();

    const QColor base = box->palette().color(QPalette::Base);
    for (int row = 0; row < box->Count(); ++row) {
        const QString name = box->Item(row);
        const QRect item = box->visualRect(box->model()->index(row, 0));
        const bool isSelected = row == selected;
        const QColor fill = isSelected ? platform::toQColor(platform::clHighlight) : base;
        const QColor text = isSelected ? platform::toQColor(platform::clHighlightText)
                                       : box->palette().color(QPalette::Text);
        const bool trueType = testsupport::trueTypeFamilies().contains(name);
        QFont font = box->font();
        if (useItemFont) {
            // Some families are drawn with another installed one, so the reference has to ask for
            // the family that is really used.
            font.setFamilies({platform::Fonts::DrawingFamily(name)});
            font.setPixelSize(16);
        }
        // Glyph and name stand on the same baseline, so the glyph's height in the row changes with
        // the row's face.
        const int baseline = QFontMetrics(font).ascent();
        EXPECT_EQ(glyphAreaFault(image, item, baseline, fill, trueType), QString()) << name.toStdString();

        const QImage want = expectedText(item, font, fill, text, name);
        // QImage's comparison takes the pixel format into account, so the grab is converted to the
        // format of the reference.
        const QImage got = image.copy(item).convertToFormat(QImage::Format_RGB32);
        // Starts at 14, the first column right of the glyph area (2 + 12), because the reference
        // has no glyph.
        EXPECT_EQ(got.copy(14, 0, item.width() - 14, item.height()),
                  want.copy(14, 0, item.width() - 14, item.height()))
            << name.toStdString();
    }
}

// Bool() runs the test twice, with false and with true.
INSTANTIATE_TEST_SUITE_P(ItemFont, FontListBoxPaintTest, testing::Bool());

} // namespace

namespace {

// DejaVu Sans with its ascent and descent four times as large: a face
// whose cell is far taller than any row, as some scripts' faces are.
QByteArray TallFace()
{
    QFile file(testsupport::TestFont("DejaVuSans.ttf"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    // Font files are big-endian. The casts to uchar keep a byte of 0x80 or more from being
    // sign-extended and spoiling the value.
    const auto u16 = [&](qsizetype at) { return quint16((uchar(data[at]) << 8) | uchar(data[at + 1])); };
    const auto u32 = [&](qsizetype at) { return (quint32(u16(at)) << 16) | u16(at + 2); };
    const auto times4 = [&](qsizetype field) {
        // Keeps the low 16 bits, which is right for negative fields as well: -500 is stored as
        // 65036, four times that is 260144, and its low 16 bits, 63536, stand for -2000.
        const auto value = static_cast<quint16>(u16(field) * 4);
        data[field] = char(value >> 8);
        data[field + 1] = char(value & 0xFF);
    };
    // Walks the table directory: the number of tables is at offset 4, and the records of 16 bytes
    // start at 12, each with a tag first and the table's offset 8 bytes in.
    for (int i = 0; i < u16(4); ++i) {
        const qsizetype record = 12 + 16 * i;
        const qsizetype table = u32(record + 8);
        if (data.mid(record, 4) == "hhea") {
            times4(table + 4); // ascender
            times4(table + 6); // descender
        } else if (data.mid(record, 4) == "OS/2") {
            // Line metrics may be taken from this table or from `hhea`, so both are scaled;
            // otherwise the face could still come out at its normal height.
            for (const int field : {68, 70, 74, 76}) // typographic and Windows ascent and descent
                times4(table + field);
        }
    }
    return data;
}

} // namespace

TEST(FontListRows, ATallFaceIsScaledIntoItsRow)
{
    // Has to come before the list, which fills itself from the installed fonts, and it outlives
    // the list because locals are destroyed in reverse order.
    testsupport::PrivateFontSetup setup;
    setup.Install(TallFace(), "tall.ttf");
    setup.Install(testsupport::TestFont("LiberationSans-Regular.ttf"), "sans.ttf");
    TFontListBox box;
    platform::SetFontName(&box, "MS Sans Serif");
    box.SetFontSize(12);
    box.SetUseItemFont(true);
    box.resize(245, 283);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    ASSERT_EQ(box.Items(), QStringList({"DejaVu Sans", "Liberation Sans"}));
    // A selected row is filled with the highlight colour, and every pixel of it would then count
    // as ink.
    box.SetItemIndex(-1);
    const QImage image = box.viewport()->grab().toImage();
    const QRect row = box.visualRect(box.model()->index(0, 0));

    // The name's ink, right of the mark, lies in its row: the face's whole
    // cell (four times its letters' height) is scaled to the row's height.
    const QRgb base = box.palette().color(QPalette::Base).rgb();
    // Starts as an empty range, top below bottom, so `bottom` is still -1 if no ink is found.
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = row.left() + 16; x < row.right(); ++x)
            if (image.pixel(x, y) != base && y < box.visualRect(box.model()->index(1, 0)).top()) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0) << "the tall face's name is not drawn in its row";
    EXPECT_GE(top, row.top());
    EXPECT_LE(bottom, row.bottom());
    // Fitting the row is not enough: a name shrunk to a line of one or two pixels fails too.
    EXPECT_GE(bottom - top + 1, 3);
}
