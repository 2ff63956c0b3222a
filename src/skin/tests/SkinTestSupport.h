#pragma once

// Skin folders written by the tests: real BMP files and coord.ini text in a
// temporary folder, and the regions their masks should give.

#include <TestSupport.h>
#include <platform/graphics/Bitmap.h>
#include <platform/graphics/Region.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>

namespace skintest {

inline const QColor Magenta(255, 0, 255);

// A w x h picture of `fill` with magenta rectangles cut into it.
inline QImage MaskImage(int w, int h, const QColor& fill, std::initializer_list<QRect> holes = {})
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    QPainter p(&image);
    for (const QRect& r : holes)
        p.fillRect(r, Magenta);
    return image;
}

// A window-like outline: rounded corners cut away, and two holes inside.
inline QImage OutlineImage(int w, int h, const QColor& fill)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Magenta);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRect(0, 0, w, h), w / 8.0, h / 6.0);
    p.setBrush(Magenta);
    p.drawEllipse(QRect(w / 4, h / 3, w / 6, h / 4));
    p.drawRect(QRect(w * 2 / 3, h / 2, w / 5, h / 8));
    return image;
}

// The pixels of `image` that are not `key`, found pixel by pixel.
inline QRegion VisiblePixels(const QImage& image, const QColor& key = Magenta)
{
    QRegion region;
    const QRgb k = key.rgb() & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        int start = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool visible = x < image.width() && (image.pixel(x, y) & 0xFFFFFF) != k;
            if (visible && start < 0)
                start = x;
            if (!visible && start >= 0) {
                region += QRect(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    return region;
}

// Two regions hold the same pixels (QRegion's own == compares how they are
// split into rectangles).
inline testing::AssertionResult SamePixels(const QRegion& actual, const QRegion& expected)
{
    const QRegion difference = actual ^ expected;
    if (difference.isEmpty())
        return testing::AssertionSuccess();
    const QRect d = difference.boundingRect();
    return testing::AssertionFailure() << difference.rectCount() << " differing rectangles within (" << d.x()
                                       << ", " << d.y() << ", " << d.width() << " x " << d.height() << ")";
}

// Same size and colours, whatever the pixel formats.
inline bool SameImage(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

inline platform::TBitmap* NewBitmap(const QImage& image)
{
    auto* bitmap = new platform::TBitmap;
    bitmap->SetImage(image);
    return bitmap;
}

// A skin folder in a temporary folder of its own.
class SkinFolder {
public:
    SkinFolder() { EXPECT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.path() + u'/' + name; }

    void bmp(const QString& name, const QImage& image) const
    {
        platform::TBitmap bitmap;
        bitmap.SetImage(image);
        bitmap.SaveToFile(file(name));
    }
    void text(const QString& name, const QByteArray& content) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString& name) const { return QFile::exists(file(name)); }
    QImage image(const QString& name) const
    {
        platform::TBitmap bitmap;
        bitmap.LoadFromFile(file(name));
        return bitmap.Image();
    }

private:
    QTemporaryDir m_dir;
};

// The message of the exception `body` raises, or "" when it raises none.
template <class E, class F>
QString MessageOf(F&& body)
{
    try {
        body();
    } catch (const E& e) {
        return e.message();
    }
    return QString();
}

// Disarms the region failure hooks whatever a test did.
struct RegionHookReset {
    ~RegionHookReset()
    {
        for (auto op : {platform::RegionOp::CreateRectRgn, platform::RegionOp::CombineRgn,
                        platform::RegionOp::DeleteObject, platform::RegionOp::SetWindowRgn})
            platform::FailRegionOpForTest(op, -1);
    }
};

} // namespace skintest
