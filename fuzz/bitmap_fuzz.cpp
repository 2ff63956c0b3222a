// The bitmap loader on arbitrary file contents, as a skin's face is loaded:
// the file is read into a skin bitmap, which builds the region of its
// visible pixels. A load either fails with the loader's own errors, leaving
// the bitmap as it was, or gives a picture of the size its header claims,
// within the loader's limits, and a region that lies inside it.

#include <platform/graphics/BmpFile.h>
#include <platform/graphics/Region.h>
#include <skin/RirudovSkin.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bitmap_fuzz: %s\n", what);
    std::abort();
}

QString filePath()
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    return folder.path() + QStringLiteral("/mask_MainForm.bmp");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = filePath();
    {
        QFile file(path);
        const qint64 length = qint64(size);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), length) != length)
            std::abort();
    }

    TRirudovSkin skin;
    int changes = 0;
    skin.OnChange = [&changes](platform::TBitmap*) { ++changes; };
    try {
        skin.LoadFromFile(path);
    } catch (const platform::EInvalidGraphic&) {
        if (changes != 0 || skin.Width() != 0 || skin.Height() != 0)
            fail("a failed load changed the bitmap");
        return 0;
    }
    if (changes != 1)
        fail("a load did not notify exactly once");
    const int w = skin.Width();
    const int h = skin.Height();
    if (w < 0 || h < 0 || w > platform::bmp::MaxSide || h > platform::bmp::MaxSide
        || qint64(w) * h > platform::bmp::MaxPixels)
        fail("a picture beyond the limits loaded");
    if (!skin.Empty() && skin.Image().size() != QSize(w, h))
        fail("the picture's size is not the bitmap's");

    const platform::UniqueRegion region = skin.getRegion();
    const QRect box = platform::RegionToQRegion(region.get()).boundingRect();
    if (!box.isEmpty() && !QRect(0, 0, w, h).contains(box))
        fail("the region reaches outside the picture");
    return 0;
}
