/*
 * Checks the character grid and the text functions behind it: reading a query as a code point,
 * searching characters by name or code, and writing a character in its several notations. Those
 * tests call free functions, mostly over tables of cases. The grid tests share a fixture with two
 * small sections and a font that lacks the second one, and they refer to cells by a running index
 * that skips the headings. The fixture's handlers log the selected cell, so the key test can
 * compare a whole sequence of moves.
 */
#include <fontctl/CharacterForms.h>
#include <fontctl/CharacterSearch.h>
#include <fontctl/UnicodeGrid.h>
#include <platform/graphics/Colors.h>
#include <platform/fonts/Fonts.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <set>

using fontctl::TUnicodeGrid;

namespace {

// Both ends are included, so U'A' to U'T' gives 20 codes; a first above last gives none.
std::vector<char32_t> Range(char32_t first, char32_t last)
{
    std::vector<char32_t> codes;
    for (char32_t c = first; c <= last; ++c)
        codes.push_back(c);
    return codes;
}

} // namespace

TEST(CharacterSearch, ReadsTheCodePointForms)
{
    const struct {
        const char* query;
        // Signed, so that -1 can stand for a query that is no code point.
        long code;
    } cases[] = {
        {"U+2192", 0x2192}, {"u+2192", 0x2192},  {" 2192 ", 0x2192}, {"0x2192", 0x2192},  {"&#8594;", 0x2192},
        {"&#x2192;", 0x2192}, {"&#X2192", 0x2192}, {"\\u2192", 0x2192}, {"\\U0001F600", 0x1F600},
        {"\\x{1F600}", 0x1F600}, {"41", 0x41},
        // One letter is a word, seven bare digits too many; no surrogates,
        // nothing past the last plane, forms closed as they open.
        {"a", -1}, {"1234567", -1}, {"D800", -1}, {"U+110000", -1}, {"&#1114112;", -1}, {"&#x2192}", -1},
        {"U+2192;", -1}, {"\\x{2192", -1}, {"U+", -1}, {"euro", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fontctl::CodePointOf(QString::fromUtf8(c.query)), c.code) << c.query;
}

TEST(CharacterSearch, MatchesNamesAndCodesApart)
{
    using fontctl::FindCharacters;
    // A code finds its character alone, never the names with its digits.
    EXPECT_EQ(FindCharacters("2192"), std::vector<char32_t>{0x2192});
    EXPECT_EQ(FindCharacters("&#x4E01;"), std::vector<char32_t>{0x4E01});
    // Pasted characters find themselves.
    EXPECT_EQ(FindCharacters(QString::fromUtf8("\u20ac")), std::vector<char32_t>{0x20AC});
    // The blank is dropped, and the result comes back in code order, not in the order pasted.
    EXPECT_EQ(FindCharacters(QString::fromUtf8("\u2192 \U0001F600\u20ac")), (std::vector<char32_t>{0x20AC, 0x2192, 0x1F600}));
    // Name words in any order; a word that also reads as hex finds both.
    const std::vector<char32_t> alpha = FindCharacters("small alpha greek");
    // binary_search means something only on ascending codes; the is_sorted check below pins that
    // order down for "face".
    EXPECT_TRUE(std::binary_search(alpha.begin(), alpha.end(), char32_t(0x3B1)));
    const std::vector<char32_t> face = FindCharacters("face");
    EXPECT_TRUE(std::binary_search(face.begin(), face.end(), char32_t(0xFACE)));
    EXPECT_TRUE(std::binary_search(face.begin(), face.end(), char32_t(0x1F600)));
    EXPECT_TRUE(std::is_sorted(face.begin(), face.end()));
    // One ASCII character is itself and the start of a word.
    const std::vector<char32_t> a = FindCharacters("a");
    EXPECT_TRUE(std::binary_search(a.begin(), a.end(), char32_t(U'a')));
    EXPECT_TRUE(std::binary_search(a.begin(), a.end(), char32_t(0x3B1)));
    EXPECT_TRUE(FindCharacters("   ").empty());
}

TEST(CharacterForms, WriteEachForm)
{
    // The U+ form pads to four digits and the hexadecimal entity does not: 0x41 gives U+0041 but
    // &#x41;. A code past 0xFFFF takes the eight-digit escape.
    const struct {
        char32_t code;
        const char* text;
        const char* codePoint;
        const char* entity;
        const char* escape;
    } cases[] = {
        {0x20AC, "\u20ac", "U+20AC", "&euro;", "\\u20AC"},
        {0x41, "A", "U+0041", "&#x41;", "\\u0041"},
        {0x26, "&", "U+0026", "&amp;", "\\u0026"},
        {0xA0, "\u00a0", "U+00A0", "&nbsp;", "\\u00A0"},
        {0x2192, "\u2192", "U+2192", "&rarr;", "\\u2192"},
        {0x3C2, "\u03c2", "U+03C2", "&sigmaf;", "\\u03C2"},
        {0x1F600, "\U0001F600", "U+1F600", "&#x1F600;", "\\U0001F600"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fontctl::CharacterText(c.code), QString::fromUtf8(c.text)) << c.codePoint;
        EXPECT_EQ(fontctl::CodePointText(c.code), QLatin1String(c.codePoint));
        EXPECT_EQ(fontctl::HtmlEntityText(c.code), QLatin1String(c.entity)) << c.codePoint;
        EXPECT_EQ(fontctl::EscapeText(c.code), QLatin1String(c.escape)) << c.codePoint;
    }
}

// Each test gets its own instance, so the logs start empty and a selection made in one test cannot
// reach another.
class UnicodeGridTest : public testing::Test {
protected:
    UnicodeGridTest()
    {
        QFont font = grid.font();
        font.setPixelSize(13);
        grid.setFont(font);
        // The raster test family has the codes 32 to 126 only.
        platform::SetFontName(&grid, QStringLiteral("Glyphora Raster"));
        grid.SetColor(platform::clWhite);
        // The headings and rows of cells set below take five rows in all, so a height of eight
        // shows every cell without scrolling.
        grid.resize(16 * grid.CellSize().width() + 40, 8 * grid.CellSize().height());
        // A heading, 20 cells (a full row and 4); a heading, 3 cells.
        grid.SetSections({{"Latin", Range(U'A', U'T')}, {"Currency", {0x20AC, 0x20AD, 0x20AE}}});
        // Attached after the setup, so that only what a test itself does is logged.
        grid.OnCharChange = [this](QObject*) { changes.push_back(grid.SelectedCell()); };
        grid.OnClick = [this](QObject*) { clicks.push_back(grid.SelectedCell()); };
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // sendEvent hands the event straight to the grid and returns once it is handled, so the
        // event can live on the stack and the test needs no keyboard focus.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&grid, &event);
    }

    TUnicodeGrid grid;
    std::vector<int> changes;
    std::vector<int> clicks;
};

TEST_F(UnicodeGridTest, LaysSectionsOutUnderTheirHeadings)
{
    // Cells are square and a heading is one cell high, so this one number measures both
    // directions.
    const int side = grid.CellSize().width();
    ASSERT_EQ(grid.CellCount(), 23);
    // Row 0 is the first heading; the rows of cells share their border lines.
    EXPECT_EQ(grid.CellRect(0), QRect(0, side, side + 1, side + 1));
    EXPECT_EQ(grid.CellRect(17), QRect(side, 2 * side, side + 1, side + 1));
    // The first heading is row 0, the letters fill rows 1 and 2, and the second heading is row 3,
    // so cell 20 opens row 4.
    EXPECT_EQ(grid.CellRect(20), QRect(0, 4 * side, side + 1, side + 1));
    const struct {
        QPoint point;
        int cell;
    } points[] = {{{5, 5}, -1},                      // a heading
                  {{5, side + 5}, 0},                 {{side, side + 5}, 1}, // a shared line: the right cell
                  {{4 * side + 5, 2 * side + 5}, -1}, // past a short row
                  {{2 * side + 5, 4 * side + 5}, 22}, {{5, 9 * side}, -1}};
    for (const auto& p : points)
        EXPECT_EQ(grid.CellAt(p.point), p.cell) << p.point.x() << "," << p.point.y();
}

TEST_F(UnicodeGridTest, KeysMoveThroughRowsAndSections)
{
    // The steps chain, each starting where the last one stopped. Down keeps the column and passes
    // over a heading: 17 is column 1, so it leads to 20 + 1 = 21. From 19, in column 3, the row of
    // three has no such column and the selection lands on its last cell, 22. Ten steps log nine
    // changes, because Right at 22 has nowhere to go.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int cell;
    } steps[] = {
        {Qt::Key_Right, {}, 1},      {Qt::Key_Down, {}, 17}, {Qt::Key_Down, {}, 21}, // a short row's column
        {Qt::Key_Up, {}, 17},        {Qt::Key_End, {}, 19},  {Qt::Key_Down, {}, 22},
        {Qt::Key_Right, {}, 22},     {Qt::Key_Home, Qt::ControlModifier, 0},
        {Qt::Key_End, Qt::ControlModifier, 22}, {Qt::Key_Left, {}, 21},
    };
    for (const auto& s : steps) {
        Key(s.key, s.modifiers);
        EXPECT_EQ(grid.SelectedCell(), s.cell) << s.key;
    }
    // Each move to another cell told once; Enter clicks.
    EXPECT_EQ(changes, (std::vector<int>{1, 17, 21, 17, 19, 22, 0, 22, 21}));
    Key(Qt::Key_Return);
    // The single entry also shows that none of the moves above counted as a click.
    EXPECT_EQ(clicks, std::vector<int>{21});
}

