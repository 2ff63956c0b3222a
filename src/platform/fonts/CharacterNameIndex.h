#pragma once

#include <QStringList>

#include <memory>
#include <vector>

namespace platform {

// The Unicode names of all named characters, searchable by their words.
// Built at the first search, not at start-up. The code point that ends an
// ideograph's name ("CJK UNIFIED IDEOGRAPH-4E00") is a code, not a word of
// the name, and is left out of the index.
class CharacterNameIndex {
public:
    // The characters, in code order, whose name has for each of `words` a
    // word that starts with it, matched without regard to case; in any
    // order. No words find nothing.
    static std::vector<char32_t> Find(const QStringList& words);

    // Builds the index now (the first search does it otherwise); how many
    // names it holds.
    static int Build();

    struct Data; // the index itself

private:
    static const Data& Get();
};

} // namespace platform
