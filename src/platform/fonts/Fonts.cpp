#include "Fonts.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

struct FamilyInfo {
    QString name;
    bool trueType = false;
    std::vector<EnumeratedFont> fonts;
};

// The installed family that stands in for a name the system lacks. `alias`
// tells whether the configuration names that family as the same face (as it
// does for a metric-compatible twin) rather than as a mere fallback.
struct Substitute {
    QString face;
    bool alias = false;
};

struct Cache {
    bool loaded = false;
    QStringList families;                  // sorted, with "Default"
    std::vector<FamilyInfo> infos;
    QHash<QString, int> byFoldedName;      // case-folded name → index in infos
    QHash<QString, Substitute> substitutes; // requested name → its stand-in
    // Read per family at its first question (case-folded name → answer).
    QHash<QString, FamilyDetails> details;
    bool charsetsRead = false;
    QHash<QString, std::shared_ptr<FcCharSet>> charsets; // case-folded family → its characters
};

Cache& cache()
{
    static Cache c;
    return c;
}

QString fcString(FcPattern* p, const char* object, int index = 0)
{
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, object, index, &s) != FcResultMatch || !s)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(s));
}

bool fcBool(FcPattern* p, const char* object, bool fallback)
{
    FcBool b = FcFalse;
    if (FcPatternGetBool(p, object, 0, &b) != FcResultMatch)
        return fallback;
    return b;
}

bool isSfntOutline(FcPattern* p)
{
    const QString format = fcString(p, FC_FONTFORMAT);
    const bool outline = fcBool(p, FC_OUTLINE, false);
    return outline && (format == u"TrueType" || format == u"CFF");
}

void addFont(FamilyInfo& info, FcPattern* p)
{
    if (isSfntOutline(p)) {
        info.trueType = true;
        info.fonts.push_back({16, 3, TRUETYPE_FONTTYPE});
        return;
    }
    if (fcBool(p, FC_SCALABLE, false)) {
        // A scalable font of another kind: one vector font of no strike.
        info.fonts.push_back({16, 3, 0});
        return;
    }
    // A bitmap font: each strike is one raster font whose character height
    // is its pixel size.
    double px = 0;
    for (int i = 0; FcPatternGetDouble(p, FC_PIXEL_SIZE, i, &px) == FcResultMatch; ++i)
        info.fonts.push_back({static_cast<int>(std::lround(px)), 0, RASTER_FONTTYPE});
}

void addPattern(Cache& c, FcPattern* p)
{
    const QString family = fcString(p, FC_FAMILY);
    if (family.isEmpty())
        return;
    const QString key = family.toCaseFolded();
    auto it = c.byFoldedName.constFind(key);
    int index;
    if (it == c.byFoldedName.cend()) {
        index = static_cast<int>(c.infos.size());
        c.infos.push_back({family, false, {}});
        c.byFoldedName.insert(key, index);
    } else {
        index = *it;
    }
    addFont(c.infos[index], p);
}

void load(Cache& c)
{
    c.loaded = true;
    // The configuration's own font sets hold every font once; walking them
    // is several times cheaper than a font list query over the same fonts.
    for (FcSetName which : {FcSetSystem, FcSetApplication}) {
        if (const FcFontSet* set = FcConfigGetFonts(nullptr, which))
            for (int i = 0; i < set->nfont; ++i)
                addPattern(c, set->fonts[i]);
    }

    std::vector<std::pair<QString, QString>> keyed; // (folded, name)
    keyed.reserve(c.infos.size() + 1);
    for (const FamilyInfo& info : c.infos)
        keyed.emplace_back(info.name.toCaseFolded(), info.name);
    keyed.emplace_back(QStringLiteral("default"), QStringLiteral("Default"));
    std::sort(keyed.begin(), keyed.end());
    c.families.reserve(static_cast<qsizetype>(keyed.size()));
    for (auto& [folded, name] : keyed)
        c.families.append(std::move(name));
}

// The cache, read on first use.
Cache& loaded()
{
    Cache& c = cache();
    if (!c.loaded)
        load(c);
    return c;
}

const FamilyInfo* find(const QString& family)
{
    const Cache& c = loaded();
    auto it = c.byFoldedName.constFind(family.toCaseFolded());
    return it == c.byFoldedName.cend() ? nullptr : &c.infos[*it];
}