TEST_F(UnicodeGridTest, DimsWhatTheFontLacksAndDrawsNoFallback)
{
    EXPECT_FALSE(grid.CellLacking(0));
    EXPECT_TRUE(grid.CellLacking(20));
    EXPECT_EQ(grid.CellName(0), QStringLiteral("A U+0041"));
    EXPECT_EQ(grid.CellName(20), QStringLiteral("\u20ac U+20AC"));
    const QString tip = grid.CellToolTip(20);
    EXPECT_TRUE(tip.startsWith("U+20AC EURO SIGN\nCurrency Symbols\n")) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith("Glyphora Raster lacks this character")) << tip.toStdString();

    // A lacking cell: dimmed background, a grey box, nothing else. An
    // unselected cell the font has: white with a black glyph.
    grid.SetSelectedCell(22);
    // Pixels are read at grid coordinates below, which match the image at a device pixel ratio of
    // 1.
    const QImage image = grid.viewport()->grab().toImage();
    const auto colours = [&](int cell) {
        std::set<QRgb> seen;
        // The rectangle includes the border lines it shares with its neighbours; trimming it
        // leaves offsets 1 to side - 2, inside the cell.
        const QRect r = grid.CellRect(cell).adjusted(1, 1, -2, -2);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                seen.insert(image.pixel(x, y));
        return seen;
    };
    const std::set<QRgb> lacking = colours(21);
    const QRgb dimmed = qRgb(224, 224, 224), grey = platform::toQColor(platform::clGray).rgb();
    // The whole set is compared, so a glyph drawn in any further colour would fail here.
    EXPECT_EQ(lacking, (std::set<QRgb>{dimmed, grey}));
    const std::set<QRgb> has = colours(1);
    EXPECT_TRUE(has.count(qRgb(255, 255, 255)) && has.count(qRgb(0, 0, 0)));
}

TEST_F(UnicodeGridTest, ShowsEachCellToAssistiveTechnology)
{
    // Qt keeps ownership of the interface, so the test does not delete it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->childCount(), 23);
    EXPECT_EQ(iface->child(2)->text(QAccessible::Name), QStringLiteral("C U+0043"));
    grid.SetSelectedCell(2);
    EXPECT_TRUE(iface->child(2)->state().selected);
    // New sections, new cells.
    grid.SetSections({{QString(), {0x2192}}});
    // The pointer obtained before SetSections is still in use, so the interface has to follow the
    // grid's current cells.
    EXPECT_EQ(iface->childCount(), 1);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), QStringLiteral("\u2192 U+2192"));
    EXPECT_EQ(iface->child(1), nullptr);
}
