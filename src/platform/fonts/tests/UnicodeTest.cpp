/*
 * Tests the Unicode block table, the per-block character counts of a font, and the search for
 * characters by name. The block tests look blocks up by name or by code and compare their
 * character lists with facts of the Unicode standard. The counting test feeds a font's coverage to
 * the block table and reads the result by block index. The search test builds the name index
 * before its first search, then runs a table of word lists.
 */
#include <platform/fonts/CharacterNameIndex.h>
#include <platform/fonts/Fonts.h>
#include <platform/fonts/UnicodeBlocks.h>

#include <gtest/gtest.h>
#include <algorithm>

using platform::CharacterNameIndex;
using platform::UnicodeBlocks;

namespace {

// Finds a block by its exact name. An unknown name fails the test but still returns the first
// block, so the reference stays valid and the remaining checks run.
const platform::UnicodeBlock& Block(const char* name)
{
    const auto& all = UnicodeBlocks::All();
    const auto it = std::find_if(all.begin(), all.end(), [&](const auto& b) { return b.name == QLatin1String(name); });
    EXPECT_NE(it, all.end()) << name;
    return it == all.end() ? all.front() : *it;
}

// The binary search needs codes in ascending order, which is why the tests also check that the
// lists are sorted.
bool Holds(const std::vector<char32_t>& codes, char32_t code)
{
    return std::binary_search(codes.begin(), codes.end(), code);
}

} // namespace

TEST(UnicodeBlocks, AreInCodeOrderWithTheirAssignedCharacters)
{
    const auto& all = UnicodeBlocks::All();
    ASSERT_GT(all.size(), 300u);
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& b = all[i];
        // This must stop the test, since front() and back() below are undefined on an empty list.
        ASSERT_FALSE(b.characters.empty()) << b.name.toStdString();
        EXPECT_TRUE(std::is_sorted(b.characters.begin(), b.characters.end()));
        EXPECT_GE(b.characters.front(), b.first);
        EXPECT_LE(b.characters.back(), b.last);
        if (i > 0) {
            // Both ends are inclusive, so strict order rules out a shared code; gaps between
            // blocks are allowed.
            EXPECT_LT(all[i - 1].last, b.first) << b.name.toStdString();
        }
    }
    // Controls, holes and surrogates are no characters.
    EXPECT_EQ(Block("Basic Latin").characters.size(), 95u);
    EXPECT_EQ(Block("Basic Latin").characters.front(), U' ');
    // The block spans 0x370 to 0x3FF, 144 codes, of which 9 are unassigned.
    EXPECT_EQ(Block("Greek and Coptic").characters.size(), 135u);
    EXPECT_FALSE(Holds(Block("Greek and Coptic").characters, 0x3A2));
    EXPECT_EQ(Block("Arrows").characters.size(), 112u);
    // A lower bound, since later Unicode versions may assign more ideographs here.
    EXPECT_GE(Block("CJK Unified Ideographs").characters.size(), 20976u);
    EXPECT_EQ(UnicodeBlocks::IndexOf(0xD800), -1);
    EXPECT_EQ(all[size_t(UnicodeBlocks::IndexOf(0x20AC))].name, QStringLiteral("Currency Symbols"));
    EXPECT_EQ(UnicodeBlocks::IndexOf(0x0378), UnicodeBlocks::IndexOf(0x0391)); // a hole is in its block
}

TEST(UnicodeBlocks, CountTheCharactersAFontHas)
{
    // The raster test family has the codes 32 to 126 and nothing else.
    const std::vector<int> raster = UnicodeBlocks::Counts(platform::Fonts::Coverage("Glyphora Raster"));
    const auto& all = UnicodeBlocks::All();
    // Counts and blocks share their indexes, which the lookups below rely on.
    ASSERT_EQ(raster.size(), all.size());
    // 126 - 32 + 1 = 95, all in the first block.
    EXPECT_EQ(raster[0], 95);
    EXPECT_TRUE(std::all_of(raster.begin() + 1, raster.end(), [](int n) { return n == 0; }));

    const std::vector<int> sans = UnicodeBlocks::Counts(platform::Fonts::Coverage("DejaVu Sans"));
    const int greek = UnicodeBlocks::IndexOf(0x391);
    EXPECT_GT(sans[size_t(greek)], 100);
    EXPECT_LE(sans[size_t(greek)], 135);
    EXPECT_EQ(sans[size_t(UnicodeBlocks::IndexOf(0x4E00))], 0);
}

TEST(CharacterNameIndex, FindsNamesByTheStartsOfTheirWordsInAnyOrder)
{
    EXPECT_GT(CharacterNameIndex::Build(), 140000);
    const struct {
        QStringList words;
        // Zero means that no match is expected, and only `lacks` is checked.
        char32_t has;
        char32_t lacks;
    } cases[] = {
        {{"euro"}, 0x20AC, U'E'},
        {{"greek", "small", "alpha"}, 0x3B1, 0x391},
        {{"ALPHA", "small", "Greek"}, 0x3B1, 0x391},
        {{"arrow", "left"}, 0x2190, 0x2192},
        {{"cjk", "unified"}, 0x4E00, 0xF900},
        {{"pointing"}, 0x25B6, U'P'}, // after a hyphen: BLACK RIGHT-POINTING TRIANGLE
        {{"rrow"}, 0, 0x2190},        // inside a word
    };
    for (const auto& c : cases) {
        const std::vector<char32_t> found = CharacterNameIndex::Find(c.words);
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
        if (c.has) {
            EXPECT_TRUE(Holds(found, c.has)) << c.words.join(' ').toStdString();
        }
        EXPECT_FALSE(Holds(found, c.lacks)) << c.words.join(' ').toStdString();
    }
    // The code that ends an ideograph's name is not a word of it; digits
    // never match a code point; words outside ASCII match nothing.
    for (const QStringList& words : {QStringList{"4E01"}, QStringList{"2192"}, QStringList{"\u00e9"},
                                     QStringList{}, QStringList{"arrow", "xyzzy"}})
        EXPECT_TRUE(CharacterNameIndex::Find(words).empty()) << words.join(' ').toStdString();
}
