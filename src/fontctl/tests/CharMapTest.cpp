/*
 * Checks TCharMap, a grid of 25 columns and 9 rows for the codes 32 to 256, through its geometry,
 * selection, painting, tool tips, keys and accessibility tree. The fixture gives the map a fixed
 * font and colour and logs the selected code at each OnCharChange and OnClick, so a test sends
 * made-up input and compares the logs with the sequence it expects. Cells and codes convert one
 * way throughout: code = column + 25 * row + 32. Tests that need focus or a tool tip show the map
 * first; many others work on the hidden widget, which grab() paints too.
 */
#include <fontctl/CharMap.h>
#include <platform/graphics/Colors.h>
#include <platform/fonts/Fonts.h>

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

using fontctl::TCharMap;

// googletest finds PrintTo by argument-dependent lookup, so it has to stand in QString's own
// namespace, the global one. Moved into the unnamed namespace below, it would not be found.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Global for the same reason; a failed CellAt comparison then reads as (0, 1).
void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace {

class CharMapTest : public testing::Test {
protected:
    CharMapTest()
    {
        // Font and colour are set before the handlers are attached, so nothing done here can reach
        // the logs.
        QFont font = map.font();
        font.setPixelSize(13);
        map.setFont(font);
        platform::SetFontName(&map, QStringLiteral("DejaVu Sans"));
        map.SetColor(platform::clWhite);
        // The code is read from the map inside the handler, so each entry also shows that the
        // selection had already moved when the event fired.
        map.OnCharChange = [this](QObject* sender) {
            EXPECT_EQ(sender, &map);
            changes.push_back(map.SelectedChar());
        };
        map.OnClick = [this](QObject*) { clicks.push_back(map.SelectedChar()); };
    }

    // In the map's own coordinates and worked out from its present size, so a point taken before a
    // resize is stale after it.
    QPoint Centre(int column, int row) const { return map.CellRect(column, row).center(); }

    // A move with `buttons` held, as the platform reports it during a drag.
    void Move(QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // A move names no button as its cause (NoButton) and passes the held ones separately; the
        // map's tracking is tested with the latter.
        QMouseEvent event(QEvent::MouseMove, QPointF(pos), map.mapToGlobal(QPointF(pos)), Qt::NoButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(&map, &event);
    }

    QColor PixelAt(QPoint pos) { return map.grab().toImage().pixelColor(pos); }

    TCharMap map;
    // Selected code at each OnCharChange, oldest first.
    std::vector<int> changes;
    // Selected code at each OnClick, oldest first.
    std::vector<int> clicks;
};

// Lefts of the grid lines from the steps between them.
std::vector<int> Lines(const std::vector<int>& steps)
{
    std::vector<int> lines{0};
    for (int step : steps)
        lines.push_back(lines.back() + step);
    return lines;
}

// The first `wideCount` steps are `wide` pixels and the rest one less: Steps(9, 1, 23) is one 23
// and eight 22s, together 199. `wideCount` must not exceed `count`, or the fill runs past the end
// of the vector.
std::vector<int> Steps(int count, int wideCount, int wide)
{
    std::vector<int> steps(count, wide - 1);
    std::fill_n(steps.begin(), wideCount, wide);
    return steps;
}

} // namespace

// The fixture sets neither size nor selection, so these are the map's own defaults.
TEST_F(CharMapTest, StartsAtDefaultSizeWithSpaceSelected)
{
    EXPECT_EQ(map.size(), QSize(350, 200));
    EXPECT_EQ(map.SelectedChar(), 32);
    EXPECT_EQ(map.accessibleName(), "Character grid");
}

// The lines run from 0 to the last pixel. For a width of 350 that is 349 pixels over 25 columns:
// 13 each with 24 left over, so the first 24 columns get 14. For a height of 200 it is 199 over 9
// rows: 22 each with 1 left over, so only the first row gets 23.
TEST_F(CharMapTest, CellRectsSpreadSparePixelsOverTheFirstCells)
{
    const struct {
        QSize size;
        std::vector<int> columnSteps, rowSteps;
    } cases[] = {
        {{350, 200}, Steps(25, 24, 14), Steps(9, 1, 23)},
        {{377, 241}, Steps(25, 1, 16), Steps(9, 6, 27)},
    };
    for (const auto& c : cases) {
        map.resize(c.size);
        const std::vector<int> xs = Lines(c.columnSteps), ys = Lines(c.rowSteps);
        // Checks the table itself: the expected lines have to end on the last pixel before they
        // can judge the map.
        ASSERT_EQ(xs.back(), c.size.width() - 1);
        ASSERT_EQ(ys.back(), c.size.height() - 1);
        for (int row = 0; row < TCharMap::RowCount; ++row)
            for (int column = 0; column < TCharMap::ColumnCount; ++column) {
                const QRect r = map.CellRect(column, row);
                // Neighbours share their border line: QRect's right is inclusive.
                EXPECT_EQ(r, QRect(QPoint(xs[column], ys[row]), QPoint(xs[column + 1], ys[row + 1])))
                    << c.size.width() << "x" << c.size.height() << " cell " << column << "," << row;
            }
    }
}

// At 350 by 200, column 0 spans x 0 to 14 and column 1 starts at 14, while row 0 spans y 0 to 23
// and row 1 starts at 23. The shared x goes to the left column and the shared y to the lower row,
// so (14, 23) is cell (0, 1). Points off the map give (-1, -1).
TEST_F(CharMapTest, CellAtGivesSharedBordersToTheLeftAndLowerCell)
{
    const struct {
        QPoint point, cell;
    } cases[] = {
        {{0, 0}, {0, 0}},       {{13, 22}, {0, 0}},     {{14, 5}, {0, 0}},    // vertical border → left
        {{15, 5}, {1, 0}},      {{5, 23}, {0, 1}},      {{14, 23}, {0, 1}},   // horizontal border → below
        {{336, 100}, {23, 4}},  {{337, 100}, {24, 4}},  {{349, 199}, {24, 8}},
        {{350, 100}, {-1, -1}}, {{-1, 100}, {-1, -1}},  {{100, 200}, {-1, -1}},
        {{100, -1}, {-1, -1}},  {{1000, 1000}, {-1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.CellAt(c.point.x(), c.point.y()), c.cell) << "point " << c.point.x() << "," << c.point.y();
}

// Every point of several sizes, against the cell rectangles themselves: the
// first column of a row whose rectangle holds the point, the last such row.
TEST_F(CharMapTest, CellAtAgreesWithTheCellRectanglesAtEverySize)
{
    // The small sizes matter most here: 12 by 7 has fewer pixels than the grid has columns and
    // rows, so several cells claim the same point and the tie rules alone decide.
    for (const QSize size : {QSize(350, 200), QSize(377, 241), QSize(26, 10), QSize(30, 40), QSize(1, 1),
                             QSize(12, 7), QSize(401, 233)}) {
        map.resize(size);
        // Two pixels beyond each edge are tried as well; no rectangle holds them, so the expected
        // cell stays (-1, -1).
        for (int y = -2; y <= size.height() + 1; ++y)
            for (int x = -2; x <= size.width() + 1; ++x) {
                QPoint want(-1, -1);
                for (int row = 0; row < TCharMap::RowCount; ++row)
                    for (int column = 0; column < TCharMap::ColumnCount; ++column)
                        if (map.CellRect(column, row).contains(x, y)) {
                            want = QPoint(column, row);
                            // Leaves only the column loop. The row loop runs on, so a later row
                            // that also holds the point replaces the cell found before.
                            break;
                        }
                ASSERT_EQ(map.CellAt(x, y), want)
                    << size.width() << "x" << size.height() << " point " << x << "," << y;
            }
    }
}

// The cases build on one another: 57 is the last value accepted, so the four after it show that a
// value out of range is ignored, not clamped. Code 256 has a cell but is refused here; the mouse
// and Ctrl+End do reach it.
TEST_F(CharMapTest, SetSelectedCharTakes32To241AndFiresNothing)
{
    const struct {
        int value, expected;
    } cases[] = {{65, 65}, {32, 32}, {241, 241}, {57, 57}, {31, 57}, {242, 57}, {256, 57}, {-5, 57}};
    for (const auto& c : cases) {
        map.SetSelectedChar(c.value);
        EXPECT_EQ(map.SelectedChar(), c.expected) << "value " << c.value;
    }
    EXPECT_TRUE(changes.empty());
}

TEST_F(CharMapTest, SelectionIsDrawnInActiveCaptionColours)
{
    map.SetSelectedChar(241); // column 9 of row 8
    const QImage image = map.grab().toImage();
    const QRect selected = map.CellRect(9, 8);
    const QColor brush = platform::toQColor(platform::clActiveCaption);
    // One pixel in from the corner is past the border line and clear of the character, so it shows
    // the cell's fill.
    EXPECT_EQ(image.pixelColor(selected.topLeft() + QPoint(1, 1)), brush);
    EXPECT_EQ(image.pixelColor(selected.topLeft()), QColor(Qt::black)); // outline
    EXPECT_EQ(image.pixelColor(map.CellRect(8, 8).topLeft() + QPoint(1, 1)), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(map.CellRect(0, 0).topLeft() + QPoint(1, 1)), QColor(Qt::white));

    // The character is drawn in the caption text colour.
    const QColor text = platform::toQColor(platform::clCaptionText);
    // The sum of the three channel differences: 0 for equal colours and at most 765, so the 1000
    // that `nearest` starts from lies above any result.
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    int nearest = 1000;
    for (int y = selected.top() + 1; y < selected.bottom(); ++y)
        for (int x = selected.left() + 1; x < selected.right(); ++x)
            nearest = std::min(nearest, distance(image.pixelColor(x, y), text));
    // Smoothed glyph edges may leave no pixel in the exact text colour, so it is enough that one
    // comes within a quarter of the way from it to the fill.
    EXPECT_LT(nearest, distance(brush, text) / 4);
}

// A press on the cell already selected logs nothing, and neither does a second move within a cell,
// so ten moves over five cells log five codes. OnClick waits for the release.
TEST_F(CharMapTest, DragAcrossFiveCellsFiresFiveChanges)
{
    QTest::mousePress(&map, Qt::LeftButton, {}, Centre(0, 0)); // already selected
    EXPECT_TRUE(changes.empty());
    for (int column = 1; column <= 5; ++column) {
        Move(Centre(column, 0));
        Move(Centre(column, 0) + QPoint(1, 1)); // still the same cell
    }
    Move(QPoint(600, 5)); // outside: nothing changes
    EXPECT_EQ(changes, (std::vector<int>{33, 34, 35, 36, 37}));
    EXPECT_EQ(map.SelectedChar(), 37);
    EXPECT_TRUE(clicks.empty());

    QTest::mouseRelease(&map, Qt::LeftButton, {}, Centre(5, 0));
    EXPECT_EQ(clicks, std::vector<int>{37});
}

// Code 65 is column 8 of row 1: 8 + 25 + 32. Going on to 66 and back logs 65, 66, 65, since a
// return to an earlier cell is a change like any other. The button makes a difference only to
// OnClick.
TEST_F(CharMapTest, EveryButtonSelectsButOnlyTheLeftClicks)
{
    const struct {
        Qt::MouseButton button;
        std::vector<int> clicks;
    } cases[] = {{Qt::LeftButton, {65}}, {Qt::RightButton, {}}, {Qt::MiddleButton, {}}};
    for (const auto& c : cases) {
        // Moves the selection off 65, where the last button left it; otherwise the next press
        // would change nothing.
        map.SetSelectedChar(32);
        changes.clear();
        clicks.clear();
        QTest::mousePress(&map, c.button, {}, Centre(8, 1));
        Move(Centre(9, 1), c.button);
        Move(Centre(8, 1), c.button);
        QTest::mouseRelease(&map, c.button, {}, Centre(8, 1));
        EXPECT_EQ(changes, (std::vector<int>{65, 66, 65})) << "button " << c.button;
        EXPECT_EQ(clicks, c.clicks) << "button " << c.button;
    }
}

// Column 24 of row 8 gives 24 + 200 + 32 = 256, one more than a byte holds. The cell can be
// selected and clicked like the others, though it has no character to draw.
TEST_F(CharMapTest, LastCellIsCode256AndShowsNoCharacter)
{
    map.resize(377, 241);
    QTest::mousePress(&map, Qt::LeftButton, {}, Centre(24, 8));
    QTest::mouseRelease(&map, Qt::LeftButton, {}, Centre(24, 8));
    EXPECT_EQ(map.SelectedChar(), 256);
    EXPECT_EQ(changes, std::vector<int>{256});

    const QImage image = map.grab().toImage();
    const QRect cell = map.CellRect(24, 8);
    const QColor brush = platform::toQColor(platform::clActiveCaption);
    // Leaves out the border lines and asks for the plain fill everywhere else, so a single pixel
    // of a drawn character would fail the test.
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), brush) << x << "," << y;
}

// The press selects 3 + 50 + 32 = 85. A release off the map keeps that selection but counts as no
// click, and it ends the drag even so: the later move, still reporting a held button, changes
// nothing.
TEST_F(CharMapTest, ReleaseOutsideEndsTrackingWithoutClick)
{
    QTest::mousePress(&map, Qt::LeftButton, {}, Centre(3, 2));
    QTest::mouseRelease(&map, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_TRUE(clicks.empty());
    Move(Centre(7, 7)); // no longer tracking
    EXPECT_EQ(map.SelectedChar(), 3 + 25 * 2 + 32);
    EXPECT_EQ(changes, std::vector<int>{85});
}

TEST_F(CharMapTest, PaintingFiresNoChange)
{
    QTest::mousePress(&map, Qt::LeftButton, {}, Centre(4, 4));
    QTest::mouseRelease(&map, Qt::LeftButton, {}, Centre(4, 4));
    // Drops the entry made by the press, so that whatever is logged from here on comes from
    // painting or resizing.
    changes.clear();
    map.grab();
    map.resize(377, 241);
    map.grab();
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(map.SelectedChar(), 4 + 25 * 4 + 32); // a resize keeps the cell
}

namespace {

// Notes whether the watched widget was painted.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        // False passes the event on, so the watched widget still paints.
        return false;
    }
};

} // namespace

