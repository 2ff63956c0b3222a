/*
 * Checks the filter over the font list: the matching rules of FamilyFilter by themselves, then
 * TFontListBox with its filter field, the required characters and the sample text in its rows.
 * Keys typed into the list open the field, the field's text decides which families stay, and the
 * chosen family is remembered while it is hidden. The fixture's list holds nine installed test
 * families, so the expected names and counts depend on that set.
 */
#include "ShownFontList.h"

#include <TestSupport.h>
#include <fontctl/FamilyFilter.h>
#include <fontctl/FontFilterField.h>
#include <fontctl/FontListBox.h>
#include <platform/fonts/Fonts.h>

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using fontctl::FamilyFilter;
using fontctl::TFontListBox;

namespace {

// Each typed word has to occur somewhere in the name, as part of a word too: "arab" is found in
// "Arabic". One missing word fails the name, as "serif" does for "DejaVu Sans Mono". No words at
// all, from empty or blank text, match everything. The name goes through Key() first, the form
// that Matches() expects.
TEST(FamilyFilterTest, MatchesEveryWordInAnyOrderWithoutCaseOrAccents)
{
    const struct {
        const char* typed;
        const char* name;
        bool matches;
    } cases[] = {
        {"sans mono", "DejaVu Sans Mono", true},
        {"noto arab", "Noto Sans Arabic", true},
        {"MONO  sans", "DejaVu Sans Mono", true},
        {"sans serif mono", "DejaVu Sans Mono", false},
        {"cafe", "Café Script", true},
        {"CAFÉ", "Cafe Script", true},
        {"ångström", "Angstrom Sans", true},
        {"arabic noto", "Noto Sans", false},
        {"", "Anything", true},
        {"   ", "Anything", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FamilyFilter(QString::fromUtf8(c.typed)).Matches(FamilyFilter::Key(QString::fromUtf8(c.name))),
                  c.matches)
            << c.typed << " / " << c.name;
}

// A filter narrows another if each word of the other is part of one of its own, so that whatever
// it matches the other matches too. "sansx" contains "sans" and narrows it; "san" is shorter and
// does not. Every filter narrows the empty one.
TEST(FamilyFilterTest, ANarrowerFilterIsKnownAsOne)
{
    EXPECT_TRUE(FamilyFilter("sans mono").Narrows(FamilyFilter("sans")));
    EXPECT_TRUE(FamilyFilter("sansx").Narrows(FamilyFilter("sans")));
    EXPECT_TRUE(FamilyFilter("sans").Narrows(FamilyFilter()));
    EXPECT_FALSE(FamilyFilter("san").Narrows(FamilyFilter("sans")));
    EXPECT_FALSE(FamilyFilter("mono").Narrows(FamilyFilter("sans")));
    EXPECT_FALSE(FamilyFilter().Narrows(FamilyFilter("sans")));
}

class FontFilterListTest : public testing::Test {
protected:
    void SetUp() override
    {
        box = testsupport::ShownFontList();
        // A fatal failure in SetUp makes googletest skip the test's body, so the tests may use
        // `box` without checking it.
        ASSERT_TRUE(box);
        box->setFocus();
        box->OnClick = [this](QObject*) { clicks.append(box->ItemIndex() >= 0 ? box->Item(box->ItemIndex()) : ""); };
    }

    fontctl::FontFilterField* field() const { return box->FilterField(); }

    // Types into the list: the first letter opens the field, the rest go there.
    void type(const QString& text)
    {
        // The first key goes to the list itself, which opens the field; only then can the rest be
        // sent to it. `text` must not be empty, and its first character has to be a Latin-1 one.
        QTest::keyClick(box.get(), text.front().toLatin1());
        QTest::keyClicks(field(), text.mid(1));
    }

    std::unique_ptr<TFontListBox> box;
    QStringList clicks; // the family chosen at each OnClick
};

// Follows one chosen family through being shown, hidden and shown again. ItemIndex() counts shown
// rows and is -1 while the family is hidden, whereas SourceIndex() and ShownIndex() convert
// between shown rows and places in AllItems(). Filtering by itself is no choice, so OnClick stays
// silent to the end.
TEST_F(FontFilterListTest, TypingFiltersAndEscapeShowsTheWholeListWithTheChosenFamily)
{
    box->SetItemIndex(box->IndexOfName("DejaVu Sans Mono"));
    type("mono");
    ASSERT_TRUE(box->FilterOpen());
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(field()->text(), "mono");
    EXPECT_EQ(box->Items(), QStringList({"DejaVu Sans Mono", "Liberation Mono"}));
    EXPECT_EQ(field()->CountText(), "2 of 9");
    EXPECT_EQ(box->accessibleDescription(), "2 of 9 fonts shown");
    EXPECT_EQ(box->Item(box->ItemIndex()), "DejaVu Sans Mono");
    EXPECT_EQ(box->SourceIndex(1), box->AllItems().indexOf("Liberation Mono"));

    // Another word narrows; the chosen family, hidden, is selected nowhere.
    QTest::keyClicks(field(), " lib");
    EXPECT_EQ(box->Items(), QStringList({"Liberation Mono"}));
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->ShownIndex(box->AllItems().indexOf("DejaVu Sans Mono")), -1);

    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(box->FilterOpen());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->Items(), testsupport::installedFamilies());
    EXPECT_EQ(box->Item(box->ItemIndex()), "DejaVu Sans Mono");
    // Being selected is not enough: once the list is whole again, the chosen row must also be
    // scrolled into view.
    EXPECT_TRUE(box->viewport()->rect().contains(box->visualRect(box->currentIndex()).center()));
    EXPECT_EQ(box->accessibleDescription(), "");
    EXPECT_TRUE(clicks.isEmpty());
}

