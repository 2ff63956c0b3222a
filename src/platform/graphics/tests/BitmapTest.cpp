/*
 * Checks how TBitmap loads, saves, converts and resizes pictures, using BMP files written into a
 * temporary folder for the test at hand. Small pictures are drawn in memory, encoded by the test
 * support code, often cut or patched byte by byte, and then loaded, so the pixels or the error
 * message to expect are known exactly. One table of encodings drives the loading, truncation and
 * damage tests. The fixture keeps a counter fed by OnChange; it is shared by the bitmaps hooked to
 * it, so loops zero it between rounds. Conversions between 24 and 32 bits are run with both forms
 * of the pixel loop.
 */
#include <platform/graphics/Bitmap.h>

#include "BmpFiles.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

using namespace platform;
using testsupport::BmpFormat;
using testsupport::encodeBmp;
using testsupport::writeFile;

namespace {

// A picture of `colours` colours in runs, single pixels and stripes, so that
// every encoder has something to do; odd width for the row padding.
QImage testPicture(int colours, int w = 13, int h = 5)
{
    // Entries 0 and 6 differ by one step of red, so a loader that rounds 8-bit channels is found
    // out. A picture of n colours uses the first n entries.
    static const QRgb palette[16] = {
        qRgb(255, 0, 255), qRgb(0, 0, 0),     qRgb(255, 255, 255), qRgb(200, 40, 10),
        qRgb(10, 200, 40), qRgb(40, 10, 200), qRgb(254, 0, 255),   qRgb(128, 128, 128),
        qRgb(1, 2, 3),     qRgb(90, 0, 90),   qRgb(250, 250, 0),   qRgb(0, 250, 250),
        qRgb(33, 66, 99),  qRgb(99, 66, 33),  qRgb(7, 77, 177),    qRgb(177, 77, 7),
    };
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Columns 0 to 3 repeat the row number, which gives runs of four; columns 4 and 5 are
            // entry 0 in all rows, a vertical stripe; from column 6 on neighbours differ. In row
            // 0, x = 6 gives 42 / 2 = 21 and x = 7 gives 49 / 2 = 24, which are entries 5 and 8 of
            // 16 colours.
            const int i = x < 4 ? y : (x < 6 ? 0 : (x * 7 + y * 3) / 2);
            image.setPixel(x, y, palette[i % colours]);
        }
    return image;
}

// What Qt's reader gives for a channel stored in `bits` bits: the bits
// shifted up, not spread over the low ones.
int storedChannel(int c, int bits)
{
    // With 5 bits, 255 becomes 31 and then 248, while 200 becomes 25 and then 200 again. With 8
    // bits both shifts are by zero and the channel is unchanged.
    return (c >> (8 - bits)) << (8 - bits);
}

// One way of storing a picture, with what a load should give back. `colours` must fit the palette
// of the encoding, so the 1-bit kind has 2. The bit counts say how much of a channel survives the
// file, and stay at 8 unless the encoding stores less.
struct Kind {
    const char* name;
    BmpFormat encoding;
    int colours;
    int redBits = 8, greenBits = 8, blueBits = 8;
};

// The encodings start with bits per pixel, compression method and header size, then the top-down
// flag, the channel masks and the end mark where these matter. A row added here is also cut short
// by TruncatedFilesAreInvalid and damaged at random by DamagedFilesLoadOrFailCleanly, so it must
// hold for those tests too.
const Kind kinds[] = {
    {"1-bit palette", {1, 0, 40}, 2},
    {"4-bit palette", {4, 0, 40}, 16},
    {"8-bit palette", {8, 0, 40}, 16},
    {"8-bit palette top-down", {8, 0, 40, true}, 16},
    {"4-bit RLE4", {4, 2, 40}, 16},
    {"8-bit RLE8", {8, 1, 40}, 16},
    {"8-bit RLE8 without end mark", {8, 1, 40, false, {0, 0, 0}, false}, 16},
    {"16-bit 555", {16, 0, 40}, 16, 5, 5, 5},
    {"16-bit 565 bit fields", {16, 3, 40, false, {0xF800, 0x07E0, 0x001F}}, 16, 5, 6, 5},
    {"24-bit", {24, 0, 40}, 16},
    {"24-bit top-down", {24, 0, 40, true}, 16},
    {"32-bit", {32, 0, 40}, 16},
    {"32-bit bit fields", {32, 3, 40, false, {0xFF0000, 0xFF00, 0xFF}}, 16},
    {"OS/2 1.x 8-bit", {8, 0, 12}, 16},
    {"OS/2 1.x 24-bit", {24, 0, 12}, 16},
    {"OS/2 2.x 8-bit", {8, 0, 64}, 16},
    {"V4 header 24-bit", {24, 0, 108}, 16},
    {"V5 header 16-bit 565", {16, 3, 124, false, {0xF800, 0x07E0, 0x001F}}, 16, 5, 6, 5},
};

