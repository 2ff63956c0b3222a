/*
 * Holds the three bundled skins as tables of values, one builder function for each. bundledSkins
 * hands them out as a single list, which makeAll puts together on first use, adding the artist
 * details that the skins share. The builders only fill in numbers, colours and names and draw
 * nothing. Positions count from the form's top-left corner, and nothing here checks that they fit
 * the form or each other, so a change to one rectangle has to be worked through its neighbours by
 * hand.
 */
#include "SkinDesign.h"

namespace skinmaker {

namespace {

const QString kArtist = QStringLiteral("The Glyphora project");
const QString kEmail = QStringLiteral("skins@glyphora.example");
const QString kWeb = QStringLiteral("https://glyphora.example/skins");

// Dark graphite with a blue accent: a rounded body, a round badge with a
// hole bulging out of its top-left corner, round title buttons.
SkinDesign roviz()
{
    // The enum members of SkinDesign have no default values, so each builder must set them all.
    // The artist details are left empty here, as makeAll fills them in.
    SkinDesign s;
    s.name = QStringLiteral("Roviz");
    s.size = QSize(582, 372);
    s.outline = Outline::Gauge;
    s.frames = FrameStyle::Well;
    s.buttonShape = ButtonShape::Round;
    s.sound = SoundStyle::Tick;
    // Designated initialisers must follow the order in which Palette declares its members. The
    // band is the one colour with its own alpha, here 10 of 255, so it barely tints the body.
    s.palette = Palette{
        .bodyTop = QColor(60, 65, 75), .bodyBottom = QColor(29, 32, 38),
        .band = QColor(255, 255, 255, 10),
        .edge = QColor(9, 10, 12), .holeEdge = QColor(9, 10, 12),
        .light = QColor(112, 120, 134), .shadow = QColor(8, 9, 11),
        .accent = QColor(64, 156, 255),
        .title = QColor(228, 233, 240), .subtitle = QColor(142, 154, 172),
        .buttonTop = QColor(84, 91, 104), .buttonBottom = QColor(38, 42, 50),
        .buttonEdge = QColor(10, 11, 13), .buttonGlyph = QColor(206, 213, 223),
        .hover = QColor(118, 194, 255), .danger = QColor(255, 96, 84),
    };
    // The values go by position: title font, pixel size and baseline, then the subtitle's font,
    // size and text.
    s.title = TitleDesign{QStringLiteral("DejaVuSans-Bold.ttf"), 28, QPoint(104, 64),
                        QStringLiteral("DejaVuSans.ttf"), 10, QStringLiteral("FONT VIEWER")};
    s.titleBand = QRect(12, 24, 558, 62);
    s.fontList = QRect(28, 98, 240, 250);
    // The background comes first and the text colour second, as in ControlColors.
    s.fontListColors = {QColor(222, 227, 234), QColor(26, 30, 38)};
    s.settings = QPoint(291, 98);
    s.settingsColors = {QColor(47, 53, 63), QColor(236, 241, 248)};
    // The right column is stacked by hand: the settings panel ends at 98 + 113 = 211, and after a
    // gap of 14 the memo runs from 225 to 348, level with the end of the font list at 98 + 250.
    s.memo = QRect(291, 225, 263, 123);
    s.memoColors = {QColor(236, 239, 243), QColor(24, 27, 33)};
    // Names become file and section names in writeSkin, and renderPreview looks them up through
    // skinformat::kTitleButtons, so they must agree with that list. The buttons are 31 pixels
    // apart, and the last ends at 554, in line with the memo's right edge.
    s.buttons = {{
        {QStringLiteral("MenuButton"), ButtonSymbol::Menu, QPoint(468, 43), QSize(24, 24), 1760},
        {QStringLiteral("MinimizeButton"), ButtonSymbol::Minimize, QPoint(499, 43), QSize(24, 24), 1480},
        {QStringLiteral("ExitButton"), ButtonSymbol::Exit, QPoint(530, 43), QSize(24, 24), 1175},
    }};
    return s;
}

// Ivory paper: a sheet with cut corners, a thumb notch in the top edge,
// two binder holes in the left margin, ink and a red rule.
SkinDesign vellum()
{
    SkinDesign s;
    s.name = QStringLiteral("Vellum");
    s.size = QSize(600, 362);
    s.outline = Outline::Ledger;
    s.frames = FrameStyle::Rule;
    s.buttonShape = ButtonShape::Chamfered;
    s.sound = SoundStyle::Tap;
    s.palette = Palette{
        .bodyTop = QColor(253, 250, 240), .bodyBottom = QColor(238, 229, 207),
        .band = QColor(0, 0, 0, 0),  // the sheet's band is not tinted
        .edge = QColor(122, 100, 74), .holeEdge = QColor(150, 127, 98),
        .light = QColor(255, 255, 251), .shadow = QColor(176, 158, 128),
        .accent = QColor(166, 38, 42),
        .title = QColor(50, 39, 31), .subtitle = QColor(130, 106, 82),
        .buttonTop = QColor(252, 248, 237), .buttonBottom = QColor(225, 214, 189),
        .buttonEdge = QColor(122, 100, 74), .buttonGlyph = QColor(72, 56, 42),
        .hover = QColor(166, 38, 42), .danger = QColor(186, 28, 34),
    };
    s.title = TitleDesign{QStringLiteral("LiberationSerif-BoldItalic.ttf"), 32, QPoint(60, 47),
                        QStringLiteral("LiberationSerif-Italic.ttf"), 14,
                        QStringLiteral("a specimen book of your fonts")};
    s.titleBand = QRect(48, 6, 546, 54);
    s.fontList = QRect(58, 78, 236, 258);
    s.fontListColors = {QColor(255, 253, 247), QColor(44, 36, 30)};
    s.settings = QPoint(314, 78);
    s.settingsColors = {QColor(233, 223, 199), QColor(58, 42, 30)};
    // The panel ends at 78 + 113 = 191, so the gap is 16 here; memo and font list both end at 336.
    s.memo = QRect(314, 207, 263, 129);
    s.memoColors = {QColor(255, 253, 247), QColor(30, 30, 44)};
    // Buttons 34 wide at steps of 39 leave gaps of 5 and end at 577, the memo's right edge.
    s.buttons = {{
        {QStringLiteral("MenuButton"), ButtonSymbol::Menu, QPoint(465, 20), QSize(34, 22), 900},
        {QStringLiteral("MinimizeButton"), ButtonSymbol::Minimize, QPoint(504, 20), QSize(34, 22), 760},
        {QStringLiteral("ExitButton"), ButtonSymbol::Exit, QPoint(543, 20), QSize(34, 22), 620},
    }};
    return s;
}

// Vivid teal to indigo: wavy top and bottom edges, rising bubbles cut out of
// the title band, sunny pill buttons; the font list sits on the right.
SkinDesign lagoon()
{
    SkinDesign s;
    s.name = QStringLiteral("Lagoon");
    s.size = QSize(576, 384);
    s.outline = Outline::Wave;
    s.frames = FrameStyle::Glass;
    s.buttonShape = ButtonShape::Pill;
    s.sound = SoundStyle::Drop;
    // Unlike in the other two skins, holeEdge is much lighter than edge, which sets the rims of
    // the bubbles off from the dark outline.
    s.palette = Palette{
        .bodyTop = QColor(0, 178, 186), .bodyBottom = QColor(86, 50, 172),
        .band = QColor(255, 255, 255, 18),
        .edge = QColor(22, 22, 72), .holeEdge = QColor(232, 252, 255),
        .light = QColor(168, 244, 248), .shadow = QColor(20, 28, 82),
        .accent = QColor(255, 198, 64),
        .title = QColor(255, 255, 255), .subtitle = QColor(255, 222, 122),
        .buttonTop = QColor(255, 218, 110), .buttonBottom = QColor(255, 146, 60),
        .buttonEdge = QColor(104, 46, 22), .buttonGlyph = QColor(74, 32, 20),
        .hover = QColor(255, 255, 255), .danger = QColor(255, 78, 98),
    };
    s.title = TitleDesign{QStringLiteral("DejaVuSans-BoldOblique.ttf"), 30, QPoint(80, 68),
                        QStringLiteral("DejaVuSansCondensed-Bold.ttf"), 12,
                        QStringLiteral("font viewer")};
    s.titleBand = QRect(8, 14, 560, 70);
    s.fontList = QRect(312, 96, 236, 248);
    s.fontListColors = {QColor(212, 243, 245), QColor(14, 36, 62)};
    // The columns are swapped: panel and memo span 28 to 291, and the font list starts at 312.
    // Both columns end at 344.
    s.settings = QPoint(28, 96);
    s.settingsColors = {QColor(255, 201, 84), QColor(52, 22, 72)};
    s.memo = QRect(28, 223, 263, 121);
    s.memoColors = {QColor(250, 251, 255), QColor(40, 28, 90)};
    // The pitch falls from button to button, as in the other skins, so the exit button has the
    // lowest click.
    s.buttons = {{
        {QStringLiteral("MenuButton"), ButtonSymbol::Menu, QPoint(432, 38), QSize(36, 24), 1320},
        {QStringLiteral("MinimizeButton"), ButtonSymbol::Minimize, QPoint(472, 38), QSize(36, 24), 1100},
        {QStringLiteral("ExitButton"), ButtonSymbol::Exit, QPoint(512, 38), QSize(36, 24), 880},
    }};
    return s;
}

std::vector<SkinDesign> makeAll()
{
    std::vector<SkinDesign> all{roviz(), vellum(), lagoon()};
    // The loop runs by reference; with a copy the details would be lost.
    for (SkinDesign& s : all) {
        s.artist = kArtist;
        s.email = kEmail;
        s.web = kWeb;
    }
    return all;
}

} // namespace

// Gives the skins in a fixed order. The list is built once, on the first call, and lives until the
// program ends, so callers may keep the reference.
const std::vector<SkinDesign>& bundledSkins()
{
    static const std::vector<SkinDesign> all = makeAll();
    return all;
}

} // namespace skinmaker
