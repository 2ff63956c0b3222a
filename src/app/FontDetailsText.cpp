/*
 * Turns the facts read from font files into the rich text and the plain text of the details
 * window. Make() goes through the files and their faces and feeds headings and rows to a Writer,
 * which adds each one to both forms. Rows with empty text are dropped in one place, Writer::row(),
 * so Make() passes facts on without checking them, and the helpers for scripts, axes and instances
 * return an empty string when there is nothing to list.
 */
#include "FontDetailsText.h"

#include <skinui/ArtistLinks.h>

#include <QStringList>

namespace {

// Six significant digits without trailing zeros: 400.0 gives "400" and 62.5 gives "62.5".
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Builds both forms side by side, so that they always say the same.
class Writer {
public:
    void heading(const QString& text)
    {
        m_html += QStringLiteral("<h3>%1</h3>").arg(text.toHtmlEscaped());
        // A blank line parts the sections of the plain text, but none comes before the first.
        if (!m_plain.isEmpty())
            m_plain += u'\n';
        m_plain += text + u'\n';
    }
    // With a link alone the value itself becomes the link; with a link text too, the link stands
    // on a line of its own below the value. The plain form leaves the link out. The caption goes
    // into the HTML unescaped, so it must be a fixed text without markup.
    void row(const QString& caption, const QString& text, const QString& link = {}, const QString& linkText = {})
    {
        if (text.isEmpty())
            return;
        // Escaped first and broken into lines after; the other way round the <br> itself would be
        // escaped and shown as text.
        QString value = QString(text.toHtmlEscaped()).replace(u'\n', QStringLiteral("<br>"));
        if (!link.isEmpty())
            value = linkText.isEmpty() ? anchor(link, value)
                                       : value + QStringLiteral("<br>") + anchor(link, linkText.toHtmlEscaped());
        m_html += QStringLiteral("<p style=\"margin:0 0 0 16px; text-indent:-16px\"><b>%1:</b> %2</p>").arg(caption, value);
        // Further lines are indented by four spaces, so they read as part of the row above them.
        m_plain += QStringLiteral("  %1: %2\n").arg(caption, QString(text).replace(u'\n', QStringLiteral("\n    ")));
    }
    // A web address shown as a link only when it may be opened.
    void webRow(const QString& caption, const QString& address)
    {
        // The address is shown as the font gives it, but trimmed for the link. When WebLink()
        // returns an empty string, row() shows plain text.
        row(caption, address, skinui::WebLink(address.trimmed()));
    }
    void end() {}

    FontDetailsText result() const { return {m_html, m_plain}; }

private:
    static QString anchor(const QString& link, const QString& text)
    {
        // Both values go into one arg() call, which does not look for markers in what it has put
        // in. With two calls, a link holding "a%2Fb" would have its %2 replaced by the text.
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(link.toHtmlEscaped(), text);
    }

    QString m_html;
    QString m_plain;
};

// Gives, for example, "Latin (230), Greek (75)".
QString scriptsText(const platform::FaceFacts& face)
{
    QStringList parts;
    for (const platform::ScriptCount& s : face.scripts)
        parts << QStringLiteral("%1 (%2)").arg(s.script).arg(s.characters);
    return parts.join(QStringLiteral(", "));
}

// One line for each axis, such as "wght (Weight): 100 to 900, default 400".
QString axesText(const platform::FaceFacts& face)
{
    QStringList lines;
    for (const platform::FontAxis& a : face.axes)
        lines << QStringLiteral("%1 %2: %3 to %4, default %5")
                     .arg(a.tag, a.name.isEmpty() ? QString() : u'(' + a.name + u')', number(a.minimum),
                          number(a.maximum), number(a.defaultValue))
                     .replace(QStringLiteral("  "), QStringLiteral(" "));
    return lines.join(u'\n');
}

// One line for each named instance, such as "Bold (wght 700, wdth 100)". The coordinates follow
// the order of the face's axes, so the i-th takes the i-th tag; one beyond the last axis is shown
// as a bare number.
QString instancesText(const platform::FaceFacts& face)
{
    QStringList lines;
    for (const platform::FontInstance& instance : face.instances) {
        QStringList place;
        for (qsizetype i = 0; i < instance.coordinates.size(); ++i)
            place << (size_t(i) < face.axes.size() ? face.axes[size_t(i)].tag + u' ' : QString())
                         + number(instance.coordinates[i]);
        lines << QStringLiteral("%1 (%2)").arg(instance.name.isEmpty() ? QStringLiteral("unnamed") : instance.name,
                                              place.join(QStringLiteral(", ")));
    }
    return lines.join(u'\n');
}

} // namespace

