#include <TestSupport.h>
#include <platform/Fonts.h>

#include <QLabel>
#include <gtest/gtest.h>

using platform::Fonts;

TEST(Fonts, InstalledFamiliesAreTheSystemsSortedWithTheDefaultEntry)
{
    QStringList expected = testsupport::installedFamilies();
    // The installed family named "Default" and the pseudo entry are one name.
    expected.insert(expected.indexOf("DejaVu Sans"), "Default");
    const QStringList families = Fonts::InstalledFamilies();
    EXPECT_EQ(families.count("Default"), 2) << families.join(", ").toStdString();
    QStringList withoutDuplicate = families;
    withoutDuplicate.removeOne("Default");
    EXPECT_EQ(withoutDuplicate, expected);
}

TEST(Fonts, TrueTypeTest)
{
    for (const QString& family : testsupport::installedFamilies())
        EXPECT_EQ(Fonts::IsTrueType(family), testsupport::trueTypeFamilies().contains(family))
            << family.toStdString();
    EXPECT_TRUE(Fonts::IsTrueType("liberation SANS")); // names match without regard to case
    // A missing face is judged by its substitute: DejaVu Sans here.
    EXPECT_TRUE(Fonts::IsTrueType("No Such Family"));
}

TEST(Fonts, EnumeratesAFamilysFonts)
{
    const auto tt = Fonts::EnumFamily("DejaVu Sans");
    ASSERT_EQ(tt.size(), 4u); // regular, bold, oblique, bold oblique
    for (const auto& f : tt)
        EXPECT_TRUE(f.fontType & platform::TRUETYPE_FONTTYPE);

    std::vector<int> heights;
    for (const auto& f : Fonts::EnumFamily("Glyphora Raster")) {
        EXPECT_EQ(f.fontType, platform::RASTER_FONTTYPE);
        heights.push_back(f.height - f.internalLeading);
    }
    std::sort(heights.begin(), heights.end());
    EXPECT_EQ(heights, std::vector<int>({11, 13, 16}));

    // A missing name has no fonts, unless the configuration aliases it to an
    // installed face as its twin.
    EXPECT_TRUE(Fonts::EnumFamily("No Such Family").empty());
    EXPECT_TRUE(Fonts::EnumFamily("MS Sans Serif").empty()); // a mere fallback
    EXPECT_EQ(Fonts::EnumFamily("Arial").size(), 4u);        // Liberation Sans
}

TEST(Fonts, DrawingFamilyIsAlwaysInstalled)
{
    EXPECT_EQ(Fonts::DrawingFamily("Liberation Serif"), "Liberation Serif");
    EXPECT_EQ(Fonts::DrawingFamily("dejavu serif"), "DejaVu Serif");
    EXPECT_EQ(Fonts::DrawingFamily("Arial"), "Liberation Sans");        // metric twin
    EXPECT_EQ(Fonts::DrawingFamily("MS Sans Serif"), "DejaVu Sans");    // generic sans
    EXPECT_EQ(Fonts::DrawingFamily("No Such Family"), "DejaVu Sans");
    EXPECT_EQ(Fonts::DrawingFamily(""), "DejaVu Sans");
}

TEST(Fonts, WidgetKeepsItsFontNameAndDrawsTheStandIn)
{
    QLabel label;
    platform::SetFontName(&label, "Arial");
    EXPECT_EQ(platform::FontName(&label), "Arial");
    EXPECT_EQ(label.font().families().value(0), "Liberation Sans");
    EXPECT_EQ(Fonts::PixelsPerInch(), 96);
    QFont f = label.font();
    f.setPointSize(12);
    EXPECT_EQ(platform::FontHeight(f), -16);
}
