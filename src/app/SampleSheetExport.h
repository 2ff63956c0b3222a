#pragma once

#include "SampleSheet.h"

#include <QByteArray>
#include <QString>

class QWidget;

// Writes a specimen to a file the user keeps: a PNG picture at the screen's
// resolution or at twice it, or a PDF whose text stays text (vector,
// searchable, copyable).
class TSampleSheetExport {
public:
    enum class Kind { Png, Png2x, Pdf };

    // The file name a specimen of these families is offered under, without
    // folder: the names joined by ", ", with characters a file name cannot
    // hold replaced, then the kind's ending ("@2x.png" for Png2x).
    static QString FileName(const QStringList& families, Kind kind);

    // The file's bytes for a specimen laid out `width` screen pixels wide.
    static QByteArray Png(const TSampleSheet& specimen, int width, qreal ratio);
    static QByteArray Pdf(const TSampleSheet& specimen, int width);

    // Writes the file; raises platform::Exception naming the file and the
    // reason when it cannot be written (an old file of that name stays whole).
    static void Write(const TSampleSheet& specimen, int width, const QString& path, Kind kind);

    // Asks where to keep the specimen and in which form, then writes it;
    // nothing happens when the user cancels.
    static void Ask(QWidget* parent, const TSampleSheet& specimen, int width);
};