// GoogleTest builds a new fixture for each test, so a test starts with an empty folder and a count
// of zero, and file names may repeat between tests.
class BitmapTest : public ::testing::Test {
protected:
    // Gives the path without creating anything, which the tests of missing files and of saving
    // rely on.
    QString file(const QString& name) const { return dir.path() + "/" + name; }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        writeFile(file(name), bytes);
        return file(name);
    }
    // The handler holds a pointer to the fixture, so the bitmap must not outlive it; the bitmaps
    // here are locals of the test body. Hooking up a bitmap after its first load leaves that load
    // uncounted.
    void count(TBitmap& b)
    {
        b.OnChange = [this](TBitmap*) { ++changes; };
    }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    int changes = 0;
};

TEST_F(BitmapTest, LoadsEveryKindOfBmp)
{
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const QImage picture = testPicture(k.colours);
        TBitmap b;
        count(b);
        ASSERT_NO_THROW(b.LoadFromFile(write("kind.bmp", encodeBmp(picture, k.encoding))));
        // A load counts as one change, however many steps it takes. The counter is zeroed next
        // because the following kind uses the same fixture.
        EXPECT_EQ(changes, 1);
        changes = 0;
        ASSERT_EQ(b.Width(), picture.width());
        ASSERT_EQ(b.Height(), picture.height());
        // A loaded bitmap reports the device format whatever depth the file had.
        EXPECT_EQ(b.PixelFormat(), TPixelFormat::pfDevice);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb want = picture.pixel(x, y);
                const QRgb got = b.Image().pixel(x, y);
                ASSERT_EQ(qRed(got), storedChannel(qRed(want), k.redBits)) << x << "," << y;
                ASSERT_EQ(qGreen(got), storedChannel(qGreen(want), k.greenBits)) << x << "," << y;
                ASSERT_EQ(qBlue(got), storedChannel(qBlue(want), k.blueBits)) << x << "," << y;
            }
    }
}

// Runs `check` with the shuffling row loops, then with the plain ones for
// whole rows (elsewhere they only finish a row's tail).
template <typename Check>
void withBothPixelLoops(Check check)
{
    // Restores the default in a destructor, so that an exception thrown by `check` cannot leave
    // the plain loops switched on for later tests.
    struct Reset {
        ~Reset() { ForcePlainPixelLoops(false); }
    } reset;
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain pixel loops" : "shuffling pixel loops");
        ForcePlainPixelLoops(plain);
        // A failed ASSERT inside a lambda returns from that lambda alone, so the second form of
        // the loops still gets its run.
        check();
    }
}

// 24-bit files are widened by the layer itself: the result must be what Qt's
// reader makes of them, at every width the row loop and its tail meet, with
// either form of the loop.
TEST_F(BitmapTest, TwentyFourBitFilesLoadExactlyAsQtReadsThem)
{
    withBothPixelLoops([&] {
        // The seed starts afresh inside the lambda, so both forms of the loop meet the same
        // pictures.
        quint32 seed = 12345;
        for (const bool topDown : {false, true})
            for (const int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 31, 64, 65}) {
                SCOPED_TRACE(QStringLiteral("width %1%2").arg(w).arg(topDown ? ", top-down" : "").toStdString());
                QImage picture(w, 3, QImage::Format_RGB32);
                // The shift binds tighter than the bitwise or: the upper 24 bits of the new seed
                // become the colour, under an opaque alpha. The low bits of such a generator
                // repeat after short periods and are dropped.
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < w; ++x)
                        picture.setPixel(x, y, 0xFF000000u | (seed = seed * 1103515245u + 12345u) >> 8);
                const QString path = write("wide.bmp", encodeBmp(picture, BmpFormat{24, 0, 40, topDown}));
                TBitmap b;
                b.LoadFromFile(path);
                const QImage qt = QImageReader(path, "bmp").read();
                // The formats are compared first, so that a mismatch is reported as such and not
                // as different pixels. The later comparison with `picture` does not depend on Qt's
                // reader.
                ASSERT_EQ(b.Image().format(), qt.format());
                EXPECT_EQ(b.Image(), qt);
                EXPECT_EQ(b.Image(), picture);
            }
    });
}

