/*
 * Draws a specimen into PNG or PDF bytes in memory and stores them in a file the user picks. Ask
 * runs the save dialog and settles path and kind, then Write has Png or Pdf draw the specimen and
 * passes the finished bytes to platform::WriteWholeFile. Both drawing methods measure first and
 * paint second: Layout gives the height on a device of the target's resolution, then the picture
 * or page is made that high and Paint fills it. Nothing is kept between calls.
 */
#include "SampleSheetExport.h"

#include <platform/core/Exception.h>
#include <platform/core/Files.h>

#include <QBuffer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>

#include <cmath>

namespace {

// The screen's logical resolution, which point sizes are drawn at.
qreal screenDpi()
{
    // Without a primary screen the resolution falls back to 96, where a size of 24 points is 32
    // pixels high.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

// The families "Arial" and "A/B" give "Arial, A_B.png" for Kind::Png. An empty list gets the
// fallback name.
QString TSampleSheetExport::FileName(const QStringList& families, Kind kind)
{
    QString name = families.isEmpty() ? QStringLiteral("SampleSheet") : families.join(QStringLiteral(", "));
    // Family names come from font files: nothing in them may reach outside
    // the chosen folder or hide the file.
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u'_';
    // A name made of dots alone ends up empty here, which is why emptiness is tested again below.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    // The limit counts UTF-16 units and leaves out the ending added afterwards. Trimming drops a
    // space left at the cut.
    if (name.size() > 120)
        name = name.left(120).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("SampleSheet");
    switch (kind) {
    case Kind::Png:
        return name + QStringLiteral(".png");
    case Kind::Png2x:
        return name + QStringLiteral("@2x.png");
    case Kind::Pdf:
        break;
    }
    return name + QStringLiteral(".pdf");
}

QByteArray TSampleSheetExport::Png(const TSampleSheet& specimen, int width, qreal ratio)
{
    // Laid out in screen pixels and drawn `ratio` times as fine.
    const qreal dotsPerMeter = screenDpi() / 0.0254;
    // The picture's height is known only after a layout, and a layout needs a device. This
    // one-pixel image stands in, so it must carry the same dots per metre as the real one: 96 dpi
    // gives 3780 for both.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(std::lround(dotsPerMeter));
    probe.setDotsPerMeterY(std::lround(dotsPerMeter));
    // Rounded up, so that a fraction of a pixel at the bottom still gets its row.
    const int height = static_cast<int>(std::ceil(specimen.Layout(probe, width).height()));
    QImage image(QSize(width, height) * ratio, QImage::Format_RGB32);
    image.setDotsPerMeterX(std::lround(dotsPerMeter));
    image.setDotsPerMeterY(std::lround(dotsPerMeter));
    // Set before the painter opens, so that painting goes on in layout pixels. At ratio 2 a
    // specimen of 600 by 250 fills 1200 by 500 pixels, while Paint is still given 600.
    image.setDevicePixelRatio(ratio);
    image.fill(specimen.back);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        specimen.Paint(painter, width);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The width arrives in screen pixels and is turned into points: 800 pixels at 96 dpi make a page
// 600 points wide.
QByteArray TSampleSheetExport::Pdf(const TSampleSheet& specimen, int width)
{
    // One page as large as the specimen, one unit a point.
    const qreal points = width * 72.0 / screenDpi();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Must come before Layout, which measures against the writer. At 72 dots per inch a device
    // unit is a point, so one number serves as layout width and page width.
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("Glyphora"));
    writer.setTitle(specimen.families.join(QStringLiteral(", ")));
    // At least one point, so that a specimen without height still gets a valid page.
    const qreal height = std::max<qreal>(1, specimen.Layout(writer, points).height());
    // ExactMatch keeps the size from snapping to a similar standard paper size. Size and margins
    // are set before painting starts, since the first page takes them then.
    writer.setPageSize(QPageSize(QSizeF(points, height), QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    {
        // The painter's end completes the PDF, so the block must close before the bytes are
        // returned.
        QPainter painter(&writer);
        specimen.Paint(painter, points);
    }
    buffer.close();
    return bytes;
}

void TSampleSheetExport::Write(const TSampleSheet& specimen, int width, const QString& path, Kind kind)
{
    // The drawing is finished before the file is touched. Png2x differs from Png in the ratio
    // alone; the layout is the same.
    const QByteArray bytes = kind == Kind::Pdf ? Pdf(specimen, width) : Png(specimen, width, kind == Kind::Png2x ? 2 : 1);
    if (bytes.isEmpty())
        throw platform::Exception(QStringLiteral("The specimen could not be drawn for %1").arg(path));
    const QString failure = platform::WriteWholeFile(path, bytes);
    if (!failure.isEmpty())
        throw platform::Exception(QStringLiteral("The specimen could not be written to %1: %2").arg(path, failure));
}

void TSampleSheetExport::Ask(QWidget* parent, const TSampleSheet& specimen, int width)
{
    const QString png = QStringLiteral("PNG picture (*.png)");
    const QString png2x = QStringLiteral("PNG picture at twice the resolution (*.png)");
    const QString pdf = QStringLiteral("PDF document (*.pdf)");
    QFileDialog dialog(parent, QStringLiteral("Export specimen"));
    dialog.setObjectName(QStringLiteral("ExportSampleSheetDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({png, png2x, pdf});
    dialog.selectFile(FileName(specimen.families, Kind::Png));
    // The offered name follows the chosen form.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        const Kind kind = filter == pdf ? Kind::Pdf : filter == png2x ? Kind::Png2x : Kind::Png;
        dialog.selectFile(FileName(specimen.families, kind));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The form the chosen filter names, unless the typed name ends in the
    // other form's ending.
    const QString filter = dialog.selectedNameFilter();
    // A typed ending wins over the filter: "a.pdf" under a PNG filter becomes a PDF, and "a.png"
    // under the PDF filter a plain PNG. "a.png" under the double resolution filter stays Png2x, as
    // both share that ending.
    Kind kind = filter == pdf ? Kind::Pdf : filter == png2x ? Kind::Png2x : Kind::Png;
    QString path = dialog.selectedFiles().front();
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        kind = Kind::Pdf;
    else if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) && kind == Kind::Pdf)
        kind = Kind::Png;
    const QString ending = kind == Kind::Pdf ? QStringLiteral(".pdf") : QStringLiteral(".png");
    if (!path.endsWith(ending, Qt::CaseInsensitive))
        path += ending;
    Write(specimen, width, path, kind);
}
