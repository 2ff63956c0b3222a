#include "Fonts.h"

#include "FontFaces.h"
#include "FontFolderWatcher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <dirent.h>
#include <sys/stat.h>
#include <cstring>
#include <numeric>
#include <span>

namespace platform {

namespace {

struct FamilyInfo {
    QString name;
    // The family's fonts in the configuration's font sets: a range of the
    // cache's patterns, one array for all families.
    int firstPattern = 0;
    int patternCount = 0;
    // Read from them at the first question about the family: the start
    // reads only the names of tens of thousands of fonts.
    mutable bool read = false;
    mutable bool trueType = false;
    // The font a plain request for the family gets (the list's row face).
    mutable FcPattern* regular = nullptr;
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
    std::vector<FamilyInfo> infos;        // sorted by case-folded name
    std::vector<FcPattern*> patterns;      // by family, in walk order within one
    QHash<QString, Substitute> substitutes; // requested name → its stand-in
    // Read per family at its first question (case-folded name → answer).
    QHash<QString, FamilyDetails> details;
    QHash<QString, std::shared_ptr<FcCharSet>> charsets; // case-folded family → its characters
};

Cache& cache()
{
    static Cache c;
    return c;
}

// The font file shown without installing it (Fonts::OpenFontData).
struct Opened {
    int id = -1;
    QString family;
    bool trueType = false;
};

Opened& opened()
{
    static Opened o;
    return o;
}

bool isOpened(const QString& family)
{
    return !opened().family.isEmpty() && family.compare(opened().family, Qt::CaseInsensitive) == 0;
}

// Two configurations. The program's own holds every installed font and
// answers the list's questions. The current one, which Qt reads, has the
// same rules but no fonts of its own: Qt's font database then holds only
// the families the program hands it (DrawingFamily), read into memory. With
// tens of thousands of families that spares Qt's copy of every font at
// start-up, and its fallback search for a character a face lacks walks a
// handful of families instead of all of them. Font data held in memory
// also cannot change under the drawing when a file is rewritten in place.
FcConfig*& fullConfig()
{
    static FcConfig* config = nullptr;
    return config;
}

void installDrawingConfig()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    FcConfig* drawing = FcInitLoadConfig();
    if (!drawing)
        return;
    // Every font file and folder is rejected: only fonts added to the
    // application set (Qt's application fonts) remain.
    static const char* const rejectAll = "<?xml version=\"1.0\"?><fontconfig><selectfont><rejectfont>"
                                         "<glob>*</glob></rejectfont></selectfont></fontconfig>";
    FcConfigParseAndLoadFromMemory(drawing, reinterpret_cast<const FcChar8*>(rejectAll), FcFalse);
    FcConfigSetCurrent(drawing);
    FcConfigDestroy(drawing); // the current configuration holds it
}

// The FIFOs under `folder` (its subfolders too, links followed): fontconfig
// would open them to read them as fonts, and that open waits for a writer.
// Only names, types and links are read here, nothing is opened but folders.
void collectUnreadable(const QByteArray& folder, int depth, QSet<QPair<dev_t, ino_t>>& seen, QList<QByteArray>& out)
{
    struct stat st {};
    if (depth > 32 || ::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)
        || seen.contains({st.st_dev, st.st_ino}))
        return;
    seen.insert({st.st_dev, st.st_ino});
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat target {};
        if (::stat(path.constData(), &target) != 0)
            continue; // a dangling link: fontconfig cannot open it either
        if (S_ISDIR(target.st_mode))
            collectUnreadable(path, depth + 1, seen, out);
        else if (S_ISFIFO(target.st_mode))
            out.append(path);
    }
    ::closedir(dir);
}

