#pragma once

// The bundled skins as data: outline, palette, layout and sound of each.
// Everything the skin maker draws and writes comes from these tables.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <vector>

namespace skinmaker {

// The settings panel keeps its built-in size; a skin only places it.
inline constexpr QSize kSettingsSize{263, 113};

enum class Outline {
    Gauge,      // rounded body with a round badge bulging out of its top-left, a hole in the badge
    Ledger,     // paper sheet: chamfered corners, a notch in the bottom edge, binder holes
    Wave,       // wavy top and bottom edges, bubbles cut out of the title band
};

enum class FrameStyle {
    Well,       // recessed dark well with a lit lower lip
    Rule,       // printed double rule
    Glass,      // frosted rounded pane
};

enum class ButtonShape { Round, Chamfered, Pill };
enum class ButtonSymbol { Menu, Minimize, Exit };

struct ControlColors {
    QColor back;
    QColor text;
};

struct ButtonDesign {
    QString name;           // component name, used in file and section names
    ButtonSymbol symbol;
    QPoint pos;             // top-left in the form
    QSize size;
    double pitch;           // base frequency of the click, Hz
};

struct Palette {
    QColor bodyTop, bodyBottom;     // body gradient
    QColor band;                    // title band tint (drawn with its own alpha)
    QColor edge;                    // the solid outermost row of the outline
    QColor holeEdge;                // the solid row around holes and notches
    QColor light, shadow;           // bevel highlight and shadow
    QColor accent;
    QColor title, subtitle;
    QColor buttonTop, buttonBottom, buttonEdge, buttonGlyph;
    QColor hover;                   // glyph and glow of a lit button
    QColor danger;                  // the exit button's lit colour
};

struct TitleDesign {
    QString fontFile;       // file name, looked up in the font folders
    qreal pixelSize;
    QPoint baseline;
    QString subtitleFontFile;
    qreal subtitlePixelSize;
    QString subtitle;
};

enum class SoundStyle {
    Tick,       // short bright click
    Tap,        // soft noisy tap, like paper
    Drop,       // falling pitch, like a drop of water
};

struct SkinDesign {
    QString name;
    QString artist, email, web;
    QSize size;
    Outline outline;
    FrameStyle frames;
    ButtonShape buttonShape;
    SoundStyle sound;
    Palette palette;
    TitleDesign title;
    QRect titleBand;        // the drag area that carries the title
    QRect fontList;
    ControlColors fontListColors;
    QPoint settings;
    ControlColors settingsColors;
    QRect memo;
    ControlColors memoColors;
    std::array<ButtonDesign, 3> buttons;
};

const std::vector<SkinDesign>& bundledSkins();

inline QRect settingsRect(const SkinDesign& s) { return QRect(s.settings, kSettingsSize); }

} // namespace skinmaker
