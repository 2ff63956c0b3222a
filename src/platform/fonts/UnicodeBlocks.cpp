/*
 * Splits the Unicode range into its named blocks with ICU's block property and counts how many
 * characters of each block a font has. The table is built at the first call that needs it and then
 * kept for the run. Lookup and counting share that table, so one index means the same block in
 * both. Lookup is a binary search, which needs the blocks in code order without overlap; walking
 * the ICU map upwards gives them so.
 */
#include "UnicodeBlocks.h"

#include "Fonts.h"

#include <unicode/uchar.h>
#include <unicode/ucpmap.h>

#include <algorithm>

namespace platform {

namespace {

// A character a font can draw: assigned, neither a control nor a surrogate.
bool IsCharacter(char32_t code)
{
    switch (u_charType(static_cast<UChar32>(code))) {
    case U_UNASSIGNED:
    case U_CONTROL_CHAR:
    case U_SURROGATE:
        return false;
    default:
        return true;
    }
}

// "Greek_And_Coptic" → "Greek and Coptic", as the block names are written.
QString BlockName(int32_t value)
{
    const char* name = u_getPropertyValueName(UCHAR_BLOCK, value, U_LONG_PROPERTY_NAME);
    // A value without a long name becomes an empty string, and ReadBlocks leaves such a block out.
    if (!name)
        return {};
    QString text = QString::fromLatin1(name).replace(u'_', u' ');
    for (const char* word : {" And ", " For ", " Of "})
        text.replace(QLatin1String(word), QLatin1String(word).toString().toLower());
    return text;
}

std::vector<UnicodeBlock> ReadBlocks()
{
    std::vector<UnicodeBlock> blocks;
    UErrorCode status = U_ZERO_ERROR;
    const UCPMap* map = u_getIntPropertyMap(UCHAR_BLOCK, &status);
    if (U_FAILURE(status))
        return blocks;
    // The map gives the runs of code points with one block value; each
    // block is one run.
    UChar32 start = 0;
    uint32_t value = 0;
    while (start <= 0x10FFFF) {
        // The returned end belongs to the run, so the next run starts at end + 1; a negative end
        // means there is no further range.
        const UChar32 end = ucpmap_getRange(map, start, UCPMAP_RANGE_NORMAL, 0, nullptr, nullptr, &value);
        if (end < 0)
            break;
        if (value != UBLOCK_NO_BLOCK) {
            UnicodeBlock block;
            block.name = BlockName(static_cast<int32_t>(value));
            block.first = static_cast<char32_t>(start);
            block.last = static_cast<char32_t>(end);
            for (char32_t c = block.first; c <= block.last; ++c)
                if (IsCharacter(c))
                    block.characters.push_back(c);
            if (!block.characters.empty() && !block.name.isEmpty())
                blocks.push_back(std::move(block));
        }
        start = end + 1;
    }
    return blocks;
}

} // namespace

const std::vector<UnicodeBlock>& UnicodeBlocks::All()
{
    static const std::vector<UnicodeBlock> blocks = ReadBlocks();
    return blocks;
}

int UnicodeBlocks::IndexOf(char32_t code)
{
    const std::vector<UnicodeBlock>& blocks = All();
    // Finds the first block that does not end before the code; its start must still be checked,
    // because left-out blocks make gaps. For 0xD800 the search lands on the private use block at
    // 0xE000, which starts too late, so the answer is -1.
    const auto it = std::partition_point(blocks.begin(), blocks.end(),
                                         [code](const UnicodeBlock& b) { return b.last < code; });
    return it != blocks.end() && it->first <= code ? static_cast<int>(it - blocks.begin()) : -1;
}

std::vector<int> UnicodeBlocks::Counts(const FontCoverage& coverage)
{
    const std::vector<UnicodeBlock>& blocks = All();
    std::vector<int> counts(blocks.size(), 0);
    for (size_t i = 0; i < blocks.size(); ++i)
        counts[i] = coverage.CountOf(blocks[i].characters);
    return counts;
}

} // namespace platform
