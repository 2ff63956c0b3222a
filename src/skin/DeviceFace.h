#pragma once

#include <platform/graphics/Colors.h>

#include <QImage>
#include <QString>

namespace platform {
class TBitmap;
}

// A face as the display shows it: the normal picture scaled to the device
// pixels of its window, or the skin's high-resolution picture where it has
// one. At a ratio of 1 it is the normal picture itself. Whole ratios scale
// by nearest neighbour (each pixel a square of ratio x ratio); fractional
// ones scale smoothly, after the invisible pixels along the outline have
// taken their inside neighbours' colours, so that the smoothing blends no
// invisible colour into the edge. A pixel inside the scaled outline never
// has the invisible colour.
//
// The result is kept until the picture or the ratio changes.
class TDeviceFace {
public:
    // Loads `file` into `normal` and, at a ratio above 1, its "@2x"
    // companion (skinformat::HiResFile) when one is there, with the checks
    // of every skin bitmap: a companion that is no regular file or no valid
    // bitmap raises the same error as the normal file would, before the
    // normal file is read. A companion that is not twice the normal
    // picture's size is not used (a warning names it): the normal picture
    // is scaled instead. At a ratio of 1 no companion is read.
    void Load(const QString& file, platform::TBitmap& normal, qreal ratio);

    // The high-resolution picture for the next normal picture asked for
    // (the one about to be loaded), taken when it is twice its size on both
    // axes and then used while that picture is unchanged. A null image
    // forgets it.
    void SetHiRes(const QImage& hiRes);
    // The high-resolution picture, while it belongs to `normal`: opaque,
    // with the normal face where it has magenta inside the normal outline,
    // its devicePixelRatio 2.
    const QImage* HiRes(const QImage& normal) const;

    // The face of `normal` at `ratio`, its devicePixelRatio set to the ratio
    // (a null image for a null picture).
    const QImage& Image(const QImage& normal, qreal ratio, platform::TColor invisible) const;

    // Builds the face without keeping it.
    static QImage Scale(const QImage& normal, const QImage* hiRes, qreal ratio, platform::TColor invisible);

private:
    // Gives the waiting high-resolution picture to `normal`, or drops it.
    void Adopt(const QImage& normal) const;

    mutable QImage m_pending;
    mutable QImage m_hiRes;
    mutable qint64 m_hiResOwner = 0;
    mutable QImage m_face;
    mutable qint64 m_faceOwner = 0;
    mutable qreal m_faceRatio = 0;
    mutable platform::TColor m_faceInvisible = 0;
};
