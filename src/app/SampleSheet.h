#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;
class QPaintDevice;

// A specimen of fonts, as the comparison window shows it and the export
// writes it: the families with a line of sample text each (Rows), one
// family at every size of a list (Waterfall), or one line of every family
// drawn over one another in different colours (Overlay). It is laid out for
// a width in points of the device it paints on, so the same specimen paints
// on the screen, into a picture at twice the resolution and into a PDF.
class TSampleSheet {
public:
    enum class Mode { Rows, Waterfall, Overlay };

    QStringList families;
    QString text;     // the sample; its first line that holds more than spaces is shown
    bool allLines = false; // Rows shows every line of the text (the preview's specimen)
    int size = 24;    // points, for Rows and Overlay
    QList<int> sizes; // points, for Waterfall
    bool bold = false;
    bool italic = false;
    Mode mode = Mode::Rows;
    int waterfallFamily = 0; // which of the families the waterfall shows
    QColor back = Qt::white;
    QColor fore = Qt::black;

    // The shown line of the sample.
    QString Line() const;
    // The size the specimen takes at `width` on `device`, in device pixels.
    QSizeF Layout(const QPaintDevice& device, qreal width) const;
    // Paints the whole specimen at the painter's origin, `width` wide.
    void Paint(QPainter& painter, qreal width) const;
    // The overlay colour of the family at `index`.
    static QColor OverlayColor(int index);

private:
    // Paints (when `painter` is set) or measures; the height used.
    qreal Run(QPainter* painter, const QPaintDevice& device, qreal width) const;
    QFont FontOf(const QString& family, int points) const;
};
