// The skin's colour parsing on arbitrary coord.ini colour texts: it either
// fails with the integer conversion's error or gives a colour with its top
// byte clear; a text of three decimal numbers from 0 to 255 gives exactly
// those components.

#include <platform/core/Exception.h>
#include <platform/graphics/Colors.h>
#include <skin/SkinColor.h>

#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "colour_fuzz: %s: \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

// The components of a plain "r,g,b" text, or false.
bool plainColour(const QString& text, int& red, int& green, int& blue)
{
    static const QRegularExpression plain(QStringLiteral("^(\\d{1,3}),(\\d{1,3}),(\\d{1,3})$"));
    const QRegularExpressionMatch m = plain.match(text);
    if (!m.hasMatch())
        return false;
    red = m.captured(1).toInt();
    green = m.captured(2).toInt();
    blue = m.captured(3).toInt();
    return red <= 255 && green <= 255 && blue <= 255;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Values come out of the profile reader as text of a single line.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (text.contains(u'\n') || text.contains(u'\r'))
        return 0;

    platform::TColor colour = 0;
    try {
        colour = skincolor::FromText(text);
    } catch (const platform::EConvertError& e) {
        if (!e.message().endsWith(QStringLiteral("' is not a valid integer value")))
            fail("an error that is not the conversion's", text);
        return 0;
    }
    if (colour & 0xFF000000u)
        fail("the colour's top byte is set", text);
    int red, green, blue;
    if (plainColour(text, red, green, blue) && colour != platform::TColor(red + 256 * green + 65536 * blue))
        fail("a plain colour does not round-trip", text);
    return 0;
}
