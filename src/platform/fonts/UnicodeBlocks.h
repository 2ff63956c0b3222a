#pragma once

#include <QString>

#include <vector>

namespace platform {

class FontCoverage;

// One Unicode block: its name ("Georgian"), its range and the characters
// assigned in it, in code order. Controls and surrogate code points are not
// characters here: no font draws them.
struct UnicodeBlock {
    QString name;
    char32_t first = 0;
    char32_t last = 0;
    std::vector<char32_t> characters;
};

// The Unicode blocks of the character database, in code order; blocks
// without characters (the surrogate halves) are left out. Read at the first
// call, not at start-up.
class UnicodeBlocks {
public:
    static const std::vector<UnicodeBlock>& All();

    // The index in All() of the block that holds `code`, or -1.
    static int IndexOf(char32_t code);

    // How many characters of each block (index as in All()) the font has.
    static std::vector<int> Counts(const FontCoverage& coverage);
};

} // namespace platform
