// The main window's font files: showing one that is not installed,
// installing them from the menu or a drop, and removing a family the user
// installed.
#include "Unit1.h"

#include "Unit2.h"

#include <fontctl/CharMap.h>
#include <fontctl/FontListBox.h>
#include <fontctl/SVFontCombos.h>
#include <platform/archive/SafeArchive.h>
#include <platform/core/Application.h>
#include <platform/core/Exception.h>
#include <platform/core/MessageDlg.h>
#include <platform/desktop/Memo.h>
#include <platform/fonts/FontInstaller.h>
#include <platform/fonts/Fonts.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QFileDialog>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

using platform::FontCandidate;
using platform::FontInstaller;
using platform::FontVerdict;

namespace {

// Archives of fonts are larger than skins: a family's archive may hold
// hundreds of megabytes of fonts, each no larger than one font file may be.
platform::ArchiveLimits FontArchiveLimits()
{
    // The product is computed in int: 1024 * 1024 * 1024 is 1,073,741,824 and still fits 32 bits,
    // but doubling it would overflow, so a larger limit needs a wider literal.
    platform::ArchiveLimits limits;
    limits.maxTotalBytes = 1024 * 1024 * 1024;
    limits.maxMemberBytes = platform::FontFacts::kMaxFileSize;
    return limits;
}

// The local files a drag carries, each once, in their order.
QStringList DroppedFiles(const QMimeData* data)
{
    // A null `data`, a drag without URLs and one with only remote URLs all give an empty list,
    // which the drag handlers below read as "not for us".
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !files.contains(url.toLocalFile()))
            files << url.toLocalFile();
    return files;
}

QString FileName(const QString& path)
{
    // Section -1 is the text after the last slash: "/tmp/a/B.ttf" gives "B.ttf", and a name
    // without a slash comes back whole.
    return path.section(u'/', -1);
}

} // namespace

QStringList TMainForm::ChooseFontFiles()
{
    // This filter only decides what the dialog offers. InstallFontFiles tells archives from fonts
    // through SafeArchive::IsArchiveName, so another archive type has to be known in both places.
    const QString filter = QStringLiteral("Fonts and font archives (%1 *.zip *.tar.gz *.tgz *.tar.xz *.tar.bz2)")
                               .arg(FontInstaller::FontFilePatterns().join(u' '));
    return QFileDialog::getOpenFileNames(this, QStringLiteral("Install fonts"), QString(), filter);
}

void TMainForm::InstallFonts1Click()
{
    // An unset FontFileChooser tests false and leaves the choice to the dialog; a cancelled dialog
    // gives an empty list, and nothing is reported.
    const QStringList files = FontFileChooser ? FontFileChooser() : ChooseFontFiles();
    if (!files.isEmpty())
        InstallFontFiles(files);
}