// Five bits hold 255 as 31, and 31 shifted up by three is 248. In the 565 layout green has six
// bits, but its zero stays zero, so both layouts give the same magenta.
TEST_F(BitmapTest, SixteenBitMagentaReadsAs248_0_248)
{
    QImage magenta(3, 2, QImage::Format_RGB32);
    magenta.fill(qRgb(255, 0, 255));
    for (const BmpFormat& encoding : {BmpFormat{16, 0, 40}, BmpFormat{16, 3, 40, false, {0xF800, 0x07E0, 0x001F}}}) {
        TBitmap b;
        b.LoadFromFile(write("m16.bmp", encodeBmp(magenta, encoding)));
        b.SetPixelFormat(TPixelFormat::pf24bit);
        // The third and last pixel of the second row, at three bytes a pixel. The conversion to 24
        // bits above fixes the byte order read here.
        const uchar* p = b.ScanLine(1) + 3 * 2;
        EXPECT_EQ(p[0], 248); // blue
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 248); // red
    }
}

TEST_F(BitmapTest, TruncatedFilesAreInvalid)
{
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const QByteArray whole = encodeBmp(testPicture(k.colours), k.encoding);
        const bool rle = k.encoding.compression == 1 || k.encoding.compression == 2;
        // Uncompressed: one byte short. Compressed: the stream cut in the middle.
        const qsizetype start = uchar(whole[10]) | uchar(whole[11]) << 8;
        // A 24-bit row of 13 pixels is 39 bytes padded to 40, so the byte taken off is mere
        // padding, and the load must fail all the same. For a compressed file the headers and
        // palette stay whole and half of the stream goes, since a stream without its end mark
        // alone is accepted.
        const qsizetype keep = rle ? start + (whole.size() - start) / 2 : whole.size() - 1;
        const QString path = write("cut.bmp", whole.left(keep));
        TBitmap b;
        try {
            b.LoadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& e) {
            // Just the beginning is compared, because the text goes on differently for compressed
            // data.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Bitmap image \"%1\" is not valid: the file is truncated").arg(path)))
                << e.message().toStdString();
        }
    }
}