// A family counts as chosen only through Enter, an arrow key in the list or a mouse click, and
// each of these fires OnClick. Row numbers refer to the filtered list, so row 0 is "DejaVu Serif"
// here.
TEST_F(FontFilterListTest, AClickOrEnterChoosesAFilteredFamily)
{
    type("serif");
    ASSERT_EQ(box->Items(), QStringList({"DejaVu Serif", "Liberation Serif"}));
    EXPECT_EQ(box->ItemIndex(), -1); // the first family, chosen before, is hidden
    // Enter moves into the list and chooses the first family shown.
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(clicks, QStringList({"DejaVu Serif"}));
    QTest::keyClick(box.get(), Qt::Key_Down);
    EXPECT_EQ(clicks.last(), "Liberation Serif");
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualRect(box->model()->index(0, 0)).center());
    EXPECT_EQ(clicks.last(), "DejaVu Serif");

    // Emptying the field closes it, the family clicked last still chosen.
    field()->clear();
    EXPECT_FALSE(box->FilterOpen());
    EXPECT_EQ(box->Item(box->ItemIndex()), "DejaVu Serif");
    EXPECT_EQ(box->Count(), testsupport::installedFamilies().size());
}

// The three DejaVu names are the ones without an "l", which leaves 6 of 9. Adding "i" keeps only
// the names with "li" in them.
TEST_F(FontFilterListTest, TypeAheadGivesWayAndTheListsKeysStillWork)
{
    // "L" would have jumped to "Liberation Mono"; it opens the filter instead.
    QTest::keyClick(box.get(), 'L');
    EXPECT_TRUE(box->FilterOpen());
    EXPECT_EQ(box->Count(), 6); // the names that hold an "l"
    QTest::keyClick(field(), 'i');
    EXPECT_EQ(box->Items(), QStringList({"Liberation Mono", "Liberation Sans", "Liberation Serif"}));
    // Back in the list, Backspace edits the field and Escape closes it.
    QTest::keyClick(field(), Qt::Key_Down);
    // Sent to the list, not to the field: the list hands the key on along with the focus, and "Li"
    // becomes "L".
    QTest::keyClick(box.get(), Qt::Key_Backspace);
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(field()->text(), "L");
    box->setFocus();
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_FALSE(box->FilterOpen());
    // Space and Ctrl+letters are no typing.
    QTest::keyClick(box.get(), Qt::Key_Space);
    QTest::keyClick(box.get(), 'a', Qt::ControlModifier);
    EXPECT_FALSE(box->FilterOpen());
}