void TMainForm::InstallFontFiles(const QStringList& paths)
{
    // Each distinct path adds at least one line to `installed` or `skipped`, so the report has
    // text whenever `paths` is not empty. `firstFamily` stays empty until an installation succeeds
    // and so also decides whether the list is refreshed.
    QStringList installed;
    QStringList skipped;
    QString firstFamily;
    // 1. Check and install each file; an archive's font files one by one.
    const auto take = [&](const QString& path, const QString& shownName) {
        // The verdict settles the file's way: it is skipped with the reason, installed after a
        // question, or installed directly. Each return ends only this file; the loop below goes on
        // with the next.
        const FontCandidate c = FontInstaller::Check(path);
        bool replace = false;
        switch (c.verdict) {
        case FontVerdict::Refused:
        case FontVerdict::Duplicate:
        case FontVerdict::Older:
            // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside a
            // file name is not taken for a placeholder.
            skipped << QStringLiteral("%1: %2").arg(shownName, c.reason);
            return;
        case FontVerdict::Newer:
            replace = platform::MessageDlgQuestion(QStringLiteral("%1: %2.\nInstall it in place of the older one?")
                                                       .arg(shownName, c.reason));
            if (!replace) {
                skipped << QStringLiteral("%1: %2").arg(shownName, c.reason);
                return;
            }
            break;
        case FontVerdict::New:
            break;
        }
        QString error;
        const QString target = FontInstaller::Install(c, replace, error);
        // An empty target is how Install signals failure; `error` then holds the reason for the
        // report.
        if (target.isEmpty()) {
            skipped << QStringLiteral("%1: %2").arg(shownName, error);
            return;
        }
        installed << QStringLiteral("%1 (%2)").arg(shownName, c.faces.front().family);
        if (firstFamily.isEmpty())
            firstFamily = c.faces.front().family;
    };
    QStringList seen;
    for (const QString& path : paths) {
        // Paths are compared as text, so the same file spelled in two ways is checked twice.
        if (seen.contains(path))
            continue;
        seen << path;
        if (!platform::SafeArchive::IsArchiveName(FileName(path))) {
            take(path, FileName(path));
            continue;
        }
        const platform::UnpackedArchive archive = platform::SafeArchive::Unpack(path, QString(), FontArchiveLimits());
        if (!archive.error.isEmpty()) {
            skipped << QStringLiteral("%1: %2").arg(FileName(path), archive.error);
            continue;
        }
        // Counts members with a font file's name, installed or not. An archive whose fonts were
        // all refused thus lists each reason and not "it holds no font files".
        int fonts = 0;
        for (const QString& member : archive.files) {
            if (FontInstaller::IsFontFileName(member)) {
                ++fonts;
                // The first argument is the unpacked file, the second the name for the user:
                // member "sub/A.ttf" of "/tmp/f.zip" is reported as "f.zip/sub/A.ttf".
                take(archive.folder + u'/' + member, FileName(path) + u'/' + member);
            }
        }
        if (fonts == 0)
            skipped << QStringLiteral("%1: it holds no font files").arg(FileName(path));
        // Only after the last take(), which reads the fonts from this folder.
        platform::SafeArchive::Remove(archive.folder);
    }
    // 2. The list follows at once and shows the first new family.
    if (!firstFamily.isEmpty()) {
        FontInstaller::Flush();
        platform::Fonts::Reload();
        FontListBox1->FontsChanged();
        // Looked up after FontsChanged, because a row number from before the update need not fit
        // the new list. When the family is not found, the current choice and an opened file stay
        // as they are.
        const int index = FontListBox1->IndexOfName(firstFamily);
        if (index >= 0) {
            EndOpenedFile();
            FontListBox1->SetItemIndex(index);
            FontListBox1Click();
        }
    }
    // 3. The report.
    QString report;
    if (!installed.isEmpty())
        report += QStringLiteral("Installed:\n") + installed.join(u'\n');
    if (!skipped.isEmpty())
        report += (report.isEmpty() ? QString() : QStringLiteral("\n\n")) + QStringLiteral("Not installed:\n")
                  + skipped.join(u'\n');
    // A warning only when nothing was installed; a mixed result is shown as information with both
    // parts.
    platform::MessageDlg(report, installed.isEmpty() ? platform::TMsgDlgType::mtWarning
                                                     : platform::TMsgDlgType::mtInformation);
}

void TMainForm::OpenFontFile(const QString& path)
{
    // 1. The file is checked as for installing; only what the font engine
    // reads whole is shown.
    const FontCandidate c = FontInstaller::Check(path);
    // Only Refused stops here: a font judged Duplicate, Older or Newer is still shown.
    if (c.verdict == FontVerdict::Refused)
        throw platform::Exception(QStringLiteral("%1 cannot be opened: %2").arg(path, c.reason));
    // 2. Qt draws it for this run only, from the bytes checked.
    const bool trueType = c.faces.front().format == u"TrueType" || c.faces.front().format == u"CFF";
    const QString family = platform::Fonts::OpenFontData(c.data, trueType);
    if (family.isEmpty())
        throw platform::Exception(QStringLiteral("%1 cannot be opened: the font engine rejects it").arg(path));
    // Both throws come before this point, so a file that fails to open leaves the previous opened
    // file, the preview and the title unchanged.
    m_openedFile = path;
    m_openedData = c.data;
    // 3. The preview, the size box, the title and the character map show it;
    // the list shows no installed family as chosen.
    FontListBox1->SetItemIndex(-1);
    platform::SetFontName(Memo1, family);
    FontSizeBox->SetFontName(family);
    SelectPreviewSize();
    Label1->setText(QStringLiteral("%1 (not installed)").arg(family));
    // The character map's window may not exist; the rest of the display does not depend on it.
    if (Form2) {
        Form2->setWindowTitle(QStringLiteral("Characters map - Font name: %1 (not installed)").arg(family));
        platform::SetFontName(Form2->CharMap1, family);
        platform::SetFontName(Form2->Label1, family);
    }
    InstallOpened1->setVisible(true);
    CoolTrayIcon1DblClick(); // brought forward, as a second start brings it
}