TEST_F(CharMapTest, HighlightShowsAtOnceAndFontChangesRepaint)
{
    map.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
    // Handles the paints still pending from show() before the watch is installed, so that they are
    // not taken for the press's own.
    QApplication::processEvents();
    PaintWatch watch;
    map.installEventFilter(&watch);

    // No events are processed between the press and the check, so a paint merely queued for later
    // would not be seen.
    QTest::mousePress(&map, Qt::LeftButton, {}, Centre(6, 3));
    EXPECT_TRUE(watch.painted) << "the press repaints before returning";
    QTest::mouseRelease(&map, Qt::LeftButton, {}, Centre(6, 3));

    watch.painted = false;
    const QImage before = map.grab().toImage();
    platform::SetFontName(&map, QStringLiteral("DejaVu Serif"));
    QApplication::processEvents();
    EXPECT_TRUE(watch.painted);
    EXPECT_NE(map.grab().toImage(), before);
}

// The character follows the code after a colon; for 256, which has none, the colon goes too.
TEST_F(CharMapTest, DescribesTheSelectionForAssistiveTechnology)
{
    map.SetSelectedChar(65);
    EXPECT_EQ(map.accessibleDescription(), "Selected character code 65: A");
    map.resize(377, 241);
    QTest::mousePress(&map, Qt::LeftButton, {}, Centre(24, 8));
    EXPECT_EQ(map.accessibleDescription(), "Selected character code 256");
}