FontDetailsText FontDetailsText::Make(const std::vector<platform::FontFileFacts>& files)
{
    Writer w;
    for (size_t n = 0; n < files.size(); ++n) {
        const platform::FontFileFacts& file = files[n];
        // The index is the file's place in `files`; the window looks it up in its own copy of the
        // list when the link is clicked.
        const QString folderLink = QStringLiteral("folder:%1").arg(n);
        // A file without a single face still gets a section, headed by its file name, so that its
        // error is seen.
        if (file.faces.empty()) {
            w.heading(file.path.section(u'/', -1));
            w.row(QStringLiteral("File"), file.path, folderLink, QStringLiteral("Open containing folder"));
            w.row(QStringLiteral("Error"), file.error);
            w.end();
            continue;
        }
        for (const platform::FaceFacts& face : file.faces) {
            // Trimming takes off the space left when family or style is empty.
            QString title = (face.family + u' ' + face.style).trimmed();
            if (title.isEmpty())
                title = QStringLiteral("Face %1").arg(face.index);
            w.heading(title);
            QString path = file.path;
            // Only a file with several faces says which one this is. The index counts from 0 and
            // is shown from 1: index 0 of 3 gives "(face 1 of 3)".
            if (file.faceCount > 1)
                path += QStringLiteral(" (face %1 of %2)").arg(face.index + 1).arg(file.faceCount);
            w.row(QStringLiteral("File"), path, folderLink, QStringLiteral("Open containing folder"));
            w.row(QStringLiteral("Format"), face.format);
            w.row(QStringLiteral("PostScript name"), face.postScriptName);
            w.row(QStringLiteral("Version"), face.version);
            w.row(QStringLiteral("Designer"), face.designer);
            w.row(QStringLiteral("Manufacturer"), face.manufacturer);
            w.row(QStringLiteral("Copyright"), face.copyright);
            w.row(QStringLiteral("Licence"), face.licence);
            w.webRow(QStringLiteral("Licence URL"), face.licenceUrl);
            w.row(QStringLiteral("Description"), face.description);
            w.webRow(QStringLiteral("Designer URL"), face.designerUrl);
            w.webRow(QStringLiteral("Vendor URL"), face.vendorUrl);
            w.row(QStringLiteral("Glyphs"), QString::number(face.glyphs));
            w.row(QStringLiteral("Scripts"), scriptsText(face));
            w.row(QStringLiteral("Layout features"), face.features.join(QStringLiteral(", ")));
            w.row(QStringLiteral("Axes"), axesText(face));
            w.row(QStringLiteral("Named instances"), instancesText(face));
            w.end();
        }
        // This section comes after the faces that were read. Either condition is enough for it,
        // and the Error row drops out by itself when only the face limit applies.
        if (!file.error.isEmpty() || file.faceCount > platform::FontFacts::kMaxFaces) {
            // Faces that could not be read, or more than are read of one file.
            w.heading(file.path.section(u'/', -1));
            w.row(QStringLiteral("Error"), file.error);
            if (file.faceCount > platform::FontFacts::kMaxFaces)
                w.row(QStringLiteral("Faces"), QStringLiteral("%1 in the file, the first %2 shown")
                                                   .arg(file.faceCount)
                                                   .arg(platform::FontFacts::kMaxFaces));
            w.end();
        }
    }
    return w.result();
}