// The configuration and its fonts, read anew (see Fonts::ReadInstalledFonts).
FcConfig* loadFullConfig(const QStringList& changedFiles)
{
    FcConfig* fresh = FcInitLoadConfig();
    if (!fresh)
        return nullptr;
    // Step 1: what in the font folders is no file to read. fontconfig opens
    // every new entry of a folder it scans, and opening a FIFO waits for a
    // writer: while the scan runs, each FIFO found is opened for writing
    // now and then and closed at once, which lets the scan's open return
    // with an empty read, and the entry is skipped as no font.
    QSet<QPair<dev_t, ino_t>> seen;
    QList<QByteArray> unreadable;
    FcStrList* dirs = FcConfigGetFontDirs(fresh);
    while (FcChar8* dir = FcStrListNext(dirs))
        collectUnreadable(QByteArray(reinterpret_cast<const char*>(dir)), 0, seen, unreadable);
    FcStrListDone(dirs);
    std::atomic<bool> scanned {false};
    std::thread releaser;
    if (!unreadable.isEmpty()) {
        releaser = std::thread([&scanned, unreadable] {
            while (!scanned) {
                for (const QByteArray& path : unreadable) {
                    const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0)
                        ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    // Step 2: a folder whose file was written in place keeps its time stamp;
    // its cache goes, so that it is scanned again.
    QSet<QString> changedFolders;
    for (const QString& file : changedFiles)
        changedFolders.insert(QFileInfo(file).absolutePath());
    for (const QString& folder : std::as_const(changedFolders))
        FcDirCacheUnlink(reinterpret_cast<const FcChar8*>(QFile::encodeName(folder).constData()), fresh);
    // Step 3: the folders scanned (or read from their caches).
    const bool built = FcConfigBuildFonts(fresh);
    scanned = true;
    if (releaser.joinable())
        releaser.join();
    if (!built) {
        FcConfigDestroy(fresh);
        return nullptr;
    }
    return fresh;
}

// The program's configuration, read at the first question.
FcConfig* config()
{
    FcConfig*& full = fullConfig();
    if (!full) {
        full = loadFullConfig({});
        if (!full)
            full = FcConfigCreate();
        installDrawingConfig();
    }
    return full;
}

// Puts a configuration read anew in the place of the program's.
void useConfig(FcConfig* fresh)
{
    FcConfig*& full = fullConfig();
    if (!fresh)
        return;
    if (full)
        FcConfigDestroy(full);
    full = fresh;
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

void addFont(std::vector<EnumeratedFont>& fonts, FcPattern* p)
{
    if (isSfntOutline(p)) {
        fonts.push_back({16, 3, TRUETYPE_FONTTYPE});
        return;
    }
    if (fcBool(p, FC_SCALABLE, false)) {
        // A scalable font of another kind: one vector font of no strike.
        fonts.push_back({16, 3, 0});
        return;
    }
    // A bitmap font: each strike is one raster font whose character height
    // is its pixel size.
    double px = 0;
    for (int i = 0; FcPatternGetDouble(p, FC_PIXEL_SIZE, i, &px) == FcResultMatch; ++i)
        fonts.push_back({static_cast<int>(std::lround(px)), 0, RASTER_FONTTYPE});
}

int fcInteger(FcPattern* p, const char* object, int fallback)
{
    int value = 0;
    return FcPatternGetInteger(p, object, 0, &value) == FcResultMatch ? value : fallback;
}

// How far a font lies from the regular upright face of normal width.
int regularDistance(FcPattern* p)
{
    const int weight = fcInteger(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
    const int slant = fcInteger(p, FC_SLANT, FC_SLANT_ROMAN);
    const int width = fcInteger(p, FC_WIDTH, FC_WIDTH_NORMAL);
    // FC_WEIGHT_BOOK (75) and FC_WEIGHT_MEDIUM (100) lie either side of
    // regular (80): the lighter one wins a tie, as a match would choose.
    const int weightDistance = weight <= FC_WEIGHT_REGULAR ? 2 * (FC_WEIGHT_REGULAR - weight)
                                                           : 2 * (weight - FC_WEIGHT_REGULAR) + 1;
    return (slant != FC_SLANT_ROMAN ? 100000 : 0) + 100 * std::abs(width - FC_WIDTH_NORMAL) + weightDistance;
}

// The fonts of a family.
std::span<FcPattern* const> patternsOf(const FamilyInfo& info)
{
    return std::span<FcPattern* const>(cache().patterns).subspan(static_cast<size_t>(info.firstPattern),
                                                                  static_cast<size_t>(info.patternCount));
}

// The family's fonts as the enumeration reports them.
std::vector<EnumeratedFont> fontsOf(const FamilyInfo& info)
{
    std::vector<EnumeratedFont> fonts;
    for (FcPattern* p : patternsOf(info))
        addFont(fonts, p);
    return fonts;
}

// The family's TrueType mark and regular face, read once.
const FamilyInfo& read(const FamilyInfo& info)
{
    if (info.read)
        return info;
    info.read = true;
    int best = 0;
    for (FcPattern* p : patternsOf(info)) {
        info.trueType = info.trueType || isSfntOutline(p);
        const int distance = regularDistance(p);
        if (!info.regular || distance < best) {
            info.regular = p;
            best = distance;
        }
    }
    return info;
}

void load(Cache& c)
{
    c.loaded = true;
    // 1. Every font of the configuration's own font sets (each font once:
    // several times cheaper than a font list query), cut into runs of fonts
    // with the same family name; a family's fonts usually follow one another,
    // so only a run's first font's name is converted.
    FcConfig* full = config();
    struct Run {
        const char* family; // UTF-8 in the configuration's cache
        int first;
        int count;
    };
    std::vector<FcPattern*> fonts;
    std::vector<Run> runs;
    size_t total = 0;
    for (FcSetName which : {FcSetSystem, FcSetApplication})
        if (const FcFontSet* set = FcConfigGetFonts(full, which))
            total += static_cast<size_t>(set->nfont);
    fonts.reserve(total);
    for (FcSetName which : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* set = FcConfigGetFonts(full, which);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family || !*family)
                continue;
            const char* utf8 = reinterpret_cast<const char*>(family);
            if (runs.empty() || std::strcmp(runs.back().family, utf8) != 0)
                runs.push_back({utf8, static_cast<int>(fonts.size()), 0});
            fonts.push_back(set->fonts[i]);
            ++runs.back().count;
        }
    }

    // 2. The runs by case-folded name: the runs of one family (names equal
    // without regard to case) meet, the first in walk order first.
    std::vector<QString> names(runs.size());
    std::vector<QString> folded(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        names[i] = QString::fromUtf8(runs[i].family);
        folded[i] = names[i].toCaseFolded();
    }
    std::vector<int> order(runs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return folded[a] < folded[b]; });

    // 3. One family per folded name, named as its first font names it, with
    // its fonts together in walk order; the families come out sorted.
    c.infos.reserve(runs.size());
    c.patterns.reserve(fonts.size());
    std::vector<int> firstRun; // of each family
    for (size_t k = 0; k < order.size(); ++k) {
        const int run = order[k];
        if (k == 0 || folded[run] != folded[order[k - 1]]) {
            firstRun.push_back(run);
            FamilyInfo& info = c.infos.emplace_back();
            info.name = names[run];
            info.firstPattern = static_cast<int>(c.patterns.size());
        }
        const Run& r = runs[static_cast<size_t>(run)];
        c.patterns.insert(c.patterns.end(), fonts.begin() + r.first, fonts.begin() + r.first + r.count);
        c.infos.back().patternCount += r.count;
    }

    // 4. The list: the families with the pseudo entry "Default" among them,
    // by case-folded name, then by name.
    c.families.reserve(static_cast<qsizetype>(c.infos.size() + 1));
    const QString pseudo = QStringLiteral("Default");
    const QString pseudoFolded = QStringLiteral("default");
    bool pseudoPlaced = false;
    for (size_t i = 0; i < c.infos.size(); ++i) {
        const QString& key = folded[static_cast<size_t>(firstRun[i])];
        if (!pseudoPlaced && (pseudoFolded < key || (pseudoFolded == key && pseudo < c.infos[i].name))) {
            c.families.append(pseudo);
            pseudoPlaced = true;
        }
        c.families.append(c.infos[i].name);
    }
    if (!pseudoPlaced)
        c.families.append(pseudo);

    // Qt may have read its font database before the program's first
    // question (a widget drew text): a font added and removed again makes it
    // read the database anew, now from the configuration without fonts.
    static bool forgotten = false;
    if (!forgotten && !c.infos.empty()) {
        forgotten = true;
        const QByteArray data = FontFaces::FileData(fcString(c.patterns.front(), FC_FILE));
        const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
    }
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
    // The families are sorted by case-folded name.
    const QString key = family.toCaseFolded();
    const auto it = std::lower_bound(c.infos.cbegin(), c.infos.cend(), key, [](const FamilyInfo& info, const QString& folded) {
        return info.name.toCaseFolded() < folded;
    });
    if (it == c.infos.cend() || it->name.toCaseFolded() != key)
        return nullptr;
    return &*it;
}

// The configuration's substitutes for `family`, best first, each with its
// binding: the name itself, its aliases, then the generic fallbacks.
Substitute substitute(const QString& family)
{
    FcPattern* pattern = FcPatternCreate();
    const QByteArray utf8 = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    FcConfigSubstitute(config(), pattern, FcMatchPattern);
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
        if (FcPattern* match = FcFontMatch(config(), pattern, &matched)) {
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

// The families handed to Qt, by case-folded name, and the application
// fonts made of their files (path → Qt's id). They outlive a reload of the
// fonts: Reload hands the still installed ones to Qt again from their files.
struct Drawable {
    QSet<QString> families;
    QHash<QString, int> files;
};

Drawable& drawable()
{
    static Drawable d;
    return d;
}

// Makes sure Qt can draw `info`: each of its files read into memory and
// given to Qt's font database as an application font.
void handToQt(const FamilyInfo& info)
{
    Drawable& d = drawable();
    const QString key = info.name.toCaseFolded();
    if (d.families.contains(key))
        return;
    d.families.insert(key);
    for (FcPattern* p : patternsOf(info)) {
        const QString path = fcString(p, FC_FILE);
        if (path.isEmpty() || d.files.contains(path))
            continue;
        const QByteArray data = FontFaces::FileData(path);
        d.files.insert(path, data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data));
        // Rewritten in place later, the file is read again.
        FontFolderWatcher::Instance()->WatchFile(path);
    }
}

// Qt forgets every family handed to it; those in `keep` (case-folded) that
// are still installed are read again from their files.
void handToQtAgain(const QSet<QString>& keep)
{
    Drawable& d = drawable();
    for (const int id : std::as_const(d.files))
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
    d = Drawable{};
    for (const QString& family : keep)
        if (const FamilyInfo* info = find(family))
            handToQt(*info);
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
        // The fonts are read again away from the window, as the folder
        // watcher does: the read may meet files that block.
        if (!FcConfigUptoDate(config()))
            FontFolderWatcher::Instance()->Request();
    }
    return loaded().families;
}

bool Fonts::IsTrueType(const QString& family)
{
    if (isOpened(family) && !find(family))
        return opened().trueType;
    if (const FamilyInfo* info = find(family))
        return read(*info).trueType;
    const FamilyInfo* substituted = find(standIn(family).face);
    return substituted && read(*substituted).trueType;
}

std::vector<EnumeratedFont> Fonts::EnumFamily(const QString& family)
{
    if (const FamilyInfo* info = find(family))
        return fontsOf(*info);
    if (isOpened(family))
        return {{16, 3, opened().trueType ? TRUETYPE_FONTTYPE : 0u}};
    // A name the configuration aliases to an installed face ("Arial" to its
    // metric twin) is that face; any other missing name has no fonts.
    const Substitute& sub = standIn(family);
    if (const FamilyInfo* info = sub.alias ? find(sub.face) : nullptr)
        return fontsOf(*info);
    return {};
}

QString Fonts::DrawingFamily(const QString& family)
{
    const FamilyInfo* info = find(family);
    if (!info && isOpened(family))
        return opened().family;
    if (!info)
        info = find(standIn(family).face);
    if (!info)
        return {};
    handToQt(*info);
    return info->name;
}

FaceFile Fonts::RegularFace(const QString& family)
{
    const FamilyInfo* info = find(family);
    if (!info || !read(*info).regular)
        return {};
    FaceFile face;
    face.path = fcString(info->regular, FC_FILE);
    face.index = fcInteger(info->regular, FC_INDEX, 0);
    face.scalable = fcBool(info->regular, FC_SCALABLE, false);
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(info->regular, FC_CHARSET, 0, &chars) == FcResultMatch && chars)
        face.characters.m_set.reset(FcCharSetCopy(chars), FcCharSetDestroy);
    return face;
}

FamilyDetails Fonts::Details(const QString& family)
{
    Cache& c = loaded();
    const QString key = family.toCaseFolded();
    auto it = c.details.find(key);
    if (it != c.details.end())
        return *it;
    FamilyDetails details;
    if (const FamilyInfo* info = find(family)) {
        for (FcPattern* p : patternsOf(*info)) {
            const QString path = fcString(p, FC_FILE);
            auto file = std::find_if(details.files.begin(), details.files.end(),
                                     [&](const FontFile& f) { return f.path == path; });
            if (file == details.files.end())
                file = details.files.insert(details.files.end(), {path, fcString(p, FC_FONTFORMAT), {}});
            // The low half is the face; the high half numbers a variable font's named instances.
            const int index = fcInteger(p, FC_INDEX, 0);
            if (!file->faces.contains(index & 0xFFFF))
                file->faces.append(index & 0xFFFF);
            const QString style = fcString(p, FC_STYLE);
            if (!style.isEmpty() && !details.styles.contains(style))
                details.styles.append(style);
        }
        std::sort(details.files.begin(), details.files.end(),
                  [](const FontFile& a, const FontFile& b) { return a.path < b.path; });
        for (FontFile& file : details.files)
            std::sort(file.faces.begin(), file.faces.end());
        details.styles.sort(Qt::CaseInsensitive);
    }
    return *c.details.insert(key, details);
}

QString Fonts::OpenFontData(const QByteArray& data, bool trueType)
{
    const int id = QFontDatabase::addApplicationFontFromData(data);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
        return {};
    }
    Opened& o = opened();
    if (o.id >= 0)
        QFontDatabase::removeApplicationFont(o.id);
    o = {id, families.front(), trueType};
    return o.family;
}

QString Fonts::OpenedFamily()
{
    return opened().family;
}

std::vector<InstalledFace> Fonts::FacesNamed(const QString& postScriptName)
{
    std::vector<InstalledFace> faces;
    const QByteArray name = postScriptName.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FONTVERSION, nullptr);
    FcConfig* full = config();
    FcFontSet* system = FcConfigGetFonts(full, FcSetSystem);
    if (FcFontSet* set = system ? FcFontSetList(full, &system, 1, pattern, objects) : nullptr) {
        for (int i = 0; i < set->nfont; ++i)
            faces.push_back({fcString(set->fonts[i], FC_FILE),
                             qint64(unsigned(fcInteger(set->fonts[i], FC_FONTVERSION, 0)))});
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return faces;
}

FontCoverage Fonts::Coverage(const QString& family)
{
    Cache& c = loaded();
    FontCoverage coverage;
    const FamilyInfo* info = find(family);
    if (!info)
        info = find(standIn(family).face);
    if (!info)
        return coverage;
    // Each family's sets merged at its first question; a family of one font
    // shares that font's set.
    const QString key = info->name.toCaseFolded();
    auto it = c.charsets.find(key);
    if (it == c.charsets.end()) {
        std::shared_ptr<FcCharSet> merged;
        for (FcPattern* p : patternsOf(*info)) {
            FcCharSet* chars = nullptr;
            if (FcPatternGetCharSet(p, FC_CHARSET, 0, &chars) != FcResultMatch || !chars)
                continue;
            if (!merged) {
                merged.reset(FcCharSetCopy(chars), FcCharSetDestroy);
                continue;
            }
            std::shared_ptr<FcCharSet> both(FcCharSetUnion(merged.get(), chars), FcCharSetDestroy);
            if (both)
                merged = both;
        }
        it = c.charsets.insert(key, merged);
    }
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

int FontCoverage::CountOf(const std::vector<char32_t>& codes) const
{
    if (!m_set)
        return static_cast<int>(codes.size());
    int count = 0;
    for (char32_t code : codes)
        count += FcCharSetHasChar(m_set.get(), code) ? 1 : 0;
    return count;
}

bool FontCoverage::HasAll(const FontCoverage& needed) const
{
    return !m_set || !needed.m_set || FcCharSetIsSubset(needed.m_set.get(), m_set.get());
}

QString FontCoverage::First(char32_t from, int count) const
{
    QString text;
    if (!m_set)
        return text;
    FcChar32 map[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 base = FcCharSetFirstPage(m_set.get(), map, &next); base != FC_CHARSET_DONE && count > 0;
         base = FcCharSetNextPage(m_set.get(), map, &next)) {
        for (int word = 0; word < FC_CHARSET_MAP_SIZE && count > 0; ++word) {
            for (int bit = 0; bit < 32 && count > 0; ++bit) {
                const char32_t code = base + 32 * word + bit;
                if (!(map[word] & (1u << bit)) || code < from || !QChar::isPrint(code) || QChar::isSpace(code))
                    continue;
                text += QString::fromUcs4(&code, 1);
                --count;
            }
        }
    }
    return text;
}

void Fonts::Reload()
{
    UseInstalledFonts(ReadInstalledFonts());
}

std::shared_ptr<_FcConfig> Fonts::ReadInstalledFonts(const QStringList& changedFiles)
{
    // The time stamps fontconfig compares have whole seconds, so a change in
    // the second of the last check would go unseen: read everything again.
    // Folders whose cache is still valid are not scanned.
    return std::shared_ptr<_FcConfig>(loadFullConfig(changedFiles), [](FcConfig* c) {
        if (c)
            FcConfigDestroy(c);
    });
}

void Fonts::UseInstalledFonts(std::shared_ptr<_FcConfig> fonts)
{
    if (!fonts)
        return;
    config(); // the drawing configuration is in place before the first swap
    FcConfigReference(fonts.get());
    const QSet<QString> handed = drawable().families;
    useConfig(fonts.get());
    cache() = Cache{};
    FontFaces::Drop();
    // Qt draws from the files as they are now: a family that is gone is
    // forgotten, a replaced file is read again.
    handToQtAgain(handed);
}

QStringList Fonts::DrawnFiles()
{
    QStringList files;
    for (auto it = drawable().files.cbegin(); it != drawable().files.cend(); ++it)
        files.append(it.key());
    return files;
}

QStringList Fonts::Folders()
{
    QStringList folders;
    FcStrList* dirs = FcConfigGetFontDirs(config());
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