// The codes above 127 map as in Windows-1252: 128 is U+20AC, and 0x81 has no character, so its tip
// gives the bare code. The second line appears only for a character that exists but is missing
// from the font, never for a code without one.
TEST_F(CharMapTest, ToolTipNamesTheCharacterAndWhetherTheFontHasIt)
{
    const struct {
        const char* font;
        int code;
        QString tip;
    } cases[] = {
        {"DejaVu Sans", 65, "U+0041 LATIN CAPITAL LETTER A"},
        {"DejaVu Sans", 128, "U+20AC EURO SIGN"},
        {"DejaVu Sans", 32, "U+0020 SPACE"},
        {"DejaVu Sans", 160, "U+00A0 NO-BREAK SPACE"},
        {"DejaVu Sans", 127, "U+007F\nDejaVu Sans lacks this character"}, // a control: no name
        {"DejaVu Sans", 0x81, "Code 129: no character"},
        {"DejaVu Sans", 256, "Code 256: no character"},
        {"Glyphora Raster", 65, "U+0041 LATIN CAPITAL LETTER A"},
        {"Glyphora Raster", 233, "U+00E9 LATIN SMALL LETTER E WITH ACUTE\nGlyphora Raster lacks this character"},
        {"Arial", 128, "U+20AC EURO SIGN"}, // drawn by its installed twin, which has it
    };
    for (const auto& c : cases) {
        platform::SetFontName(&map, QString::fromLatin1(c.font));
        // Undoes the code formula: 233 is cell 201, which is column 1 of row 8.
        const int cell = c.code - 32;
        EXPECT_EQ(map.CellToolTip(cell % 25, cell / 25), c.tip) << c.font << " " << c.code;
    }
}

