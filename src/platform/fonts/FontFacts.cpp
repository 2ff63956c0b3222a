/*
 * Opens a font's bytes from memory with FreeType and HarfBuzz and gathers the names, version,
 * scripts, layout features and variation axes of its faces. ReadFile gets the bytes through
 * ReadBytes and hands them to ReadData, which asks FreeType for the number of faces and then calls
 * readFace for the wanted ones. Both engines read from the one byte array without copying it, so
 * it must outlive the blob and the faces made from it. Failures come back as text, and the faces
 * that could be read are kept beside it.
 */
#include "FontFacts.h"

#include <platform/core/Files.h>

#include <QFile>
#include <QHash>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TYPE1_TABLES_H
#include <hb-ot.h>
#include <hb.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

// The name table's record numbers of the texts shown.
enum NameId : unsigned {
    kCopyright = 0,
    kVersion = 5,
    kManufacturer = 8,
    kDesigner = 9,
    kDescription = 10,
    kVendorUrl = 11,
    kDesignerUrl = 12,
    kLicence = 13,
    kLicenceUrl = 14,
};

// Beyond these a table is taken as damaged: what was read so far is shown.
constexpr unsigned kMaxFeatures = 1024;
constexpr unsigned kMaxAxes = 64;
constexpr unsigned kMaxInstances = 1024;
constexpr char32_t kLastCode = 0x10FFFF;

// Lives for one ReadData call and must outlive the faces opened with it. The handle stays null
// when FreeType fails to start, which ReadData checks before using it.
struct FtLibrary {
    FT_Library handle = nullptr;
    FtLibrary() { FT_Init_FreeType(&handle); }
    ~FtLibrary()
    {
        if (handle)
            FT_Done_FreeType(handle);
    }
};

struct FtFaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FtFace = std::unique_ptr<FT_FaceRec_, FtFaceDone>;

struct HbFaceDone {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
using HbFace = std::unique_ptr<hb_face_t, HbFaceDone>;

// FreeType gives null for a text the font lacks; that becomes an empty string here.
QString utf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// A name record in English where there is one, else in the first language
// the table has it in. HarfBuzz decodes UTF-16 and shows broken pairs as U+FFFD.
QString nameText(hb_face_t* face, unsigned id)
{
    const auto fetch = [face, id](hb_language_t language) {
        // Asked without a buffer, HarfBuzz only tells the length, not counting the closing zero.
        // For "Bold" that is 4, so the buffer takes 5 bytes, and the second call sets `capacity`
        // to the 4 bytes written.
        unsigned size = hb_ot_name_get_utf8(face, id, language, nullptr, nullptr);
        if (size == 0)
            return QString();
        QByteArray text(int(size) + 1, '\0');
        unsigned capacity = size + 1;
        hb_ot_name_get_utf8(face, id, language, &capacity, text.data());
        text.truncate(int(capacity));
        return QString::fromUtf8(text);
    };
    QString text = fetch(hb_language_from_string("en", -1));
    if (!text.isEmpty())
        return text;
    unsigned count = 0;
    // The entries belong to the face and are not freed here. A record that decodes to nothing is
    // passed over for the next language.
    const hb_ot_name_entry_t* entries = hb_ot_name_list_names(face, &count);
    for (unsigned i = 0; i < count; ++i)
        if (entries[i].name_id == id && !(text = fetch(entries[i].language)).isEmpty())
            return text;
    return {};
}

QString tagText(hb_tag_t tag)
{
    // hb_tag_to_string writes four characters and no closing zero. Shorter tags are padded with
    // spaces, which are trimmed: "abc " becomes "abc".
    char text[5] = {};
    hb_tag_to_string(tag, text);
    return QString::fromLatin1(text, 4).trimmed();
}

// The characters of the face's Unicode map counted by script, most first.
std::vector<ScriptCount> scriptCounts(FT_Face face)
{
    std::vector<ScriptCount> counts;
    // Without a Unicode map the codes would not be Unicode characters, so no script is counted.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        return counts;
    QHash<int, int> byScript;
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0 && code <= kLastCode;) {
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(UChar32(code), &status);
        // A code whose script ICU cannot tell is still counted, as unknown, so that the counts add
        // up to the characters walked.
        ++byScript[U_SUCCESS(status) ? int(script) : int(USCRIPT_UNKNOWN)];
        const FT_ULong next = FT_Get_Next_Char(face, code, &glyph);
        // The normal end leaves here too: after the last character FreeType returns 0, which is
        // not above `code`. Since the code must rise and stay within kLastCode, the walk ends for
        // any map.
        if (next <= code) // a damaged map that runs backwards
            break;
        code = next;
    }
    for (auto it = byScript.cbegin(); it != byScript.cend(); ++it)
        counts.push_back({utf8(uscript_getName(UScriptCode(it.key()))), it.value()});
    // The hash gives its entries in no fixed order, so equal counts are ordered by name: Cyrillic
    // and Greek with 100 characters each come out as Cyrillic, then Greek.
    std::sort(counts.begin(), counts.end(), [](const ScriptCount& a, const ScriptCount& b) {
        return a.characters != b.characters ? a.characters > b.characters : a.script < b.script;
    });
    return counts;
}

