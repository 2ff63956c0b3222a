/*
 * Converts between text and integers. One parser decides which texts are numbers and reports
 * failure as an empty optional; the throwing and the defaulting variants only wrap it, so they
 * accept exactly the same forms.
 */
#include "Convert.h"

#include "Exception.h"

namespace platform {

namespace {

// Gives 10 to 15 for letters even in decimal text; the caller's check against the base refuses
// them there.
int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

} // namespace

std::optional<int32_t> TryStrToInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // No digits are left after blanks, sign and prefix: "", "-", "$" and "0x" all stop here.
    if (i == n)
        return std::nullopt;

    // Decimal may reach 2^31 only when negative; hexadecimal uses all 32 bits.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t value = 0;
    for (; i < n; ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0 || d >= base)
            return std::nullopt;
        value = value * base + d;
        // Checking after each digit keeps the next product below 2^36, so 64 bits cannot overflow
        // however long the text is.
        if (value > limit)
            return std::nullopt;
    }
    const auto bits = static_cast<uint32_t>(value);
    // Unsigned negation keeps the lowest value defined: 0 - 0x80000000 is 0x80000000 again, which
    // becomes -2147483648.
    const uint32_t result = negative ? 0u - bits : bits;
    return static_cast<int32_t>(result);
}

int32_t StrToInt(const QString& text)
{
    if (auto v = TryStrToInt(text))
        return *v;
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

int32_t StrToIntDef(const QString& text, int32_t fallback)
{
    return TryStrToInt(text).value_or(fallback);
}

QString IntToStr(int64_t value)
{
    return QString::number(value);
}

QString IntToHex(uint32_t value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

} // namespace platform
