#include "CharacterNameIndex.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

// The names one after another, each after a line feed, upper case; the
// start of each name in `text`, and its code point.
struct CharacterNameIndex::Data {
    std::string text;
    std::vector<uint32_t> starts;
    std::vector<char32_t> codes;
};

namespace {

// The name without a trailing "-" and the code point's own hex digits.
std::string_view WithoutCode(std::string_view name, char32_t code)
{
    char hex[16];
    const int n = std::snprintf(hex, sizeof hex, "-%04X", static_cast<unsigned>(code));
    if (n > 0 && name.size() > size_t(n) && name.substr(name.size() - size_t(n)) == std::string_view(hex, size_t(n)))
        name.remove_suffix(size_t(n));
    return name;
}

UBool AddName(void* context, UChar32 code, UCharNameChoice, const char* name, int32_t length)
{
    auto* data = static_cast<CharacterNameIndex::Data*>(context);
    const std::string_view text = WithoutCode({name, size_t(length)}, static_cast<char32_t>(code));
    data->text += '\n';
    data->starts.push_back(static_cast<uint32_t>(data->text.size()));
    data->codes.push_back(static_cast<char32_t>(code));
    data->text += text;
    return true;
}

bool IsWordStart(const std::string& text, size_t pos)
{
    const char before = text[pos - 1];
    return before == '\n' || before == ' ' || before == '-';
}

// The name at `entry` has a word starting with `word`.
bool NameHasWord(const CharacterNameIndex::Data& data, size_t entry, std::string_view word)
{
    const size_t begin = data.starts[entry];
    const size_t end = entry + 1 < data.starts.size() ? data.starts[entry + 1] - 1 : data.text.size();
    const std::string_view name(data.text.data() + begin, end - begin);
    for (size_t pos = name.find(word); pos != std::string_view::npos; pos = name.find(word, pos + 1))
        if (IsWordStart(data.text, begin + pos))
            return true;
    return false;
}

// Upper-case ASCII; empty when the word has anything else (no name has).
std::string NameWord(const QString& word)
{
    std::string out;
    for (QChar c : word) {
        if (c.unicode() > 0x7F)
            return {};
        out += static_cast<char>(c.toUpper().unicode());
    }
    return out;
}

} // namespace

const CharacterNameIndex::Data& CharacterNameIndex::Get()
{
    static const Data data = [] {
        Data d;
        d.text.reserve(6 << 20);
        d.starts.reserve(160000);
        d.codes.reserve(160000);
        UErrorCode status = U_ZERO_ERROR;
        u_enumCharNames(0, 0x110000, AddName, &d, U_UNICODE_CHAR_NAME, &status);
        return d;
    }();
    return data;
}

int CharacterNameIndex::Build()
{
    return static_cast<int>(Get().codes.size());
}

std::vector<char32_t> CharacterNameIndex::Find(const QStringList& words)
{
    std::vector<std::string> wanted;
    for (const QString& w : words) {
        if (w.isEmpty())
            continue;
        std::string word = NameWord(w);
        if (word.empty())
            return {};
        wanted.push_back(std::move(word));
    }
    std::vector<char32_t> found;
    if (wanted.empty())
        return found;
    const Data& data = Get();
    // The longest word is the rarest: scan the whole text for it, then check
    // the others in the names it was found in.
    std::sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    const std::string& first = wanted.front();
    const char* text = data.text.data();
    const size_t size = data.text.size();
    size_t pos = 0;
    while (pos < size) {
        const void* hit = memmem(text + pos, size - pos, first.data(), first.size());
        if (!hit)
            break;
        const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - text);
        if (!IsWordStart(data.text, at)) {
            pos = at + 1;
            continue;
        }
        const size_t entry =
            static_cast<size_t>(std::upper_bound(data.starts.begin(), data.starts.end(), at) - data.starts.begin()) - 1;
        if (std::all_of(wanted.begin() + 1, wanted.end(),
                        [&](const std::string& w) { return NameHasWord(data, entry, w); }))
            found.push_back(data.codes[entry]);
        // The rest of this name is done with.
        pos = entry + 1 < data.starts.size() ? data.starts[entry + 1] : size;
    }
    return found;
}

} // namespace platform