TEST_F(CharMapTest, HoverShowsTheToolTipOfTheCellUnderThePointer)
{
    map.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
    const QPoint at = Centre(8, 4); // code 140
    QHelpEvent help(QEvent::ToolTip, at, map.mapToGlobal(at));
    QApplication::sendEvent(&map, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "U+0152 LATIN CAPITAL LIGATURE OE");

    const QPoint outside(map.width() + 5, 5);
    QHelpEvent away(QEvent::ToolTip, outside, map.mapToGlobal(outside));
    QApplication::sendEvent(&map, &away);
    // Qt has one tool tip for the whole application, so it is hidden here rather than left showing
    // for later tests.
    QToolTip::hideText();
}

// The fill follows a precedence: the selected cell keeps its own colours even if the font lacks
// its character (200), a lacking cell is dimmed, and the rest are white. CellLacking gives the
// same verdict without painting.
TEST_F(CharMapTest, CellsTheFontLacksAreDimmed)
{
    platform::SetFontName(&map, QStringLiteral("Glyphora Raster")); // codes 32 to 126 only
    map.SetSelectedChar(200);                                        // selected: its own colours
    const QImage image = map.grab().toImage();
    const auto background = [&](int code) {
        const int cell = code - 32;
        return image.pixelColor(map.CellRect(cell % 25, cell / 25).topLeft() + QPoint(1, 1));
    };
    const QColor dimmed(224, 224, 224); // a quarter of the way from white to grey
    EXPECT_EQ(background(65), QColor(Qt::white));
    EXPECT_EQ(background(126), QColor(Qt::white));
    EXPECT_EQ(background(0x81), QColor(Qt::white)); // no character: nothing to lack
    EXPECT_EQ(background(233), dimmed);
    EXPECT_EQ(background(128), dimmed);
    EXPECT_EQ(background(200), platform::toQColor(platform::clActiveCaption));
    EXPECT_TRUE(map.CellLacking((233 - 32) % 25, (233 - 32) / 25));
    EXPECT_FALSE(map.CellLacking((65 - 32) % 25, (65 - 32) / 25));
}

