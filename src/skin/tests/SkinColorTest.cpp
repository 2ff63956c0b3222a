// The colour texts of coord.ini.
#include <platform/core/Exception.h>
#include <skin/SkinColor.h>

#include <gtest/gtest.h>

namespace {

struct ColorCase {
    const char* text;
    int red, green, blue;
};

// Red is the number before the first comma and blue the one after the last. Each becomes at least
// two hex digits, and the joined text is read back two digits at a time. So 256 gives "100", the
// text becomes "1000000", and red reads "10", which is 16.
TEST(SkinColorTest, FromTextReadsRedFirstAndBlueLast)
{
    const ColorCase cases[] = {
        {"255,255,255", 255, 255, 255},
        {"128,128,128", 128, 128, 128},
        {"0,0,0", 0, 0, 0},
        {"255,0,0", 255, 0, 0},
        {"10,20", 10, 0, 20},        // green stays 0 with one comma
        {"5", 0, 0, 5},              // a lone number is blue
        {"1,2,3,4", 1, 3, 4},        // green is the number before the last comma
        {"$FF,0,0", 255, 0, 0},      // each piece is the strict integer conversion
        {"0x10,x20,$30", 16, 32, 48},
        {" 1, 2, 3", 1, 2, 3},       // blanks before a number are allowed
        {"256,0,0", 16, 0, 0},       // "1000000": the fixed positions read shifted digits
        {"-1,0,0", 255, 255, 255},   // "FFFFFFFF0000"
    };
    for (const ColorCase& c : cases) {
        EXPECT_EQ(skincolor::FromText(QString::fromLatin1(c.text)), platform::RGB(c.red, c.green, c.blue)) << c.text;
    }
}

// The message quotes the piece as it was cut, blanks included. A blank after a number fails
// although one before it is allowed.
TEST(SkinColorTest, FromTextFailsOnTheOffendingPiece)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "'' is not a valid integer value"},
        {"1,2,", "'' is not a valid integer value"},
        {"1 ,2,3", "'1 ' is not a valid integer value"},
        {"1,2,3 ", "'3 ' is not a valid integer value"},
        {"1,g,3", "'g' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        try {
            skincolor::FromText(QString::fromLatin1(c.text));
            // Without this a text that converts would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const platform::EConvertError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message)) << c.text;
        }
    }
}

// The first pair is red: "112233" gives red 0x11, green 0x22 and blue 0x33. Digits after the sixth
// are ignored, and four digits are too few.
TEST(SkinColorTest, FromHexTakesBlueGreenRedPairs)
{
    EXPECT_EQ(skincolor::FromHex(QStringLiteral("112233")), platform::RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(skincolor::FromHex(QStringLiteral("AABBCCDD")), platform::RGB(0xAA, 0xBB, 0xCC));
    EXPECT_THROW(skincolor::FromHex(QStringLiteral("1122")), platform::EConvertError);
}

// Positions count from 1. A count of zero or less means up to the end, a count too large is cut,
// and a start past the end gives an empty text.
TEST(SkinColorTest, SubStr)
{
    const struct {
        const char* text;
        int from, count;
        const char* result;
    } cases[] = {
        {"abcdef", 1, 2, "ab"}, {"abcdef", 5, 2, "ef"}, {"abcdef", 5, 9, "ef"},
        {"abcdef", 3, 0, "cdef"}, {"abcdef", 2, -4, "bcdef"}, {"abcdef", 6, 1, "f"},
        {"abcdef", 7, 1, ""}, {"", 1, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(skincolor::SubStr(QString::fromLatin1(c.text), c.from, c.count), QString::fromLatin1(c.result))
            << c.text << " " << c.from << " " << c.count;
}

} // namespace
