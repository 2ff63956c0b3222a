/*
 * Checks the helpers that turn a skin author's free text into links and label captions. MailLink
 * and WebLink return an empty string for input they refuse, so a caller can tell a usable link by
 * its not being empty. FittedLabelText is measured against real font metrics, with values that are
 * huge, full of control characters or written right to left.
 */
#include <skinui/ArtistLinks.h>

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

using skinui::FittedLabelText;
using skinui::MailLink;
using skinui::WebLink;

TEST(ArtistLinks, OnlyAPlainAddressBecomesAMailLink)
{
    // An accepted address is percent-encoded after the scheme: the plus sign becomes %2B, and the
    // accented letter becomes its two UTF-8 bytes, %C3%A9.
    const struct {
        QString address;
        QString link;
    } cases[] = {
        {"artist@example.org", "mailto:artist@example.org"},
        {"first.last+skins@mail.example.org", "mailto:first.last%2Bskins@mail.example.org"},
        {QString::fromUtf8("jos\xc3\xa9@example.org"), "mailto:jos%C3%A9@example.org"},
        // What a skin could use to add recipients, headers, a body or a file,
        // or to open another kind of link.
        {"a@b.c?attach=/etc/passwd", ""},
        {"x@y.z\nBcc: w@v.u", ""},
        {"x@y.z\rBcc: w@v.u", ""},
        {"a@b.c&cc=d@e.f", ""},
        {"a@b.c,d@e.f", ""},
        {"a@b.c;d@e.f", ""},
        {"a@b.c%0ABcc:d@e.f", ""},
        {"a@b.c#frag", ""},
        {"file:/etc/passwd@x", ""},
        {"a b@example.org", ""},
        {QString("a@b.c") + QChar(0), ""},
        {QString("a@b.c") + QChar(0x2028), ""},
        {"@example.org", ""},
        {"artist@", ""},
        {"a@b@c", ""},
        {"no address", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailLink(c.address), c.link) << c.address.toStdString();
}

TEST(ArtistLinks, OnlyWebAddressesBecomeWebLinks)
{
    EXPECT_EQ(WebLink("https://example.org/"), "https://example.org/");
    // The scheme is matched in either letter case, and the address comes back exactly as written,
    // not lowered.
    EXPECT_EQ(WebLink("HTTP://EXAMPLE.ORG"), "HTTP://EXAMPLE.ORG");
    for (const char* other : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "httpx://a", "http:/a",
                              "ftp://example.org", "mailto:a@b.c", ""})
        EXPECT_EQ(WebLink(other), "") << other;
}

TEST(ArtistLinks, LabelTextFitsItsWidthWhateverTheValueHolds)
{
    const QFontMetrics metrics{QFont()};
    const int width = 222;
    const QString values[] = {
        QString(1 << 20, QLatin1Char('W')),
        QString("name") + QChar(0) + "\x01\x1b[31m" + QChar(0x85) + "end",
        QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d artist"),
        "Plain Artist",
    };
    for (const QString& value : values) {
        const QString text = FittedLabelText(value, metrics, width);
        // The text may exceed the width by one ellipsis (U+2026) at most, so the longest value,
        // 1048576 letters, must have been cut.
        EXPECT_LE(metrics.horizontalAdvance(text), width + metrics.horizontalAdvance(QChar(0x2026)));
        // Starts at the third character and stops before the last: a text of 10 characters is
        // checked from index 2 to 8.
        for (const QChar c : text.mid(2, text.size() - 3))
            EXPECT_NE(c.category(), QChar::Other_Control) << value.left(20).toStdString();
    }
    EXPECT_TRUE(FittedLabelText("Plain Artist", metrics, width).contains("Plain Artist"));
}