// From 65, column 8 of row 1, Up and Down move by 25, Home and End go to the row's ends 57 and 81,
// and Page Up and Page Down to the same column in the top and bottom rows, 40 and 240. Left and
// Right run on across rows, so 56 and 57 are neighbours. A key with nowhere to go leaves the
// selection alone and logs nothing.
TEST_F(CharMapTest, KeysMoveTheSelectionAndEnterClicks)
{
    map.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
    EXPECT_EQ(map.focusPolicy(), Qt::StrongFocus);
    const struct {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
    } cases[] = {
        {65, Qt::Key_Right, {}, 66},   {65, Qt::Key_Left, {}, 64},   {65, Qt::Key_Down, {}, 90},
        {65, Qt::Key_Up, {}, 40},      {40, Qt::Key_Up, {}, 40},     {56, Qt::Key_Left, {}, 56 - 1},
        {57, Qt::Key_Left, {}, 56},    {56, Qt::Key_Right, {}, 57},  {32, Qt::Key_Left, {}, 32},
        {65, Qt::Key_Home, {}, 57},    {65, Qt::Key_End, {}, 81},    {65, Qt::Key_Home, Qt::ControlModifier, 32},
        {65, Qt::Key_End, Qt::ControlModifier, 256},                 {65, Qt::Key_PageUp, {}, 40},
        {65, Qt::Key_PageDown, {}, 240},                             {240, Qt::Key_Down, {}, 240},
    };
    for (const auto& c : cases) {
        map.SetSelectedChar(std::min(c.from, 241));
        if (c.from == 256)
            QTest::keyClick(&map, Qt::Key_End, Qt::ControlModifier);
        changes.clear();
        QTest::keyClick(&map, c.key, c.modifiers);
        EXPECT_EQ(map.SelectedChar(), c.to) << "from " << c.from << " key " << c.key;
        EXPECT_EQ(changes, c.to == c.from ? std::vector<int>{} : std::vector<int>{c.to});
    }
    map.SetSelectedChar(70);
    QTest::keyClick(&map, Qt::Key_Return);
    QTest::keyClick(&map, Qt::Key_Space);
    QTest::keyClick(&map, Qt::Key_Enter);
    EXPECT_EQ(clicks, (std::vector<int>{70, 70, 70}));
}

