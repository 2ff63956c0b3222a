#pragma once

// The layout of a skin folder, written once for the engine that reads it, the
// main window that applies it and the skin maker that writes it: the file
// names, the coord.ini sections and keys, and the defaults of what the main
// window reads. Header-only and free of the platform layer, so that the skin
// maker can use it with nothing but Qt.

#include <QString>

#include <array>
#include <cstddef>

namespace skinformat {

// The bitmaps a component can have, each the file <prefix><Name>.bmp in the
// skin folder (a picture may be a .jpg instead).
enum class Face : unsigned char { Mask, Pressed, Over, Disabled, Picture, Count };

struct FacePrefix {
    Face face;
    const char* prefix;
};

inline constexpr std::array<FacePrefix, std::size_t(Face::Count)> kFacePrefixes = {{
    {Face::Mask, "mask_"},
    {Face::Pressed, "pressedBmp_"},
    {Face::Over, "overBmp_"},
    {Face::Disabled, "disabledBmp_"},
    {Face::Picture, "picture_"},
}};

// The table lists every face once, in the enum's order, so that a face added
// to the enum cannot go without its prefix.
constexpr bool FacesInEnumOrder()
{
    for (std::size_t i = 0; i < kFacePrefixes.size(); ++i)
        if (kFacePrefixes[i].face != Face(i))
            return false;
    return true;
}
static_assert(FacesInEnumOrder(), "kFacePrefixes must list every Face in the enum's order");

constexpr const char* Prefix(Face face)
{
    return kFacePrefixes[std::size_t(face)].prefix;
}

// folder/<prefix><name><extension>.
inline QString FaceFile(const QString& folder, Face face, const QString& name, const char* extension = ".bmp")
{
    return folder + u'/' + QLatin1String(Prefix(face)) + name + QLatin1String(extension);
}

// A bitmap's high-resolution companion, drawn on screens of two or more
// device pixels per pixel: the same name with "@2x" before the extension
// (mask_MainForm@2x.bmp), twice the size on both axes. The outline still
// comes from the normal bitmap.
inline constexpr const char* kHiResSuffix = "@2x";

inline QString HiResFile(const QString& file)
{
    const qsizetype dot = file.lastIndexOf(u'.');
    const qsizetype slash = file.lastIndexOf(u'/');
    const qsizetype at = dot > slash ? dot : file.size();
    return file.left(at) + QLatin1String(kHiResSuffix) + file.mid(at);
}

// folder/<name>.wav: a shaped button's click sound.
inline QString SoundFile(const QString& folder, const QString& name)
{
    return folder + u'/' + name + QLatin1String(".wav");
}

// The installed skins: one folder each in "Skins" beside the program.
inline constexpr const char* kSkinsFolder = "Skins";

// <program folder>Skins/, for a program folder that ends in "/".
inline QString SkinsFolder(const QString& programFolder)
{
    return programFolder + QLatin1String(kSkinsFolder) + u'/';
}

// <program folder>Skins/<name>: the folder of the skin of that name.
inline QString SkinFolder(const QString& programFolder, const QString& name)
{
    return SkinsFolder(programFolder) + name;
}

inline constexpr const char* kCoordIni = "coord.ini";

inline QString CoordIniFile(const QString& folder)
{
    return folder + u'/' + QLatin1String(kCoordIni);
}

// The four keys of a place in coord.ini.
struct GeometryKeys {
    const char* left;
    const char* top;
    const char* width;
    const char* height;
};

// A shaped control's or shape shifter's section, named after the component;
// a missing value keeps the component's current one.
inline constexpr GeometryKeys kComponentKeys{"left", "top", "width", "height"};

// The main window's layout sections; a missing value takes the section's default.
inline constexpr GeometryKeys kLayoutKeys{"Left", "Top", "Width", "Height"};
inline constexpr const char* kBackColor = "BackColor";
// The font list's filter field, in the FontList section, relative to the
// list's top-left corner; without a positive width and height the field
// lies across the list's bottom edge.
inline constexpr GeometryKeys kFilterKeys{"FilterLeft", "FilterTop", "FilterWidth", "FilterHeight"};
inline constexpr const char* kTextColor = "TextColor";

// A colour is "red,green,blue", each 0 to 255.
struct LayoutSection {
    const char* name;
    int left;
    int top;
    int width;
    int height;
    bool sized; // false: the control keeps its built-in size
    const char* backColor;
    const char* textColor;
};

inline constexpr LayoutSection kFontList{"FontList", 5, 5, 100, 100, true, "255,255,255", "0,0,0"};
inline constexpr LayoutSection kSettingForFont{"SettingForFont", 110, 5, 0, 0, false, "128,128,128", "255,255,255"};
inline constexpr LayoutSection kMemoText{"MemoText", 110, 110, 100, 100, true, "255,255,255", "0,0,0"};

// The skin author's section.
inline constexpr const char* kAuthorSection = "Main";
inline constexpr const char* kSkinArtist = "SkinArtist";
inline constexpr const char* kSkinArtistDefault = "Skin artist";
inline constexpr const char* kArtistEmail = "ArtistEmail";
inline constexpr const char* kArtistEmailDefault = "artist@example.org";
inline constexpr const char* kArtistWeb = "ArtistWeb";
inline constexpr const char* kArtistWebDefault = "https://example.org/";

// The main window and its shaped title buttons, as their files and sections name them.
inline constexpr const char* kMainForm = "MainForm";
enum class TitleButton : unsigned char { Menu, Minimize, Exit };
inline constexpr std::array<const char*, 3> kTitleButtons = {"MenuButton", "MinimizeButton", "ExitButton"};

constexpr const char* TitleButtonName(TitleButton button)
{
    return kTitleButtons[std::size_t(button)];
}

// folder/mask_MainForm.bmp: the main window's mask, also the skin's preview.
inline QString MainFormMaskFile(const QString& folder)
{
    return FaceFile(folder, Face::Mask, QLatin1String(kMainForm));
}

} // namespace skinformat
