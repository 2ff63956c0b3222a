// Text-to-integer conversion against a second, independent reading of the
// same rules, and the round trips through the integer-to-text forms.

#include <platform/core/Convert.h>
#include <platform/core/Exception.h>

#include <QByteArray>
#include <QString>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

[[noreturn]] void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "convert_fuzz: %s for \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

// The rules read from the text once more: blanks, a sign, then decimal
// digits or hexadecimal digits after "$", "x", "X", "0x" or "0X", nothing
// after. Decimal stays within the signed 32-bit range; hexadecimal takes 32
// bits, a minus sign negates them.
std::optional<int32_t> expected(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    const std::string s = text.toStdString();
    size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos)
        return std::nullopt;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-')
        negative = s[i++] == '-';
    int base = 10;
    if (s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    } else if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        i += 1;
    }
    std::string digits = s.substr(i);
    const std::string allowed = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos)
        return std::nullopt;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() > 10)
        return std::nullopt;
    uint64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (base == 16) {
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
        const auto bits = static_cast<uint32_t>(value);
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    if (value > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return std::nullopt;
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
}

void check(const QString& text)
{
    const std::optional<int32_t> value = platform::TryStrToInt(text);
    if (value != expected(text))
        fail("TryStrToInt disagrees with the rules", text);
    if (platform::StrToIntDef(text, 12345) != value.value_or(12345))
        fail("StrToIntDef disagrees with TryStrToInt", text);
    try {
        const int32_t strict = platform::StrToInt(text);
        if (!value || strict != *value)
            fail("StrToInt accepted what TryStrToInt refused", text);
    } catch (const platform::EConvertError& e) {
        if (value)
            fail("StrToInt refused an integer", text);
        if (e.message() != u'\'' + text + QStringLiteral("' is not a valid integer value"))
            fail("StrToInt's message is not the conversion message", text);
    }
    if (value) {
        if (platform::TryStrToInt(platform::IntToStr(*value)) != value)
            fail("IntToStr does not read back", text);
        if (platform::TryStrToInt(u'$' + platform::IntToHex(static_cast<uint32_t>(*value), 8)) != value)
            fail("IntToHex does not read back", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Latin-1 gives every byte a character of its own; UTF-8 brings in the
    // rest of Unicode (full-width digits and the like).
    check(QString::fromLatin1(bytes));
    check(QString::fromUtf8(bytes));
    return 0;
}
