/*
 * Checks a shaped control from folder names through to the region on its window. Pure path helpers
 * come first, then the masks: a bitmap given to the control, or drawn on through its own mask, is
 * turned into a window region that leaves out pixels of the invisible colour. Failures armed in
 * the region calls show where an error surfaces, as an exception from a mask change but as an
 * error box when the native window is created. The last tests write coord.ini files into skin
 * folders and compare the geometry the control loads from them or saves to them.
 */
#include "SkinTestSupport.h"

#include <platform/core/Application.h>
#include <platform/store/IniFile.h>
#include <skin/RirudovShapeControl.h>
#include <skin/RirudovSkin.h>

#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace skintest;
using platform::Application;

namespace {

// Sets the program folder for one test.
struct ProgramFolder {
    // The last path component stands for the program file, so the program folder is exactly the
    // given folder. The destructor sets an empty name again, which keeps one test's folder out of
    // the next.
    explicit ProgramFolder(const QString& folder) { Application::SetExeNameForTest(folder + "/glyphora"); }
    ~ProgramFolder() { Application::SetExeNameForTest(QString()); }
};

// The parent is declared first because the control's initializer takes its address. Qt's parent
// then deletes the control, so no test frees it.
struct Control {
    QWidget parent;
    TRirudovShapeControl* control = new TRirudovShapeControl(&parent);
    Control()
    {
        parent.resize(300, 200);
        control->setObjectName("Knob");
        // This geometry is the baseline of the load and save tests: a key that is missing or
        // unreadable must leave its part of (10, 20, 30, 40) as it is. The object name set above
        // selects the [Knob] section.
        control->setGeometry(10, 20, 30, 40);
    }
};

} // namespace

// The first character alone decides in these cases. Drive letters get no special treatment, so
// "C:/Skins" counts as relative, and so does the empty path.
TEST(ShapeControl, IsRelativePathUnlessItStartsWithASlash)
{
    const struct {
        const char* path;
        bool relative;
    } cases[] = {
        {"", true},           {"S", true},          {"Skins/Roviz", true}, {"./Skins", true},
        {"C:\\Skins", true},  {"C:/Skins", true},   {"/opt/Skins", false}, {"/", false},
        {"//host/x", false}, // a path from the root, not a relative one
    };
    for (const auto& c : cases)
        EXPECT_EQ(isRelativePath(c.path), c.relative) << c.path;
}

TEST(ShapeControl, ResolveSkinFolderPutsTheProgramFolderInFrontOfARelativeOne)
{
    ProgramFolder program("/opt/glyphora");
    EXPECT_EQ(ResolveSkinFolder("Skins/Roviz"), "/opt/glyphora/Skins/Roviz");
    // A trailing slash is carried over as given, so callers can meet both spellings of the same
    // folder.
    EXPECT_EQ(ResolveSkinFolder("Skins/Roviz/"), "/opt/glyphora/Skins/Roviz/");
    EXPECT_EQ(ResolveSkinFolder("/srv/Skins/Roviz"), "/srv/Skins/Roviz");
    EXPECT_EQ(ResolveSkinFolder("//srv/Roviz"), "//srv/Roviz");
}

TEST(ShapeControl, MaskCutsTheInvisiblePixelsAwayAndAnEmptyMaskRemovesTheRegion)
{
    RegionHookReset reset;
    Control c;
    // Counted once the control exists and before it has a mask, so that regions held by its
    // construction are part of the baseline.
    const int regionsBefore = platform::LiveRegionCount();
    // The holes cover a corner, the inside and the far edge: the last one starts at (25, 35) and
    // is 5 by 5, so it ends exactly at the 30 by 40 border, where an off-by-one in the region
    // would show.
    const QImage image = MaskImage(30, 40, Qt::blue, {{0, 0, 5, 5}, {10, 10, 4, 3}, {25, 35, 5, 5}});
    std::unique_ptr<platform::TBitmap> mask(NewBitmap(image));

    c.control->SetMask(mask.get());
    EXPECT_TRUE(SamePixels(c.control->mask(), VisiblePixels(image)));
    EXPECT_EQ(c.control->ShapeSkin()->Image().size(), image.size());
    // The control's size is not touched by its mask.
    EXPECT_EQ(c.control->size(), QSize(30, 40));

    c.control->SetMask(nullptr);
    // In Qt an empty mask means that the widget has no mask at all, so the control is a full
    // rectangle again and not hidden.
    EXPECT_TRUE(c.control->mask().isEmpty());
    // The skin keeps one region; none handed to the window is left behind.
    EXPECT_LE(platform::LiveRegionCount(), regionsBefore + 2);
}

TEST(ShapeControl, DrawingOnTheMaskReshapesTheControl)
{
    Control c;
    // No SetMask here: the control has to notice changes made directly to the bitmap it hands out.
    // Narrowing that bitmap from 30 to 20 columns must narrow the region at once and leave the 40
    // rows alone.
    c.control->Mask()->SetImage(MaskImage(30, 40, Qt::blue));
    EXPECT_TRUE(SamePixels(c.control->mask(), QRegion(0, 0, 30, 40)));
    c.control->Mask()->SetWidth(20);
    EXPECT_TRUE(SamePixels(c.control->mask(), QRegion(0, 0, 20, 40)));
}

