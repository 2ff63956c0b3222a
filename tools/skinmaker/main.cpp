// glyphora-skinmaker: draws Glyphora's bundled skins and icons, and previews
// a skin folder.
//
//   glyphora-skinmaker [--skins <dir>] [--icons <dir>] [--glass <dir>] [--font-dir <dir>]...
//   glyphora-skinmaker --preview <skin folder> <out.png>

#include "BrowserIcon.h"
#include "GlassSkin.h"
#include "Icon.h"
#include "Preview.h"
#include "SkinDesign.h"
#include "SkinWriter.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

using namespace skinmaker;

namespace {

int usage()
{
    std::fputs("usage: glyphora-skinmaker [--skins <dir>] [--icons <dir>] [--glass <dir>] [--font-dir <dir>]...\n"
               "       glyphora-skinmaker --preview <skin folder> <out.png>\n",
               stderr);
    // main passes this on as the exit code, so a bad command line (2) can be told from a run that
    // failed (1).
    return 2;
}

void writeIcons(const QString& folder)
{
    // mkpath also makes missing parent folders and succeeds when the folder already exists, so
    // repeated runs pass.
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create folder " + folder.toStdString());
    for (int size : {16, 32, 48, 64, 128, 256})
        writeImage(QDir(folder).filePath(QStringLiteral("glyphora-%1.png").arg(size)), drawIcon(size), "PNG");
    for (int size : {16, 32})
        writeImage(QDir(folder).filePath(QStringLiteral("skinbrowser-%1.png").arg(size)), drawBrowserIcon(size), "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    // Has to happen before QGuiApplication is constructed, which picks the platform plugin. A
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Builds often run without a session; give Qt a private runtime folder
    // rather than have it warn about the missing one.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    // Read from Qt rather than argv, because QGuiApplication removes the options it handles
    // itself, such as -platform.
    const QStringList args = app.arguments().mid(1);

    QString skinsDir, iconsDir, glassDir, previewFolder, previewOut;
    QStringList fontDirs;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option in last place has no value and ends in usage(). The value itself isn't
        // checked: "--skins --icons out" sets skinsDir to "--icons", then stops at "out".
        const bool hasValue = i + 1 < args.size();
        if (a == "--skins" && hasValue)
            skinsDir = args[++i];
        else if (a == "--icons" && hasValue)
            iconsDir = args[++i];
        else if (a == "--glass" && hasValue)
            glassDir = args[++i];
        else if (a == "--font-dir" && hasValue)
            fontDirs << args[++i];
        else if (a == "--preview" && i + 2 < args.size()) {
            previewFolder = args[++i];
            previewOut = args[++i];
        } else
            return usage();
    }
    const bool generate = !skinsDir.isEmpty() || !iconsDir.isEmpty() || !glassDir.isEmpty();
    // Exactly one mode must be chosen: the two sides are equal when both or neither are requested.
    // --font-dir alone therefore ends here too.
    if (generate == !previewFolder.isEmpty())
        return usage();
    // Folders given with --font-dir replace these defaults instead of adding to them.
    if (fontDirs.isEmpty())
        fontDirs << "/usr/share/fonts/truetype/dejavu" << "/usr/share/fonts/truetype/liberation";

    try {
        if (!previewFolder.isEmpty()) {
            // Returns before the fonts are loaded, so --font-dir has no effect on a preview.
            renderPreview(previewFolder, previewOut);
            return 0;
        }
        const FontFiles fonts(fontDirs);
        if (!skinsDir.isEmpty())
            for (const SkinDesign& skin : bundledSkins())
                writeSkin(skin, fonts, QDir(skinsDir).filePath(skin.name));
        if (!iconsDir.isEmpty())
            writeIcons(iconsDir);
        if (!glassDir.isEmpty())
            writeGlassSkin(fonts, glassDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glyphora-skinmaker: %s\n", e.what());
        // An exception skips the remaining steps, but output from earlier ones stays: if the icons
        // fail, the skins are already written and the glass skin isn't started.
        return 1;
    }
    return 0;
}
