// The main window's options: one table of the values of the settings file's
// group "Options", read after the thirteen stored values and written with
// them. A window that keeps more options adds its rows here.
#include "Options.h"
#include "StoredSetting.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QVariant>

#include <algorithm>
#include <cstdlib>

using Kind = TStoredSetting::Kind;

namespace {

// Stored lists hold one entry per line.
QString joined(const QStringList& items)
{
    return items.join(u'\n');
}

QStringList split(const QString& text)
{
    QStringList items;
    for (const QString& item : text.split(u'\n', Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty() && !items.contains(item))
            items.append(item);
    return items;
}

// A stored mode the program does not know shows rows.
QString knownMode(const QString& mode)
{
    for (const char* known : {TOptions::kRows, TOptions::kWaterfall, TOptions::kOverlay})
        if (mode == QLatin1String(known))
            return mode;
    return QString::fromLatin1(TOptions::kRows);
}

// A size the size box could offer; another one gives the default.
int knownSize(int points)
{
    return points >= 1 && points <= 1000 ? points : TOptions().compareSize;
}

// The comparison window's place; a size too small to use, or a place far
// off any screen coordinates, lets the window place itself.
constexpr int kFar = 100000;
enum GeometryPart { Left, Top, Width, Height };
void setGeometryPart(TMainForm& f, GeometryPart part, const QVariant& v)
{
    QRect& r = f.Options.compareGeometry;
    const int value = v.toInt();
    int left = r.left(), top = r.top(), width = r.width(), height = r.height();
    (part == Left ? left : part == Top ? top : part == Width ? width : height) = value;
    r = QRect(left, top, width, height);
}

// "20AC 41 1F600": the code points in hex, the latest first. Words that are
// no code point of a character are dropped, and so are repeats and any
// beyond the first 32.
QString recentText(const std::vector<char32_t>& codes)
{
    QStringList words;
    for (char32_t c : codes)
        words << QString::number(c, 16).toUpper();
    return words.join(u' ');
}

std::vector<char32_t> recentCodes(const QString& text)
{
    std::vector<char32_t> codes;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint code = word.toUInt(&ok, 16);
        if (ok && word.size() <= 6 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) && code >= 0x20
            && std::find(codes.begin(), codes.end(), code) == codes.end() && codes.size() < 32)
            codes.push_back(code);
    }
    return codes;
}

} // namespace

const std::vector<TStoredSetting>& TMainForm::StoredOptions()
{
    using F = TMainForm;
    static const std::vector<TStoredSetting> table = {
        {QStringLiteral("OnlyCoveringFonts"), Kind::Boolean, false,
         [](F& f, const QVariant& v) { f.SetOnlyCoveringFonts(v.toBool()); },
         [](const F& f) { return QVariant(f.Options.onlyCoveringFonts); }},
        {QStringLiteral("SampleInList"), Kind::Boolean, false,
         [](F& f, const QVariant& v) { f.SetSampleInList(v.toBool()); },
         [](const F& f) { return QVariant(f.Options.sampleInList); }},
        {QStringLiteral("CompareFamilies"), Kind::String, QString(),
         [](F& f, const QVariant& v) { f.Options.compareFamilies = split(v.toString()); },
         [](const F& f) { return QVariant(joined(f.Options.compareFamilies)); }},
        {QStringLiteral("CompareMode"), Kind::String, QString::fromLatin1(TOptions::kRows),
         [](F& f, const QVariant& v) { f.Options.compareMode = knownMode(v.toString()); },
         [](const F& f) { return QVariant(f.Options.compareMode); }},
        {QStringLiteral("CompareSize"), Kind::Integer, TOptions().compareSize,
         [](F& f, const QVariant& v) { f.Options.compareSize = knownSize(v.toInt()); },
         [](const F& f) { return QVariant(f.Options.compareSize); }},
        {QStringLiteral("CompareBold"), Kind::Boolean, false,
         [](F& f, const QVariant& v) { f.Options.compareBold = v.toBool(); },
         [](const F& f) { return QVariant(f.Options.compareBold); }},
        {QStringLiteral("CompareItalic"), Kind::Boolean, false,
         [](F& f, const QVariant& v) { f.Options.compareItalic = v.toBool(); },
         [](const F& f) { return QVariant(f.Options.compareItalic); }},
        {QStringLiteral("CompareLeft"), Kind::Integer, 0,
         [](F& f, const QVariant& v) { setGeometryPart(f, Left, v); },
         [](const F& f) { return QVariant(f.Options.compareGeometry.left()); }},
        {QStringLiteral("CompareTop"), Kind::Integer, 0,
         [](F& f, const QVariant& v) { setGeometryPart(f, Top, v); },
         [](const F& f) { return QVariant(f.Options.compareGeometry.top()); }},
        {QStringLiteral("CompareWidth"), Kind::Integer, 0,
         [](F& f, const QVariant& v) { setGeometryPart(f, Width, v); },
         [](const F& f) { return QVariant(f.Options.compareGeometry.width()); }},
        {QStringLiteral("CompareHeight"), Kind::Integer, 0,
         [](F& f, const QVariant& v) {
             setGeometryPart(f, Height, v);
             // The last of the four: a place the window cannot use is dropped.
             const QRect r = f.Options.compareGeometry;
             if (r.width() < 200 || r.height() < 120 || std::abs(r.left()) > kFar || std::abs(r.top()) > kFar)
                 f.Options.compareGeometry = QRect();
         },
         [](const F& f) { return QVariant(f.Options.compareGeometry.height()); }},
        {QStringLiteral("CharMapRecent"), Kind::String, QString(),
         [](F& f, const QVariant& v) {
             f.Options.charMapRecent = recentCodes(v.toString());
             if (Form2)
                 Form2->SetRecent(f.Options.charMapRecent);
         },
         [](const F& f) { return QVariant(recentText(Form2 ? Form2->Recent() : f.Options.charMapRecent)); }},
    };
    return table;
}