QStringList layoutFeatures(hb_face_t* face)
{
    QStringList features;
    for (const hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        hb_tag_t tags[64];
        // Tags come in blocks of 64: `count` goes in as the room in the array and comes back as
        // the number written. A table with 100 gives 64, then 36, then 0, which ends the loop. The
        // limit holds for each table separately, at 16 blocks.
        for (unsigned start = 0; start < kMaxFeatures;) {
            unsigned count = std::size(tags);
            hb_ot_layout_table_get_feature_tags(face, table, start, &count, tags);
            if (count == 0)
                break;
            for (unsigned i = 0; i < count; ++i)
                features.append(tagText(tags[i]));
            start += count;
        }
    }
    // The same tag can stand in both tables, and several times in one, for different scripts or
    // languages.
    features.sort();
    features.removeDuplicates();
    return features;
}

void readVariations(hb_face_t* face, FaceFacts& facts)
{
    if (!hb_ot_var_has_data(face))
        return;
    // The capped count sizes the axis array and each instance's coordinates below. HarfBuzz lowers
    // it if it writes fewer axes, so use the value after the call.
    unsigned axisCount = std::min(hb_ot_var_get_axis_count(face), kMaxAxes);
    std::vector<hb_ot_var_axis_info_t> axes(axisCount);
    hb_ot_var_get_axis_infos(face, 0, &axisCount, axes.data());
    for (unsigned i = 0; i < axisCount; ++i)
        facts.axes.push_back({tagText(axes[i].tag), nameText(face, axes[i].name_id), axes[i].min_value,
                              axes[i].default_value, axes[i].max_value});
    const unsigned instances = std::min(hb_ot_var_get_named_instance_count(face), kMaxInstances);
    for (unsigned i = 0; i < instances; ++i) {
        FontInstance instance;
        instance.name = nameText(face, hb_ot_var_named_instance_get_subfamily_name_id(face, i));
        std::vector<float> coords(axisCount);
        unsigned length = axisCount;
        hb_ot_var_named_instance_get_design_coords(face, i, &length, coords.data());
        // `length` comes back from HarfBuzz; the second test keeps the reading inside the array.
        // Coordinates stand in the order of `facts.axes`, which is the only link between the two
        // lists.
        for (unsigned a = 0; a < length && a < axisCount; ++a)
            instance.coordinates.append(coords[a]);
        facts.instances.push_back(std::move(instance));
    }
}

// What FreeType and HarfBuzz say of one face; false when FreeType cannot open it.
bool readFace(FT_Library library, hb_blob_t* blob, const QByteArray& data, int index, bool namesOnly,
              FaceFacts& facts, QString& error)
{
    FT_Face raw = nullptr;
    const FT_Error failed = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.constData()),
                                               FT_Long(data.size()), index, &raw);
    if (failed != 0) {
        // FreeType returns null here when it was built without its error texts.
        const char* why = FT_Error_String(failed);
        error = why ? utf8(why) : QStringLiteral("not a font the font engine can read");
        return false;
    }
    // From here the face is closed on every way out, before ReadData lets go of the library.
    const FtFace ft(raw);
    facts.index = index;
    facts.family = utf8(ft->family_name);
    facts.style = utf8(ft->style_name);
    facts.postScriptName = utf8(FT_Get_Postscript_Name(ft.get()));
    facts.format = utf8(FT_Get_Font_Format(ft.get()));
    facts.glyphs = int(std::max<FT_Long>(ft->num_glyphs, 0));
    // Fonts without a head table, such as Type 1 files, give null and keep revision 0. The 16.16
    // value is kept whole, so that revisions compare as integers: 1.5 is 98304.
    if (const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(ft.get(), FT_SFNT_HEAD)))
        facts.revision = qint64(quint32(head->Font_Revision));
    // The caller wanting names only is spared the HarfBuzz face, the walk through the character
    // map and the layout tables.
    if (namesOnly)
        return true;

    const HbFace hb(hb_face_create(blob, unsigned(index)));

    const struct {
        QString FaceFacts::*field;
        unsigned id;
    } names[] = {
        {&FaceFacts::version, kVersion},         {&FaceFacts::designer, kDesigner},
        {&FaceFacts::manufacturer, kManufacturer}, {&FaceFacts::copyright, kCopyright},
        {&FaceFacts::licence, kLicence},         {&FaceFacts::licenceUrl, kLicenceUrl},
        {&FaceFacts::description, kDescription}, {&FaceFacts::designerUrl, kDesignerUrl},
        {&FaceFacts::vendorUrl, kVendorUrl},
    };
    for (const auto& n : names)
        facts.*n.field = nameText(hb.get(), n.id);
    // A Type 1 font keeps its version and notice in its own dictionary.
    PS_FontInfoRec info;
    // Fails for fonts without such a dictionary, and `info` is then not read. Texts already found
    // in the name table take precedence.
    if (FT_Get_PS_Font_Info(ft.get(), &info) == 0) {
        if (facts.version.isEmpty())
            facts.version = utf8(info.version);
        if (facts.copyright.isEmpty())
            facts.copyright = utf8(info.notice);
    }
    facts.scripts = scriptCounts(ft.get());
    facts.features = layoutFeatures(hb.get());
    readVariations(hb.get(), facts);
    return true;
}

} // namespace