// Header fields by offset, little-endian, patched into a good 24-bit file.
QByteArray patched(QByteArray bytes, std::initializer_list<std::pair<int, int32_t>> fields, int size = 4)
{
    // `bytes` is a copy, so one good file serves many cases. `size` holds for all fields of a
    // call, and the array must already reach past them. The value 300 is written as 2C 01 00 00;
    // the cast to unsigned lets -13 go out as F3 FF FF FF.
    for (auto [at, v] : fields)
        for (int i = 0; i < size; ++i)
            bytes[at + i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return bytes;
}

TEST_F(BitmapTest, BadHeadersFailClearlyBeforeAllocating)
{
    const QByteArray good = encodeBmp(testPicture(16), BmpFormat{24, 0, 40});
    const QByteArray good8 = encodeBmp(testPicture(16), BmpFormat{8, 0, 40});
    const QByteArray rle8 = encodeBmp(testPicture(16), BmpFormat{8, 1, 40});
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    // Moves by nothing, more of them than any picture of its size needs.
    QByteArray endless = encodeBmp(testPicture(1, 1, 1), BmpFormat{8, 1, 40});
    // Keeps everything before the pixel data and puts 400 bytes of moves in place of the stream.
    // The error expected is damage, not an early end, so the loader has to give up before the data
    // runs out.
    endless = endless.left(uchar(endless[10]) | uchar(endless[11]) << 8) + QByteArray::fromHex("00020000").repeated(100);
    // The patched offsets are 10 for the start of the pixels, 14 header size, 18 width, 22 height,
    // 26 planes, 28 bits per pixel, 30 compression and 46 palette colours; planes and bits are two
    // bytes wide. The size cases break different limits: 16385 x 1 just the side, 5000 x 5000 just
    // the total, with 25000000 pixels against 16777216. The product of 100000 x 100000 does not
    // fit in 32 bits.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty file", QByteArray(), "it is not a BMP file"},
        {"PNG file", png, "it is not a BMP file"},
        {"text", QByteArray("hello, world"), "it is not a BMP file"},
        {"header cut short", good.left(30), "the file ends inside its header"},
        {"unknown header size", patched(good, {{14, 56}}), "its header has an unknown size (56 bytes)"},
        {"two planes", patched(good, {{26, 2}}, 2), "its header gives 2 colour planes instead of 1"},
        {"7 bits", patched(good, {{28, 7}}, 2), "7 bits per pixel is not a BMP colour depth"},
        {"JPEG compression", patched(good, {{30, 4}}), "compression method 4 with 24 bits per pixel is not supported"},
        {"RLE8 at 24 bits", patched(good, {{30, 1}}), "compression method 1 with 24 bits per pixel is not supported"},
        {"top-down RLE8", patched(rle8, {{22, -5}}), "a compressed bitmap cannot be stored top-down"},
        {"negative width", patched(good, {{18, -13}}), "its header gives a negative width"},
        {"100000 x 100000", patched(good, {{18, 100000}, {22, 100000}}),
         "its size of 100000 x 100000 pixels is too large (at most 16384 pixels a side and 16777216 pixels in all)"},
        {"16385 x 1", patched(good, {{18, 16385}, {22, 1}}),
         "its size of 16385 x 1 pixels is too large (at most 16384 pixels a side and 16777216 pixels in all)"},
        {"5000 x 5000", patched(good, {{18, 5000}, {22, 5000}}),
         "its size of 5000 x 5000 pixels is too large (at most 16384 pixels a side and 16777216 pixels in all)"},
        {"300-colour palette", patched(good8, {{46, 300}}), "its palette of 300 colours is too large"},
        {"pixels beyond the end", patched(good, {{10, 100000}}),
         "the file is truncated: it ends before its pixel data begins"},
        {"stream of one byte", patched(rle8, {{10, int32_t(rle8.size() - 1)}}),
         "the file is truncated: its compressed pixel data ends early"},
        {"endless stream", endless, "its compressed pixel data is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write("bad.bmp", c.bytes);
        TBitmap b;
        try {
            b.LoadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& e) {
            // The whole message is compared, so a file turned down for another reason than the one
            // meant fails the case.
            EXPECT_EQ(e.message(), QStringLiteral("Bitmap image \"%1\" is not valid: %2").arg(path, c.reason));
        }
    }
}

// Damaged files of every kind load or fail with the layer's error; none
// crashes or hangs.
TEST_F(BitmapTest, DamagedFilesLoadOrFailCleanly)
{
    // The fixed seed makes the damage the same in each run, so a failure can be repeated from the
    // kind and round it prints.
    std::mt19937 rng(11);
    const QString path = file("damaged.bmp");
    for (const Kind& k : kinds) {
        const QByteArray whole = encodeBmp(testPicture(k.colours, 21, 9), k.encoding);
        for (int i = 0; i < 150; ++i) {
            QByteArray bytes = whole;
            // One to four bytes are overwritten. About half of the positions fall in the first 80
            // bytes, and a third of the new values are 0xFF, which pushes sizes and counts to
            // extremes.
            const int flips = 1 + int(rng() % 4);
            for (int f = 0; f < flips; ++f) {
                // Mostly the headers and tables, sometimes the pixels.
                const qsizetype at = rng() % 2 ? qsizetype(rng() % 80) : qsizetype(rng() % bytes.size());
                // A position among the first 80 may lie past the end of a shorter file.
                if (at < bytes.size())
                    bytes[at] = char(rng() % 3 == 0 ? 0xFF : rng());
            }
            // About a quarter of the files are also cut, to a length from zero to one byte less
            // than the whole.
            if (rng() % 4 == 0)
                bytes.truncate(qsizetype(rng() % bytes.size()));
            writeFile(path, bytes);
            TBitmap b;
            try {
                b.LoadFromFile(path);
                // Reached when the damaged file still loads: the bitmap must then agree with
                // itself about being empty and keep within the limit of 16777216 pixels. An
                // exception other than EInvalidGraphic leaves the test body and fails the test.
                EXPECT_EQ(b.Image().isNull(), b.Empty()) << k.name << " " << i;
                EXPECT_LE(qint64(b.Width()) * b.Height(), 16384 * 1024) << k.name << " " << i;
            } catch (const EInvalidGraphic&) {
            }
        }
    }
}

TEST_F(BitmapTest, PixelsMayBeginAfterAGap)
{
    const QImage picture = testPicture(16);
    QByteArray bytes = encodeBmp(picture, BmpFormat{8, 0, 40});
    const int start = uchar(bytes[10]) | uchar(bytes[11]) << 8;
    // The filler moves the pixels 5000 bytes on, and the offset field is patched to match. A
    // loader that took the pixels to follow the palette directly would read the filler as picture.
    bytes.insert(start, QByteArray(5000, '\x5a'));
    bytes = patched(bytes, {{10, start + 5000}});
    TBitmap b;
    b.LoadFromFile(write("gap.bmp", bytes));
    EXPECT_EQ(b.Image().convertToFormat(QImage::Format_RGB32), picture);
}

// 3840 x 2160 is 8294400 pixels, about half of the limit.
TEST_F(BitmapTest, LargestUsualScreenLoads)
{
    QImage big(3840, 2160, QImage::Format_RGB32);
    big.fill(qRgb(10, 20, 30));
    // The top right pixel. A bottom-up file stores the top row last, and 3840 pixels of three
    // bytes need no padding, so this pixel is the very end of the file.
    big.setPixel(3839, 0, qRgb(255, 0, 255));
    TBitmap b;
    b.LoadFromFile(write("4k.bmp", encodeBmp(big, BmpFormat{24, 0, 40})));
    EXPECT_EQ(b.Width(), 3840);
    EXPECT_EQ(b.Height(), 2160);
    EXPECT_EQ(b.Image().pixel(3839, 0) & 0xFFFFFF, 0xFF00FFu);
}

TEST_F(BitmapTest, FailedLoadLeavesTheBitmapAndRaisesNoChange)
{
    const QString good = write("good.bmp", encodeBmp(testPicture(16), BmpFormat{24, 0, 40}));
    // Its size of 7 x 3 differs from the 13 x 5 already loaded, so a failed load that had replaced
    // the size or pixels would show.
    const QByteArray other = encodeBmp(testPicture(16, 7, 3), BmpFormat{24, 0, 40});
    TBitmap b;
    b.LoadFromFile(good);
    const QImage before = b.Image();
    count(b);
    const QString bad[] = {
        file("missing.bmp"),
        write("short.bmp", other.left(other.size() - 1)),
        write("text.bmp", "not a picture"),
        dir.path(),
    };
    for (const QString& path : bad) {
        SCOPED_TRACE(path.toStdString());
        // Files that cannot be opened and files that are no valid picture raise different errors;
        // the common base covers both here.
        EXPECT_THROW(b.LoadFromFile(path), Exception);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(b.Width(), 13);
        EXPECT_EQ(b.Image(), before);
    }
}

TEST_F(BitmapTest, OpenErrorsNameTheFile)
{
    TBitmap b;
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {file("nothere.bmp"), QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(file("nothere.bmp"))},
        {dir.path(), QStringLiteral("Cannot open file \"%1\". Is a directory").arg(dir.path())},
        {file("pipe.bmp"), QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(file("pipe.bmp"))},
        {file("zero.bmp"), QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(file("zero.bmp"))},
    };
    // A pipe would hold the loader until a writer comes; /dev/zero never ends.
    ASSERT_EQ(mkfifo(file("pipe.bmp").toUtf8().constData(), 0644), 0);
    // A symbolic link to the device, which must be judged by what it points to. The set-up is
    // asserted, as a file that was not made would give the message for a missing one.
    ASSERT_TRUE(QFile::link("/dev/zero", file("zero.bmp")));
    for (const auto& c : cases) {
        try {
            b.LoadFromFile(c.path);
            ADD_FAILURE() << "loaded " << c.path.toStdString();
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

// The name on disk and the name asked for differ in case throughout, so on a case-sensitive file
// system the loader has to search the folder for a match.
TEST_F(BitmapTest, FileNameCaseIsIgnored)
{
    write("Mask_Form.BMP", encodeBmp(testPicture(16), BmpFormat{24, 0, 40}));
    TBitmap b;
    b.LoadFromFile(file("mask_form.bmp"));
    EXPECT_EQ(b.Width(), 13);
}

TEST_F(BitmapTest, EmptyBitmapsSaveAndLoadAsEmptyBmps)
{
    TBitmap b;
    b.SaveToFile(file("empty.bmp"));
    QFile f(file("empty.bmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A file header of 14 bytes and an info header of 40, with no pixel data after them.
    ASSERT_EQ(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), "BM");
    // Joins two bytes, low one first. For four-byte fields this reads the lower half, enough for
    // the small values expected.
    auto at = [&bytes](int i) { return int(uchar(bytes[i])) | int(uchar(bytes[i + 1])) << 8; };
    EXPECT_EQ(at(2), 54);  // file size
    EXPECT_EQ(at(10), 54); // pixel offset
    EXPECT_EQ(at(14), 40); // info header
    EXPECT_EQ(at(18), 0);  // width
    EXPECT_EQ(at(22), 0);  // height
    EXPECT_EQ(at(26), 1);  // planes
    EXPECT_EQ(at(28), 24); // bits

    TBitmap loaded;
    loaded.LoadFromFile(write("pic.bmp", encodeBmp(testPicture(16), BmpFormat{24, 0, 40})));
    // Hooked up after the picture is in, so the single change counted is the one that empties the
    // bitmap.
    count(loaded);
    loaded.LoadFromFile(file("empty.bmp"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(loaded.Empty());
    EXPECT_EQ(loaded.Width(), 0);
    EXPECT_TRUE(loaded.Image().isNull());

    // A width without a height survives the round trip.
    TBitmap wide;
    // Without a height there are no pixels and the bitmap counts as empty, yet its width is kept
    // and has to go through the file.
    wide.SetWidth(5);
    wide.SaveToFile(file("wide.bmp"));
    loaded.LoadFromFile(file("wide.bmp"));
    EXPECT_EQ(loaded.Width(), 5);
    EXPECT_EQ(loaded.Height(), 0);
    EXPECT_TRUE(loaded.Empty());
}

TEST_F(BitmapTest, SavedPicturesLoadBackAndReplaceTheFile)
{
    // Much longer than the picture saved over it, and no BMP file, so the load below succeeds only
    // if the save replaced it.
    write("out.bmp", QByteArray(5000, 'x'));
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888}) {
        TBitmap b;
        b.SetImage(testPicture(16).convertToFormat(format));
        b.SaveToFile(file("OUT.bmp")); // the existing file, matched without regard to case
        TBitmap back;
        back.LoadFromFile(file("out.bmp"));
        EXPECT_EQ(back.Image().convertToFormat(QImage::Format_RGB32), testPicture(16));
    }
    // The save went to out.bmp under its existing spelling and made no second file beside it.
    EXPECT_FALSE(QFile::exists(file("OUT.bmp")));
}

TEST_F(BitmapTest, SavingIntoAMissingFolderFails)
{
    TBitmap b;
    const QString path = file("no/such/folder.bmp");
    try {
        b.SaveToFile(path);
        ADD_FAILURE() << "saved";
    } catch (const EFCreateError& e) {
        // The rest of the message is the reason for the failure and is left open.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)))
            << e.message().toStdString();
    }
}

TEST_F(BitmapTest, ASaveCutShortByAFullDiskFailsAndKeepsTheOldFile)
{
    // A file size limit stands in for a full disk.
    write("face.bmp", QByteArray("old face"));
    TBitmap b;
    // 64 x 64 pixels at three bytes are 12288 bytes, three times the limit of 4096, so the write
    // has to break off part-way.
    b.SetImage(testPicture(16, 64, 64)); // 12 KiB of pixels
    bool failed = false;
    ASSERT_TRUE(testsupport::WithFileSizeLimit(4096, [&] {
        try {
            b.SaveToFile(file("face.bmp"));
        } catch (const EFCreateError&) {
            // The error is caught inside the limited call and just noted; the checks follow once
            // the call is over.
            failed = true;
        }
    }));
    EXPECT_TRUE(failed);
    EXPECT_EQ(testsupport::fileBytes(file("face.bmp")), "old face");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"face.bmp"}) << "no part-written file stays";
}

TEST_F(BitmapTest, TwentyFourBitRowsAreBlueGreenRedPadded)
{
    withBothPixelLoops([&] {
        std::mt19937 rng(3);
        for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Indexed8,
                                      QImage::Format_RGB16}) {
            for (int w = 1; w <= 21; ++w) {
                QImage source(w, 3, QImage::Format_ARGB32);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < w; ++x)
                        source.setPixel(x, y, qRgba(int(rng() % 256), int(rng() % 256), int(rng() % 256), 255));
                // Conversion to a palette or to 16 bits may change the colours, so the expected
                // pixels are read from the converted picture and not from the random values.
                source = source.convertToFormat(format);
                TBitmap b;
                b.SetImage(source);
                count(b);
                changes = 0;
                b.SetPixelFormat(TPixelFormat::pf24bit);
                // Setting the format it already has is no change, so the two calls notify once.
                b.SetPixelFormat(TPixelFormat::pf24bit);
                EXPECT_EQ(changes, 1);
                ASSERT_EQ(b.PixelFormat(), TPixelFormat::pf24bit);
                // Rows are padded to a multiple of four bytes. Width 5 gives 151 / 32 = 4 units,
                // or 16 bytes for 15 of pixels; width 4 gives 127 / 32 = 3, exactly its 12 bytes.
                EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), (w * 24 + 31) / 32 * 4);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < w; ++x) {
                        const QRgb want = source.pixel(x, y);
                        const uchar* p = b.ScanLine(y) + 3 * x;
                        ASSERT_EQ(qRgb(p[2], p[1], p[0]), want | 0xFF000000) << format << " w=" << w;
                    }
                b.SetPixelFormat(TPixelFormat::pfDevice);
                // The last pixel of the last row is where a mistake in finishing a row's tail
                // would show after the way back.
                EXPECT_EQ(b.Image().pixel(w - 1, 2), source.pixel(w - 1, 2));
            }
        }
    });
}

