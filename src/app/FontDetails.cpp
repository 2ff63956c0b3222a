/*
 * Shows what font files say of themselves in a dialog with selectable text. ShowFamily(),
 * ShowFile() and ShowFileData() each gather a list of facts and pass it to Show(), which keeps the
 * list, has FontDetailsText turn it into rich and plain text, and brings the window up. The kept
 * list also serves LinkClicked(), since folder links name a file by its index in it, while
 * CopyAll() uses the kept plain text.
 */
#include "FontDetails.h"

#include "FontDetailsText.h"

#include <platform/core/Application.h>
#include <platform/fonts/Fonts.h>
#include <skinui/ArtistLinks.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

using platform::Application;

TFontDetailsForm::TFontDetailsForm(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FontDetailsForm"));
    resize(560, 520);
    Text = new QTextBrowser(this);
    Text->setObjectName(QStringLiteral("Text"));
    // Otherwise the browser would try to load a clicked link as its next page; the links go to
    // LinkClicked() instead.
    Text->setOpenLinks(false);
    Text->setAccessibleName(QStringLiteral("Font details"));
    connect(Text, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { Application::Guard([&] { LinkClicked(link); }); });

    CopyButton = new QPushButton(QStringLiteral("Copy all"), this);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    connect(CopyButton, &QPushButton::clicked, this, Application::Guarded([this] { CopyAll(); }));
    InstallButton = new QPushButton(QStringLiteral("Install"), this);
    InstallButton->setObjectName(QStringLiteral("InstallButton"));
    // Hidden until Show() is told that the file can be installed.
    InstallButton->setVisible(false);
    connect(InstallButton, &QPushButton::clicked, this, Application::Guarded([this] {
                // Calling an empty std::function throws, so a click without a handler does
                // nothing.
                if (OnInstall)
                    OnInstall();
            }));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CopyButton);
    buttons->addWidget(InstallButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text);
    layout->addLayout(buttons);
}

// A family without files of its own is replaced by the one that draws it, and the note names both.
// The note is left out when the names differ only in case, as "arial" and "Arial" do. The window
// title keeps the name that was asked for.
void TFontDetailsForm::ShowFamily(const QString& family)
{
    QString shown = family;
    QString note;
    platform::FamilyDetails details = platform::Fonts::Details(family);
    if (details.files.empty()) {
        shown = platform::Fonts::DrawingFamily(family);
        details = platform::Fonts::Details(shown);
        if (!shown.isEmpty() && shown.compare(family, Qt::CaseInsensitive) != 0)
            note = QStringLiteral("\u201C%1\u201D has no font files of its own; it is drawn in \u201C%2\u201D.")
                       .arg(family, shown);
    }
    std::vector<platform::FontFileFacts> files;
    for (const platform::FontFile& file : details.files)
        files.push_back(platform::FontFacts::ReadFile(file.path, file.faces));
    Show(family, note, std::move(files), false);
}

void TFontDetailsForm::ShowFile(const QString& path)
{
    // The part after the last slash: "/tmp/fonts/Some.ttf" gives "Some.ttf".
    const QString name = path.section(u'/', -1);
    Show(name, QStringLiteral("This font file is not installed."), {platform::FontFacts::ReadFile(path)}, true);
}

void TFontDetailsForm::ShowFileData(const QString& path, const QByteArray& data)
{
    platform::FontFileFacts facts = platform::FontFacts::ReadData(data);
    // The facts were read from bytes alone, so the path is put in here; the file row and the
    // folder link are made from it.
    facts.path = path;
    Show(path.section(u'/', -1), QStringLiteral("This font file is not installed."), {std::move(facts)}, true);
}

void TFontDetailsForm::Show(const QString& title, const QString& note, std::vector<platform::FontFileFacts> files,
                            bool installable)
{
    setWindowTitle(QStringLiteral("Font details - ") + title);
    // The list is replaced together with the text, because the N in a "folder:N" link is an index
    // into m_files. Make() has to get this same list in this same order.
    m_files = std::move(files);
    FontDetailsText text = FontDetailsText::Make(m_files);
    if (m_files.empty())
        text = {QStringLiteral("<p>No font files.</p>"), QStringLiteral("No font files.\n")};
    if (!note.isEmpty()) {
        // The note can hold a family name, so it is escaped for the rich text; the plain form
        // takes it as it is.
        text.html = QStringLiteral("<p><i>%1</i></p>").arg(note.toHtmlEscaped()) + text.html;
        text.plain = note + QStringLiteral("\n\n") + text.plain;
    }
    m_plain = text.plain;
    Text->setHtml(text.html);
    InstallButton->setVisible(installable);
    show();
    raise();
    activateWindow();
}

void TFontDetailsForm::LinkClicked(const QUrl& link)
{
    if (link.scheme() == u"folder") {
        // For "folder:2" the path is "2", the third file. An index past the end opens nothing.
        const size_t n = link.path().toULong();
        // Sections 0 to -2 drop the file name: "/usr/share/fonts/a.ttf" opens "/usr/share/fonts".
        if (n < m_files.size())
            QDesktopServices::openUrl(QUrl::fromLocalFile(m_files[n].path.section(u'/', 0, -2)));
        return;
    }
    // The text comes from the font file: only web addresses are handed on.
    const QString web = skinui::WebLink(link.toString());
    if (!web.isEmpty())
        QDesktopServices::openUrl(QUrl(web));
}

void TFontDetailsForm::CopyAll()
{
    QGuiApplication::clipboard()->setText(m_plain);
}