TEST(ShapeControl, ANewInvisibleColourReshapesFromTheUnchangedMaskAndAnEqualOneDoesNothing)
{
    RegionHookReset reset;
    Control c;
    // Only the top 10 rows are cut away. With the first invisible colour the lower 30 rows are
    // visible; once blue is the invisible one, the picture turns round and the top strip is what
    // remains. That works only if the mask still holds its original pixels.
    const QImage image = MaskImage(30, 40, Qt::blue, {{0, 0, 30, 10}});
    std::unique_ptr<platform::TBitmap> mask(NewBitmap(image));
    c.control->SetMask(mask.get());

    // An equal colour does not reach the window: the armed failure stays unused.
    platform::FailRegionOpForTest(platform::RegionOp::SetWindowRgn, 0);
    c.control->SetInvisibleColor(platform::clFuchsia);
    EXPECT_TRUE(SamePixels(c.control->mask(), VisiblePixels(image)));
    // Disarms the failure, because the next colour differs and its region call has to succeed.
    platform::FailRegionOpForTest(platform::RegionOp::SetWindowRgn, -1);

    c.control->SetInvisibleColor(platform::RGB(0, 0, 255));
    EXPECT_EQ(c.control->InvisibleColor(), platform::RGB(0, 0, 255));
    EXPECT_TRUE(SamePixels(c.control->mask(), VisiblePixels(image, Qt::blue)));
}

TEST(ShapeControl, AFailedRegionCallRaisesTheControlsMessage)
{
    RegionHookReset reset;
    Control c;
    std::unique_ptr<platform::TBitmap> mask(NewBitmap(MaskImage(30, 40, Qt::blue)));
    // The casts give both list elements one type, which the loop needs to deduce its range. The
    // null pass shows that removing a region goes through the same checked call as setting one.
    for (const platform::TBitmap* value : {static_cast<const platform::TBitmap*>(mask.get()),
                                           static_cast<const platform::TBitmap*>(nullptr)}) {
        // Armed inside the loop so that each pass starts with a failure pending.
        platform::FailRegionOpForTest(platform::RegionOp::SetWindowRgn, 0);
        EXPECT_EQ(MessageOf<RirudovShapeException>([&] { c.control->SetMask(value); }),
                  "TRirudovShapeControl.shapeIt: SetWindowRgn failed.");
    }
}

TEST(ShapeControl, ANewNativeWindowGetsTheKeptRegionBack)
{
    RegionHookReset reset;
    testsupport::ErrorBoxRecorder box;
    const QImage image = MaskImage(30, 40, Qt::blue, {{5, 5, 10, 10}});
    std::unique_ptr<platform::TBitmap> mask(NewBitmap(image));
    {
        Control c;
        c.control->SetMask(mask.get());
        c.control->clearMask(); // as a window created without one would be
        // Asking for the window id makes Qt create the native window, and that is the moment when
        // the control must apply its kept region again.
        c.control->winId();
        EXPECT_TRUE(SamePixels(c.control->mask(), VisiblePixels(image)));
    }
    {
        Control c;
        c.control->SetMask(mask.get());
        // Armed after SetMask, so the mask is taken normally and only the window's creation fails.
        platform::FailRegionOpForTest(platform::RegionOp::SetWindowRgn, 0);
        c.control->winId();
        // The error is shown in a box and does not leave winId() as an exception. The recorder
        // spans the whole test, so the exact match also proves that the successful creation above
        // showed nothing.
        EXPECT_EQ(box.texts(), QStringList{"TRirudovShapeControl.CreateWnd: SetWindowRgn failed."});
    }
    {
        // An emptied mask stays empty when the native window comes: the old
        // outline does not come back with it.
        Control c;
        c.control->SetMask(mask.get());
        c.control->SetMask(nullptr);
        c.control->winId();
        EXPECT_TRUE(c.control->mask().isEmpty());
    }
}