// Runs `visit` on every font of the configuration whose family is `family`
// without regard to case.
template <typename Visit>
void forEachFontOf(const QString& family, Visit visit)
{
    const QString key = family.toCaseFolded();
    for (FcSetName which : {FcSetSystem, FcSetApplication}) {
        if (const FcFontSet* set = FcConfigGetFonts(nullptr, which))
            for (int i = 0; i < set->nfont; ++i)
                if (fcString(set->fonts[i], FC_FAMILY).toCaseFolded() == key)
                    visit(set->fonts[i]);
    }
}

// The configuration's substitutes for `family`, best first, each with its
// binding: the name itself, its aliases, then the generic fallbacks.
Substitute substitute(const QString& family)
{
    FcPattern* pattern = FcPatternCreate();
    const QByteArray utf8 = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    // The first installed family of that list is the face a match would pick
    // for a name: taking it from the cache spares scoring every font. It is
    // an alias when bound to the name as strongly as the name itself, ahead
    // of the weak generic fallbacks.
    Substitute result;
    FcValue value;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
        if (value.type != FcTypeString)
            continue;
        if (const FamilyInfo* info = find(QString::fromUtf8(reinterpret_cast<const char*>(value.u.s)))) {
            result = {info->name, binding != FcValueBindingWeak};
            break;
        }
    }
    if (result.face.isEmpty()) {
        FcResult matched = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &matched)) {
            result.face = fcString(match, FC_FAMILY);
            FcPatternDestroy(match);
        }
    }
    FcPatternDestroy(pattern);
    return result;
}

// The stand-in for a name that is not installed, resolved once.
const Substitute& standIn(const QString& family)
{
    Cache& c = loaded();
    auto it = c.substitutes.find(family);
    if (it == c.substitutes.end()) {
        Substitute sub = substitute(family);
        if (!find(sub.face)) {
            // Nothing installed matches (an empty system): any installed
            // family will do, and with no families at all Qt's default stays.
            sub = {c.infos.empty() ? QString() : c.infos.front().name, false};
        }
        it = c.substitutes.insert(family, sub);
    }
    return *it;
}

} // namespace

QStringList Fonts::InstalledFamilies()
{
    // A fill of a list asks whether the fonts changed, so fonts installed
    // since show up; the check stats every configuration file and font
    // folder, so the several fills of one moment share one check.
    Cache& c = cache();
    static QElapsedTimer sinceCheck;
    if (c.loaded && (!sinceCheck.isValid() || sinceCheck.hasExpired(1000))) {
        sinceCheck.start();
        if (!FcConfigUptoDate(nullptr)) {
            FcInitBringUptoDate();
            c = Cache{};
        }
    }
    return loaded().families;
}

bool Fonts::IsTrueType(const QString& family)
{
    if (const FamilyInfo* info = find(family))
        return info->trueType;
    const FamilyInfo* substituted = find(standIn(family).face);
    return substituted && substituted->trueType;
}

std::vector<EnumeratedFont> Fonts::EnumFamily(const QString& family)
{
    if (const FamilyInfo* info = find(family))
        return info->fonts;
    // A name the configuration aliases to an installed face ("Arial" to its
    // metric twin) is that face; any other missing name has no fonts.
    const Substitute& sub = standIn(family);
    if (const FamilyInfo* info = sub.alias ? find(sub.face) : nullptr)
        return info->fonts;
    return {};
}

QString Fonts::DrawingFamily(const QString& family)
{
    if (const FamilyInfo* info = find(family))
        return info->name;
    return standIn(family).face;
}

FamilyDetails Fonts::Details(const QString& family)
{
    Cache& c = loaded();
    const QString key = family.toCaseFolded();
    auto it = c.details.find(key);
    if (it != c.details.end())
        return *it;
    FamilyDetails details;
    if (find(family)) {
        forEachFontOf(family, [&](FcPattern* p) {
            const QString path = fcString(p, FC_FILE);
            auto file = std::find_if(details.files.begin(), details.files.end(),
                                     [&](const FontFile& f) { return f.path == path; });
            if (file == details.files.end())
                file = details.files.insert(details.files.end(), {path, fcString(p, FC_FONTFORMAT), {}});
            // The low half is the face; the high half numbers a variable font's named instances.
            int index = 0;
            FcPatternGetInteger(p, FC_INDEX, 0, &index);
            if (!file->faces.contains(index & 0xFFFF))
                file->faces.append(index & 0xFFFF);
            const QString style = fcString(p, FC_STYLE);
            if (!style.isEmpty() && !details.styles.contains(style))
                details.styles.append(style);
        });
        std::sort(details.files.begin(), details.files.end(),
                  [](const FontFile& a, const FontFile& b) { return a.path < b.path; });
        for (FontFile& file : details.files)
            std::sort(file.faces.begin(), file.faces.end());
        details.styles.sort(Qt::CaseInsensitive);
    }
    return *c.details.insert(key, details);
}