TEST_F(FontFilterListTest, TheFieldLiesOverTheBottomEdgeOrWhereTheSkinPutsIt)
{
    box->OpenFilter();
    const QRect field = this->field()->geometry();
    // QRect's bottom is inclusive, so the last row inside the frame is height - 1 - frameWidth.
    EXPECT_EQ(field.bottom(), box->height() - 1 - box->frameWidth());
    EXPECT_EQ(field.width(), box->width() - 2 * box->frameWidth());
    // The rows under it can be scrolled into view.
    EXPECT_LE(box->viewport()->geometry().bottom(), field.top());

    // It wears the list's colours.
    QPalette colors = box->palette();
    colors.setColor(QPalette::Base, QColor(10, 20, 30));
    box->setPalette(colors);
    EXPECT_EQ(this->field()->palette().color(QPalette::Base), QColor(10, 20, 30));

    box->SetFilterGeometry({10, 4, 120, 22});
    EXPECT_EQ(this->field()->geometry(), QRect(10, 4, 120, 22));
    // The field now covers y 4 to 25, so the rows may start at 4 + 22 = 26 at the earliest.
    EXPECT_GE(box->viewport()->geometry().top(), 26);
}

// A family stays only if it has every character asked for, over all lines of the sample: U+2135
// and U+10D0 on separate lines leave "DejaVu Sans" alone. Line breaks rule out no family, and a
// character that no family has empties the list.
TEST_F(FontFilterListTest, OnlyFamiliesWithEveryCharacterOfTheSampleAreShown)
{
    const QStringList all = testsupport::installedFamilies();
    const QStringList dejaVu = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"};
    const struct {
        const char* sample;
        QStringList shown;
    } cases[] = {
        {"A b\r\n", all},
        {"\u00e9t\u00e9", testsupport::trueTypeFamilies()},
        {"\u10d0", dejaVu},
        {"\u05d0 \u0627", {"DejaVu Sans"}},
        {"\u2135\r\n\u10d0", {"DejaVu Sans"}},
        {"\u0e01", {}},
    };
    for (const auto& c : cases) {
        box->SetRequiredCharacters(true, QString::fromUtf8(c.sample));
        EXPECT_EQ(box->Items(), c.shown) << c.sample;
    }
    // Together with the filter.
    box->SetRequiredCharacters(true, "\u10d0");
    type("sans");
    EXPECT_EQ(box->Items(), QStringList({"DejaVu Sans", "DejaVu Sans Mono"}));
    // The total stays at all nine families, although the required characters had already cut the
    // list to three before anything was typed.
    EXPECT_EQ(field()->CountText(), "2 of 9");
    // Lifting the requirement leaves the typed filter in force, so only "Liberation Sans" comes
    // back.
    box->SetRequiredCharacters(false, {});
    EXPECT_EQ(box->Items(), QStringList({"DejaVu Sans", "DejaVu Sans Mono", "Liberation Sans"}));
}

} // namespace

namespace {

// A row of the list as painted.
QImage rowImage(TFontListBox& box, int row)
{
    // In viewport coordinates, so the row has to be scrolled into view before it is grabbed.
    const QRect rect = box.visualRect(box.model()->index(row, 0));
    return box.viewport()->grab(rect).toImage();
}

// Compares grabs of one row under different samples. Only the sample's first line counts, and a
// blank one must give back exactly the pixels of a row without a sample.
TEST_F(FontFilterListTest, RowsShowTheSampleInTheirOwnFaceAfterTheName)
{
    const int row = box->IndexOfName("DejaVu Serif");
    box->scrollTo(box->model()->index(row, 0));
    const QImage plain = rowImage(*box, row);
    box->SetSampleText("Hamburg\r\nsecond line");
    EXPECT_EQ(box->SampleText(), "Hamburg");
    const QImage withSample = rowImage(*box, row);
    // The comma operator finishes setting the new sample before the row is grabbed.
    const QImage otherSample = (box->SetSampleText("Quixotic"), rowImage(*box, row));
    EXPECT_NE(withSample, plain);
    EXPECT_NE(withSample, otherSample);
    // The sample is drawn in the row's own face: another family draws it otherwise.
    const int mono = box->IndexOfName("DejaVu Sans Mono");
    QImage monoRow = rowImage(*box, mono);
    QImage serifRow = otherSample;
    const int start = 16 + QFontMetrics(box->font()).horizontalAdvance("DejaVu Sans Mono") * 3 / 5 + 12;
    EXPECT_NE(monoRow.copy(start, 0, 80, monoRow.height()), serifRow.copy(start, 0, 80, serifRow.height()));
    // The glyph still comes first, in the same place.
    EXPECT_EQ(withSample.copy(2, 2, 12, 12), plain.copy(2, 2, 12, 12));
    // An empty or blank first line shows names only.
    box->SetSampleText("  \r\nsecond");
    EXPECT_EQ(rowImage(*box, row), plain);
}

} // namespace