TEST(ShapeControl, LoadSkinReadsItsSectionAndKeepsWhatIsMissingOrUnreadable)
{
    // Values are trimmed and may be hexadecimal with 0x or $, so $20 gives 32. Text that is not
    // wholly a number, such as 12px, counts as missing. Numbers out of range are clamped instead
    // of dropped: a negative size becomes 0, sizes stop at 16384 and positions at 16384 on either
    // side of zero.
    const struct {
        const char* what;
        QByteArray ini;
        QRect expected; // from (10, 20, 30, 40)
    } cases[] = {
        {"no coord.ini", QByteArray(), {10, 20, 30, 40}},
        {"no section", "[Other]\nleft=1\n", {10, 20, 30, 40}},
        {"all four", "[Knob]\nleft=5\ntop=6\nwidth=70\nheight=80\n", {5, 6, 70, 80}},
        {"names in other case", "[KNOB]\nLeft=5\nTOP=6\n", {5, 6, 30, 40}},
        {"hexadecimal", "[Knob]\nleft=0x10\ntop=$20\nwidth=0X30\n", {16, 32, 48, 40}},
        {"junk and empty values", "[Knob]\nleft=abc\ntop=\nwidth=12px\nheight= 50 \n", {10, 20, 30, 50}},
        {"negative sizes", "[Knob]\nwidth=-5\nheight=-2147483648\n", {10, 20, 0, 0}},
        {"huge values", "[Knob]\nleft=99999999\ntop=-99999999\nwidth=2147483647\nheight=0x7FFFFFFF\n",
         {16384, -16384, 16384, 16384}},
    };
    for (const auto& c : cases) {
        SkinFolder skin;
        // A null array means that no file is written at all, which differs from a file without the
        // section.
        if (!c.ini.isNull())
            skin.text("coord.ini", c.ini);
        // A fresh control for each row, since a kept value must be the baseline and not what the
        // row before had loaded.
        Control control;
        control.control->LoadSkin(skin.path());
        EXPECT_EQ(control.control->geometry(), c.expected) << c.what;
    }
}

TEST(ShapeControl, LoadSkinFindsCoordIniWhateverItsCase)
{
    SkinFolder skin;
    // The spelling matters on file systems that tell case apart, where opening "coord.ini"
    // directly would miss this file.
    skin.text("Coord.INI", "[Knob]\nleft=7\n");
    Control control;
    control.control->LoadSkin(skin.path());
    EXPECT_EQ(control.control->x(), 7);
}

TEST(ShapeControl, ARelativeFolderIsReadInsideTheProgramFolderWhateverTheCurrentFolder)
{
    SkinFolder program;
    ASSERT_TRUE(QDir(program.path()).mkpath("Skins/Roviz"));
    program.text("Skins/Roviz/coord.ini", "[Knob]\nleft=3\ntop=4\n");
    // The same relative path exists in both places with different numbers, so a lookup through the
    // current folder would find a file and give (100, 100) instead of failing unnoticed.
    SkinFolder elsewhere;
    ASSERT_TRUE(QDir(elsewhere.path()).mkpath("Skins/Roviz"));
    elsewhere.text("Skins/Roviz/coord.ini", "[Knob]\nleft=100\ntop=100\n");
    ProgramFolder folder(program.path());
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());

    Control control;
    control.control->LoadSkin("Skins/Roviz");
    // The current folder belongs to the whole process, so it is put back before the check.
    QDir::setCurrent(cwd);
    EXPECT_EQ(control.control->pos(), QPoint(3, 4));
}

TEST(ShapeControl, SaveSkinWritesItsFourKeysAndKeepsTheRestOfCoordIni)
{
    SkinFolder skin;
    // Holds one key that must be overwritten, left=1, beside a comment, a foreign section and an
    // unknown key that must all survive the save.
    skin.text("coord.ini", "; made by hand\n[Main]\nSkinArtist=Someone\n[Knob]\nleft=1\nextra=keep\n");
    Control c;
    c.control->SaveSkin(skin.path());

    const platform::TIniFile ini(skin.file("coord.ini"));
    EXPECT_EQ(ini.ReadString("Main", "SkinArtist", ""), "Someone");
    EXPECT_EQ(ini.ReadString("Knob", "extra", ""), "keep");
    for (const auto& [key, value] : {std::pair{"left", "10"}, {"top", "20"}, {"width", "30"}, {"height", "40"}})
        EXPECT_EQ(ini.ReadString("Knob", key, ""), value) << key;
    EXPECT_TRUE(skin.read("coord.ini").startsWith("; made by hand\n"));

    Control loaded;
    // A new control already has the saved geometry, so it is moved away first; otherwise the round
    // trip would pass without reading anything.
    loaded.control->setGeometry(0, 0, 1, 1);
    loaded.control->LoadSkin(skin.path());
    EXPECT_EQ(loaded.control->geometry(), QRect(10, 20, 30, 40));
}

// The parent of the skin folder must exist already. "New" is created, while "Missing/New" would
// need two levels and is refused without leaving "Missing" behind.
TEST(ShapeControl, SaveSkinCreatesOneFolderLevelOrFailsNamingTheFolder)
{
    SkinFolder skin;
    Control c;
    c.control->SaveSkin(skin.file("New"));
    EXPECT_TRUE(skin.exists("New/coord.ini"));

    const QString deep = skin.file("Missing/New");
    EXPECT_EQ(MessageOf<RirudovShapeException>([&] { c.control->SaveSkin(deep); }), "Can not create folder: " + deep);
    EXPECT_FALSE(skin.exists("Missing"));

    // A relative folder is resolved before it is created, so the message names the full path and
    // not the text the caller passed.
    ProgramFolder program(skin.path());
    EXPECT_EQ(MessageOf<RirudovShapeException>([&] { c.control->SaveSkin("Missing/New"); }),
              "Can not create folder: " + skin.path() + "/Missing/New");
}