TEST_F(BitmapTest, EveryChangeNotifiesOnce)
{
    TBitmap source;
    source.SetImage(testPicture(16));
    TBitmap b;
    count(b);
    b.Assign(&source);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(b.Image(), source.Image());
    b.SetWidth(20);
    // Setting the width it already has raises no notification, so the count is 2 after both calls.
    b.SetWidth(20);
    EXPECT_EQ(changes, 2);
    b.SetHeight(2);
    EXPECT_EQ(changes, 3);
    b.SetImage(QImage());
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(b.Empty());
    // Assigning nothing notifies even though the bitmap is already empty, unlike setting an
    // unchanged width.
    b.Assign(nullptr);
    EXPECT_EQ(changes, 5);
}

TEST_F(BitmapTest, ResizingKeepsTheTopLeftAndFillsWhite)
{
    for (TPixelFormat format : {TPixelFormat::pfDevice, TPixelFormat::pf24bit}) {
        TBitmap b;
        QImage picture = testPicture(16).convertToFormat(QImage::Format_Indexed8);
        b.SetImage(picture);
        b.SetPixelFormat(format);
        // From 13 x 5 to 20 x 3: seven white columns are added on the right and the two bottom
        // rows are cut off.
        b.SetWidth(20);
        b.SetHeight(3);
        ASSERT_EQ(b.Image().size(), QSize(20, 3));
        EXPECT_EQ(b.PixelFormat(), format);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(b.Image().pixel(x, y), x < 13 ? picture.pixel(x, y) : qRgb(255, 255, 255)) << x << "," << y;

        // Growing an empty bitmap gives a white picture in its format.
        TBitmap e;
        // The format is chosen while there are no pixels, so it has to be remembered until the
        // width and height together make a picture.
        e.SetPixelFormat(format);
        e.SetWidth(4);
        e.SetHeight(2);
        EXPECT_EQ(e.Image().pixel(3, 1), qRgb(255, 255, 255));
        // Compares two truths: the image is stored as BGR888 exactly when the 24-bit format was
        // asked for.
        EXPECT_EQ(e.Image().format() == QImage::Format_BGR888, format == TPixelFormat::pf24bit);
    }
}

TEST_F(BitmapTest, ScanLineOutsideThePictureFails)
{
    TBitmap b;
    EXPECT_THROW(b.ScanLine(0), Exception);
    b.SetImage(testPicture(4));
    // The picture has the default height of 5, so rows 0 to 4 exist; 5 and -1 lie just outside. An
    // empty bitmap has not even row 0.
    EXPECT_NO_THROW(b.ScanLine(4));
    EXPECT_THROW(b.ScanLine(5), Exception);
    EXPECT_THROW(b.ScanLine(-1), Exception);
}

} // namespace