QByteArray FontFacts::ReadBytes(const QString& path, QString& error)
{
    QFile file;
    // Sets `error` on every call, so a text left from an earlier file does not linger.
    error = OpenRegularFile(file, path);
    if (!error.isEmpty())
        return {};
    if (file.size() > kMaxFileSize) {
        error = QStringLiteral("The file is larger than %1 MB").arg(kMaxFileSize / (1024 * 1024));
        return {};
    }
    // At most one byte more than allowed: a file that grows while it is read
    // is caught, and nothing past the bound is ever read.
    QByteArray data = file.read(kMaxFileSize + 1);
    if (data.size() > kMaxFileSize) {
        error = QStringLiteral("The file is larger than %1 MB").arg(kMaxFileSize / (1024 * 1024));
        return {};
    }
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return {};
    }
    // An empty file counts as an error, so callers that see no error have at least one byte.
    if (data.isEmpty())
        error = QStringLiteral("The file is empty");
    return data;
}

FontFileFacts FontFacts::ReadFile(const QString& path, const QList<int>& indices)
{
    QString error;
    const QByteArray data = ReadBytes(path, error);
    // ReadData returns a fresh record, so the path is set after it. An error that ReadData found
    // itself is kept.
    FontFileFacts facts = error.isEmpty() ? ReadData(data, indices) : FontFileFacts();
    facts.path = path;
    if (!error.isEmpty())
        facts.error = error;
    return facts;
}

FontFileFacts FontFacts::ReadData(const QByteArray& data, const QList<int>& indices, bool namesOnly)
{
    FontFileFacts facts;
    const FtLibrary library;
    if (!library.handle) {
        facts.error = QStringLiteral("The font engine cannot be started");
        return facts;
    }
    // The first face tells how many the file has.
    FT_Face first = nullptr;
    // Index -1 opens no particular face; FreeType only checks the format and fills in the number
    // of faces.
    const FT_Error failed = FT_New_Memory_Face(library.handle, reinterpret_cast<const FT_Byte*>(data.constData()),
                                               FT_Long(data.size()), -1, &first);
    if (failed != 0) {
        facts.error = QStringLiteral("This is not a font file the font engine can read");
        return facts;
    }
    facts.faceCount = int(std::max<FT_Long>(first->num_faces, 0));
    FT_Done_Face(first);

    // The blob only points at the bytes of `data`. The reference made here is dropped after the
    // loop, when the HarfBuzz faces of readFace are already gone.
    hb_blob_t* blob = hb_blob_create(data.constData(), unsigned(data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    // `faceCount` stays uncut, so a caller can tell that faces were left out: a file with 2000
    // gives faceCount 2000 and reads at most 1024.
    const int faces = std::min(facts.faceCount, kMaxFaces);
    // FreeType takes a named instance from the bits above the low 16 of the index. These indices
    // stay below 1024, so each face opens in its default form.
    for (int index = 0; index < faces; ++index) {
        if (!indices.isEmpty() && !indices.contains(index))
            continue;
        FaceFacts face;
        QString error;
        // A face that fails does not stop the others, and only the first failure is reported.
        // Positions in `faces` can therefore differ from the file's numbering; use
        // FaceFacts::index.
        if (readFace(library.handle, blob, data, index, namesOnly, face, error))
            facts.faces.push_back(std::move(face));
        else if (facts.error.isEmpty())
            facts.error = QStringLiteral("Face %1: %2").arg(index).arg(error);
    }
    hb_blob_destroy(blob);
    return facts;
}

} // namespace platform
