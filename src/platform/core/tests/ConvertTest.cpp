/*
 * Tests the integer conversions in both directions: which texts the parser accepts, how its two
 * wrappers treat a refusal, and the exact text produced from numbers.
 */
#include <platform/core/Convert.h>
#include <platform/core/Exception.h>

#include <gtest/gtest.h>

using namespace platform;

TEST(Convert, StrToIntAcceptsThePlatformForms)
{
    // Pairs sit on either side of each limit: 2147483647 passes and 2147483648 fails, -2147483648
    // passes and -2147483649 fails, "$FFFFFFFF" passes as -1 and "$100000000" fails.
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"300", 300},         {"   300", 300},      {"-5", -5},          {"+7", 7},
        {"$12C", 300},        {"0x12C", 300},       {"0X12c", 300},      {"x12C", 300},
        {"X12C", 300},        {"-$10", -16},        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},                 {"$FFFFFFFF", -1},   {"0", 0},
        {"007", 7},
        // Not integers: trailing blank, junk, empty, out of range, bare prefix.
        {"300 ", std::nullopt},  {"yes", std::nullopt},      {"", std::nullopt},
        {" ", std::nullopt},     {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt}, {"$", std::nullopt},   {"0x", std::nullopt},
        {"12a", std::nullopt},   {"--1", std::nullopt},      {"\t1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Convert, StrToIntRaisesTheConversionMessage)
{
    try {
        StrToInt(QStringLiteral("12 pt"));
        // Reached only when StrToInt returns normally; an exception of another type would miss the
        // catch and fail the test too.
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'12 pt' is not a valid integer value"));
    }
    EXPECT_EQ(StrToIntDef(QStringLiteral("yes"), 20), 20);
    // The fallback differs from the parsed value, so returning it by mistake would show.
    EXPECT_EQ(StrToIntDef(QStringLiteral("2"), 0), 2);
}

TEST(Convert, IntToTextForms)
{
    EXPECT_EQ(IntToStr(-5), QStringLiteral("-5"));
    EXPECT_EQ(IntToStr(0), QStringLiteral("0"));
    EXPECT_EQ(IntToStr(INT32_MIN), QStringLiteral("-2147483648"));
    EXPECT_EQ(IntToHex(0xFF00FF, 6), QStringLiteral("FF00FF"));
    // One significant digit padded to four; the FF00FF case already fills its width and gets no
    // padding.
    EXPECT_EQ(IntToHex(0xA, 4), QStringLiteral("000A"));
}
