#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;
struct _FcCharSet;
struct _FcConfig;

namespace platform {

// Font type bits of an enumerated font.
constexpr unsigned RASTER_FONTTYPE = 0x0001;
constexpr unsigned TRUETYPE_FONTTYPE = 0x0004;

// One font of a family as the enumeration reports it: cell height and
// internal leading in pixels (their difference is the character height),
// and its type: TRUETYPE_FONTTYPE for a TrueType or CFF outline font,
// RASTER_FONTTYPE for each strike of a bitmap font, neither for any other
// scalable font (Type 1, for instance). Only a raster font's height names a
// size it has.
struct EnumeratedFont {
    int height = 0;
    int internalLeading = 0;
    unsigned fontType = 0;
};

// One font file of a family and its format as the font system names it:
// "TrueType", "CFF", "Type 1", "PCF", "BDF", ...
struct FontFile {
    QString path;
    QString format;
    QList<int> faces; // the family's faces in the file by their index, sorted
};

// The files and the style names of one installed family.
struct FamilyDetails {
    std::vector<FontFile> files; // sorted by path
    QStringList styles;          // each once, sorted
};

// An installed face found by its PostScript name.
struct InstalledFace {
    QString path;
    qint64 revision = 0; // the font's revision (16.16 fixed), as its head table says
};

// The characters a family has, by the union of its fonts' character sets.
// Empty (knowing nothing) it has every character.
class FontCoverage {
public:
    // The coverage that holds exactly `codes`.
    static FontCoverage Of(const std::vector<char32_t>& codes);

    bool Has(char32_t code) const;
    // How many of `codes` the family has.
    int CountOf(const std::vector<char32_t>& codes) const;
    // True when this family has every character `needed` holds.
    bool HasAll(const FontCoverage& needed) const;
    // Up to `count` printable characters from `from` on, in code point order
    // (none when nothing is known).
    QString First(char32_t from, int count) const;

private:
    friend class Fonts;
    std::shared_ptr<_FcCharSet> m_set;
};

// The file and face index of one font, whether it is scalable, and its
// characters.
struct FaceFile {
    QString path;
    int index = 0;
    bool scalable = false;
    FontCoverage characters;
};

// What the font system says of the installed fonts, from fontconfig.
// The answers are read in one pass and cached until the installed fonts change.
class Fonts {
public:
    // The installed families, each once, sorted without regard to case, with
    // the pseudo entry "Default".
    static QStringList InstalledFamilies();

    // True when `family` is an sfnt outline (TrueType or OpenType) family; a
    // family the system lacks is judged by the face substituted for it.
    static bool IsTrueType(const QString& family);

    // The fonts of a family, matched without regard to case. A family the
    // system lacks has none, unless the configuration aliases the name to an
    // installed face as the same face ("Arial" to its metric twin).
    static std::vector<EnumeratedFont> EnumFamily(const QString& family);

    // The installed family that draws `family`: itself when installed (in its
    // installed spelling), else the face fontconfig substitutes, resolved once.
    // Qt is only ever given installed families: asking it for a missing one
    // starts a fallback search that grows faster than the number of families.
    // Qt's font database holds only the families asked for here: the first
    // question about a family reads its files into memory and hands them to
    // Qt, so its font may be drawn from then on.
    static QString DrawingFamily(const QString& family);

    // The font of an installed family that a plain request for it gets:
    // the upright one of regular weight and normal width, or the nearest.
    // None (empty path) for a family the system lacks.
    static FaceFile RegularFace(const QString& family);

    // The files, formats and styles of an installed family (matched without
    // regard to case); none for a family the system lacks. Read at the first
    // question about that family and cached with the rest.
    static FamilyDetails Details(const QString& family);

    // The characters of the family that draws `family` (see DrawingFamily),
    // read at the first question about that family and cached with the rest.
    static FontCoverage Coverage(const QString& family);

    // The installed faces of that PostScript name (matched exactly).
    static std::vector<InstalledFace> FacesNamed(const QString& postScriptName);

    // A font file shown without installing it, for this run only: Qt draws
    // it from `data`, and the answers above take its family as an installed
    // scalable family (TrueType when `trueType`) whose first installed face
    // Qt alone knows. A second file replaces the first. The family's name,
    // or empty when Qt cannot use the data.
    static QString OpenFontData(const QByteArray& data, bool trueType);
    // The family of the font file shown so, if any.
    static QString OpenedFamily();

    // Reads the font configuration and the font folders again, whatever
    // their time stamps say, and drops every cached answer; the families
    // handed to Qt that are still installed are read again from their files.
    // ReadInstalledFonts then UseInstalledFonts.
    static void Reload();

    // The configuration and the fonts of the font folders, read anew into a
    // set of their own: the current answers are untouched, so this may run
    // on any thread. A FIFO in a font folder, whose opening would wait for a
    // writer, is let go empty (it is no font), so the read does not block
    // on it; the
    // folders of `changedFiles` are scanned again though their time stamps
    // did not change (a file written in place). Null when the configuration
    // cannot be read.
    static std::shared_ptr<_FcConfig> ReadInstalledFonts(const QStringList& changedFiles = {});
    // Makes `fonts` (from ReadInstalledFonts) the installed fonts: every
    // cached answer goes, and the families handed to Qt that are still
    // installed are read again from their files as they are now. Call on
    // the user-interface thread.
    static void UseInstalledFonts(std::shared_ptr<_FcConfig> fonts);

    // The font files read for drawing through Qt (DrawingFamily's faces):
    // a change to one of them is a change of the installed fonts.
    static QStringList DrawnFiles();

    // The font folders of the configuration and those found inside them;
    // a configured folder may not exist (yet).
    static QStringList Folders();

    // Vertical pixels per logical inch of the screen.
    static int PixelsPerInch();
};

// A widget font keeps the name the program gave it ("Arial") while Qt draws
// it in the installed face that stands in for that name.
QFont DrawingFont(const QFont& base, const QString& name);
void SetFontName(QWidget* widget, const QString& name);
QString FontName(const QWidget* widget);

// A font's height as a negative character height in pixels: its pixel size,
// or its point size at the screen's pixels per inch.
int FontHeight(const QFont& font);

} // namespace platform