FontCoverage Fonts::Coverage(const QString& family)
{
    Cache& c = loaded();
    if (!c.charsetsRead) {
        // One pass over the fonts merges each family's sets; a family of one
        // font shares that font's set.
        c.charsetsRead = true;
        for (FcSetName which : {FcSetSystem, FcSetApplication}) {
            const FcFontSet* set = FcConfigGetFonts(nullptr, which);
            for (int i = 0; set && i < set->nfont; ++i) {
                FcCharSet* chars = nullptr;
                if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch || !chars)
                    continue;
                std::shared_ptr<FcCharSet>& merged = c.charsets[fcString(set->fonts[i], FC_FAMILY).toCaseFolded()];
                if (!merged) {
                    merged.reset(FcCharSetCopy(chars), FcCharSetDestroy);
                    continue;
                }
                std::shared_ptr<FcCharSet> both(FcCharSetUnion(merged.get(), chars), FcCharSetDestroy);
                if (both)
                    merged = both;
            }
        }
    }
    FontCoverage coverage;
    const auto it = c.charsets.constFind(DrawingFamily(family).toCaseFolded());
    if (it != c.charsets.constEnd())
        coverage.m_set = *it;
    return coverage;
}

FontCoverage FontCoverage::Of(const std::vector<char32_t>& codes)
{
    FontCoverage coverage;
    coverage.m_set.reset(FcCharSetCreate(), FcCharSetDestroy);
    for (const char32_t code : codes)
        FcCharSetAddChar(coverage.m_set.get(), code);
    return coverage;
}

bool FontCoverage::Has(char32_t code) const
{
    return !m_set || FcCharSetHasChar(m_set.get(), code);
}

bool FontCoverage::HasAll(const FontCoverage& needed) const
{
    return !m_set || !needed.m_set || FcCharSetIsSubset(needed.m_set.get(), m_set.get());
}

void Fonts::Reload()
{
    // The time stamps fontconfig compares have whole seconds, so a change in
    // the second of the last check would go unseen: read everything again.
    // Folders whose cache is still valid are not scanned.
    FcInitReinitialize();
    cache() = Cache{};
    // Qt reads its own font database again when an application font goes:
    // adding and removing one of the installed files makes it do so, and
    // new families are then drawn in their own faces.
    for (const QString& family : InstalledFamilies()) {
        const FamilyDetails details = Details(family);
        if (details.files.empty())
            continue;
        const int id = QFontDatabase::addApplicationFont(details.files.front().path);
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
        break;
    }
}

QStringList Fonts::Folders()
{
    QStringList folders;
    FcStrList* dirs = FcConfigGetFontDirs(nullptr);
    while (FcChar8* dir = FcStrListNext(dirs))
        folders.append(QString::fromUtf8(reinterpret_cast<const char*>(dir)));
    FcStrListDone(dirs);
    return folders;
}

int Fonts::PixelsPerInch()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 96;
}

namespace {
const char* const kFontNameProperty = "glyphoraFontName";
} // namespace

QFont DrawingFont(const QFont& base, const QString& name)
{
    QFont font = base;
    const QString face = Fonts::DrawingFamily(name);
    if (!face.isEmpty())
        font.setFamilies({face});
    return font;
}

void SetFontName(QWidget* widget, const QString& name)
{
    widget->setFont(DrawingFont(widget->font(), name));
    widget->setProperty(kFontNameProperty, name);
}

QString FontName(const QWidget* widget)
{
    const QVariant v = widget->property(kFontNameProperty);
    return v.isValid() ? v.toString() : widget->font().family();
}

int FontHeight(const QFont& font)
{
    if (font.pixelSize() > 0)
        return -font.pixelSize();
    return -static_cast<int>(std::lround(font.pointSizeF() * Fonts::PixelsPerInch() / 72.0));
}

} // namespace platform