// Undoes the path, the bytes and the menu entry together, since the entry is to be visible only
// while a path is held. The preview is left alone; InstallFontFiles chooses the new family right
// after.
void TMainForm::EndOpenedFile()
{
    m_openedFile.clear();
    m_openedData.clear();
    InstallOpened1->setVisible(false);
}

void TMainForm::InstallOpened1Click()
{
    // The braces build a list with its own copy of the path, which matters because
    // InstallFontFiles may call EndOpenedFile and clear m_openedFile while it runs.
    if (!m_openedFile.isEmpty())
        InstallFontFiles({m_openedFile});
}

void TMainForm::RemoveFont1Click()
{
    const int index = FontListBox1->ItemIndex();
    // OpenFontFile sets the index to -1, so a font shown without installing also ends here.
    if (index < 0) {
        platform::MessageDlg(QStringLiteral("Choose the family to remove in the font list first."),
                             platform::TMsgDlgType::mtInformation);
        return;
    }
    const QString family = FontListBox1->Item(index);
    QStringList files;
    QStringList elsewhere;
    // Sorts each file of the family by whether it lies in the user's font folder.
    for (const platform::FontFile& file : platform::Fonts::Details(family).files)
        (FontInstaller::InUserFolder(file.path) ? files : elsewhere) << file.path;
    if (files.isEmpty() && elsewhere.isEmpty()) {
        platform::MessageDlg(QStringLiteral("\u201C%1\u201D has no font files of its own.").arg(family),
                             platform::TMsgDlgType::mtInformation);
        return;
    }
    // All or nothing: with two files in the user's folder and one outside it, none is moved, so a
    // family is never knowingly left half removed.
    if (!elsewhere.isEmpty()) {
        platform::MessageDlg(QStringLiteral("\u201C%1\u201D cannot be removed here: only fonts in your own font folder "
                                            "(%2) can, and these files are not:\n%3")
                                 .arg(family, FontInstaller::UserFontFolder(), elsewhere.join(u'\n')),
                             platform::TMsgDlgType::mtInformation);
        return;
    }
    if (!platform::MessageDlgQuestion(QStringLiteral("Move the files of \u201C%1\u201D to the trash?\n%2")
                                          .arg(family, files.join(u'\n'))))
        return;
    const QStringList failed = FontInstaller::MoveToTrash(files);
    // Reloaded even after failures, since some of the files may have been moved.
    platform::Fonts::Reload();
    FontListBox1->FontsChanged();
    if (!failed.isEmpty())
        platform::MessageDlg(QStringLiteral("These files could not be moved to the trash:\n") + failed.join(u'\n'),
                             platform::TMsgDlgType::mtWarning);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers no drop to a widget that has not accepted the drag, so anything but local files
    // is turned away here.
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    // Read now and captured by value below: the event and its mime data are no longer valid when
    // the timer fires.
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop has ended: the report box must not hold the source.
    QTimer::singleShot(0, this, platform::Application::Guarded([this, files] { InstallFontFiles(files); }));
}

// Files dragged over the list or the preview are for the window, not text.
bool TMainForm::FileDragFilter(QEvent* event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so this cast fits both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // False leaves the event to the watched widget, so dragging plain text into the preview
        // keeps working.
        if (DroppedFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (DroppedFiles(drop->mimeData()).isEmpty())
            return false;
        // Uses the window's own handler, so the installation is put off until the drop has ended
        // here too; true then keeps the widget from handling the drop as well.
        dropEvent(drop);
        return true;
    }
    return false;
}