// A child's index is its code less 32, so child(33) is code 65. Comparing interfaces by pointer
// works only because child() returns the same object each time it is asked for a cell.
TEST_F(CharMapTest, AssistiveTechnologySeesEachCellAsANamedItem)
{
    map.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
    map.setFocus();
    map.SetSelectedChar(65);
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&map);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->role(), QAccessible::List);
    ASSERT_EQ(grid->childCount(), 225);
    const struct {
        int code;
        QString name;
    } cases[] = {{65, "A U+0041"}, {32, "U+0020"}, {128, QString(QChar(0x20AC)) + " U+20AC"},
                 {0x81, "Code 129: no character"}, {256, "Code 256: no character"}};
    for (const auto& c : cases) {
        QAccessibleInterface* cell = grid->child(c.code - 32);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::ListItem);
        EXPECT_EQ(cell->text(QAccessible::Name), c.name);
        EXPECT_EQ(cell->parent(), grid);
        EXPECT_EQ(grid->indexOfChild(cell), c.code - 32);
        EXPECT_EQ(cell->state().selected, c.code == 65) << c.code;
    }
    EXPECT_EQ(grid->child(33)->text(QAccessible::Description), "U+0041 LATIN CAPITAL LETTER A");
    EXPECT_EQ(grid->focusChild(), grid->child(33));
    const QRect cell = map.CellRect(8, 1);
    // childAt() takes screen coordinates and rect() returns them, hence the mapToGlobal() on both
    // lines.
    EXPECT_EQ(grid->childAt(map.mapToGlobal(cell.center()).x(), map.mapToGlobal(cell.center()).y()), grid->child(33));
    EXPECT_EQ(grid->child(33)->rect(), QRect(map.mapToGlobal(cell.topLeft()), cell.size()));
}
