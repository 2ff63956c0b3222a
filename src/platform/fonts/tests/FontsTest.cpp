#include <PrivateFontSetup.h>
#include <TestSupport.h>
#include <platform/fonts/CharacterName.h>
#include <platform/fonts/FontFaces.h>
#include <platform/fonts/Fonts.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/time.h>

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

    // A scalable font of another kind is neither TrueType nor raster.
    const auto type1 = Fonts::EnumFamily("Glyphora Type One");
    ASSERT_EQ(type1.size(), 1u);
    EXPECT_EQ(type1.front().fontType, 0u);
    EXPECT_FALSE(Fonts::IsTrueType("Glyphora Type One"));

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

TEST(Fonts, DetailsNameAFamilysFilesFormatsAndStyles)
{
    const QString fonts = qEnvironmentVariable("GLYPHORA_TESTFONTS") + "/fonts/";
    const auto paths = [](const platform::FamilyDetails& d) {
        QStringList list;
        for (const platform::FontFile& f : d.files)
            list.append(f.path.section('/', -1) + " " + f.format);
        return list;
    };
    const platform::FamilyDetails sans = Fonts::Details("dejavu sans");
    EXPECT_EQ(paths(sans), QStringList({"DejaVuSans-Bold.ttf TrueType", "DejaVuSans-BoldOblique.ttf TrueType",
                                        "DejaVuSans-Oblique.ttf TrueType", "DejaVuSans.ttf TrueType"}));
    EXPECT_TRUE(sans.files.front().path.startsWith(fonts)) << sans.files.front().path.toStdString();
    EXPECT_EQ(sans.styles, QStringList({"Bold", "Bold Oblique", "Book", "Oblique"}));

    const platform::FamilyDetails raster = Fonts::Details("Glyphora Raster");
    EXPECT_EQ(paths(raster), QStringList({"GlyphoraRaster-11.bdf BDF", "GlyphoraRaster-13.bdf BDF",
                                          "GlyphoraRaster-16.bdf BDF"}));
    EXPECT_EQ(raster.styles, QStringList({"Regular"}));

    EXPECT_TRUE(Fonts::Details("Arial").files.empty()); // not installed, whatever draws it
    EXPECT_TRUE(Fonts::Details("No Such Family").styles.isEmpty());
}

TEST(Fonts, CoverageIsTheCharactersOfTheFamilyThatDraws)
{
    const struct {
        const char* family;
        char32_t code;
        bool has;
    } cases[] = {
        {"Glyphora Raster", U'A', true},      {"Glyphora Raster", U'~', true},
        {"Glyphora Raster", 0xE9, false},     {"Glyphora Raster", 0x20AC, false},
        {"DejaVu Sans", 0x20AC, true},        {"DejaVu Sans", 0x7F, false},
        {"Arial", 0x20AC, true},              {"No Such Family", 0xE9, true}, // DejaVu Sans draws it
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fonts::Coverage(c.family).Has(c.code), c.has) << c.family << " U+" << std::hex << unsigned(c.code);
    EXPECT_TRUE(platform::FontCoverage().Has(0x1234)); // nothing known: nothing lacking
}

TEST(Fonts, QtHoldsOnlyTheFamiliesHandedToIt)
{
    // Qt's font database starts empty and learns a family when the program
    // first asks which installed family draws a name.
    EXPECT_FALSE(QFontDatabase::families().contains("Liberation Mono"));
    EXPECT_EQ(Fonts::DrawingFamily("liberation mono"), "Liberation Mono");
    EXPECT_TRUE(QFontDatabase::families().contains("Liberation Mono"));
    QFont font("Liberation Mono", 20);
    EXPECT_EQ(QFontInfo(font).family(), "Liberation Mono");
    EXPECT_TRUE(QFontMetrics(font).inFont(QChar(u'W')));
}

TEST(Fonts, ReloadKeepsTheAnswersOfAnUnchangedSetup)
{
    const QStringList before = Fonts::InstalledFamilies();
    EXPECT_EQ(Fonts::DrawingFamily("Glyphora Raster"), "Glyphora Raster");
    Fonts::Reload();
    EXPECT_EQ(Fonts::InstalledFamilies(), before);
    EXPECT_FALSE(Fonts::Coverage("Glyphora Raster").Has(0xE9));
    EXPECT_EQ(Fonts::Details("Liberation Serif").files.size(), 1u);
    EXPECT_TRUE(QFontDatabase::families().contains("Glyphora Raster"));
    EXPECT_TRUE(Fonts::Folders().contains(qEnvironmentVariable("GLYPHORA_TESTFONTS") + "/fonts"))
        << Fonts::Folders().join(", ").toStdString();
}

TEST(CharacterName, IsTheUnicodeName)
{
    const struct {
        char32_t code;
        const char* name;
    } cases[] = {{U'A', "LATIN CAPITAL LETTER A"}, {0x20AC, "EURO SIGN"}, {0xA0, "NO-BREAK SPACE"},
                 {0x1F600, "GRINNING FACE"},      {0x7F, ""},          {0xE000, ""}, {0x110000, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::CharacterName(c.code), c.name) << std::hex << unsigned(c.code);
}

namespace {

// Draws `family` through Qt and tells whether its glyphs came out.
bool QtDraws(const QString& family)
{
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(family);
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(4, 30, QStringLiteral("Glyphora"));
    painter.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return QFontInfo(font).family() == family;
    return false;
}

} // namespace

TEST(Fonts, QtFollowsFontsAddedRemovedAndReplacedWhileRunning)
{
    testsupport::PrivateFontSetup setup;
    setup.Install(testsupport::TestFont("DejaVuSerif.ttf"), "face.ttf");
    EXPECT_EQ(Fonts::InstalledFamilies(), QStringList({"Default", "DejaVu Serif"}));
    EXPECT_EQ(Fonts::DrawingFamily("DejaVu Serif"), "DejaVu Serif");
    EXPECT_TRUE(QtDraws("DejaVu Serif"));
    EXPECT_TRUE(platform::FontFaces::Face("DejaVu Serif", 16).font.isValid());

    // The file replaced by another family's: the old family is gone from
    // the answers, from Qt and from the row faces; the new one is drawn.
    setup.Install(testsupport::TestFont("LiberationMono-Regular.ttf"), "face.ttf");
    EXPECT_EQ(Fonts::InstalledFamilies(), QStringList({"Default", "Liberation Mono"}));
    EXPECT_FALSE(QFontDatabase::families().contains("DejaVu Serif"));
    EXPECT_FALSE(platform::FontFaces::Face("DejaVu Serif", 16).font.isValid());
    EXPECT_EQ(Fonts::DrawingFamily("Liberation Mono"), "Liberation Mono");
    EXPECT_TRUE(QtDraws("Liberation Mono"));
    EXPECT_TRUE(platform::FontFaces::Face("Liberation Mono", 16).font.isValid());

    // A family Qt draws keeps being drawn from memory after its file went,
    // until the fonts are read again; then it is forgotten.
    QFile(setup.Fonts() + "/face.ttf").resize(0);
    EXPECT_TRUE(QtDraws("Liberation Mono"));
    setup.Remove("face.ttf");
    EXPECT_EQ(Fonts::InstalledFamilies(), QStringList({"Default"}));
    EXPECT_FALSE(QFontDatabase::families().contains("Liberation Mono"));
}
