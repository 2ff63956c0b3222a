/*
 * Checks the code-to-text mapping in three ways: chosen codes against fixed values, codes that
 * must give empty text, and the whole printable range against Qt's own converter.
 */
#include <platform/core/CodePage.h>

#include <QSet>
#include <QStringDecoder>
#include <gtest/gtest.h>

using platform::CodePageText;

TEST(CodePage, MapsCodesToTheirWindows1252Characters)
{
    const struct {
        int code;
        char16_t unicode;
    } cases[] = {
        {32, u' '}, {65, u'A'}, {126, u'~'}, {127, 0x007F},
        {0x80, 0x20AC}, {0x82, 0x201A}, {0x8A, 0x0160}, {0x8E, 0x017D},
        {0x91, 0x2018}, {0x99, 0x2122}, {0x9C, 0x0153}, {0x9F, 0x0178},
        {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePageText(c.code), QString(QChar(c.unicode))) << "code " << c.code;
}

TEST(CodePage, UndefinedControlAndOutOfRangeCodesShowNothing)
{
    // The out-of-range values would look valid if cut to 8 bits: 321 is 256 + 65 and would give
    // "A", -1 would become 255.
    for (int code : {0x81, 0x8D, 0x8F, 0x90, 0x9D, 0, 9, 10, 13, 31, -1, 256, 321})
        EXPECT_TRUE(CodePageText(code).isEmpty()) << "code " << code;
}

// Cross-check of every defined printable code against the system's own
// converter, and that no two codes share a character.
TEST(CodePage, AgreesWithTheSystemConverter)
{
    QStringDecoder decoder("windows-1252");
    // Which named converters exist depends on how Qt was built, so a missing one skips the test
    // instead of failing it.
    if (!decoder.isValid())
        GTEST_SKIP() << "no windows-1252 converter on this system";
    const QSet<int> undefined = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    QSet<QString> seen;
    for (int code = 32; code <= 255; ++code) {
        if (undefined.contains(code))
            continue;
        const char byte = static_cast<char>(code);
        const QString expected = decoder.decode(QByteArray(&byte, 1));
        EXPECT_EQ(CodePageText(code), expected) << "code " << code;
        seen.insert(CodePageText(code));
    }
    // Codes 32 to 255 are 224; less the 5 undefined ones, 219 different characters must remain.
    EXPECT_EQ(seen.size(), 224 - undefined.size());
}
