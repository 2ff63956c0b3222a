#include <TestSupport.h>
#include <fontctl/SVFontCombos.h>
#include <platform/core/Exception.h>

#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using fontctl::TFontSizeComboBox;

namespace {

// Records each OnClick with the selection and text the box had at that moment.
struct ClickLog {
    explicit ClickLog(TFontSizeComboBox& box)
    {
        box.OnClick = [this, &box](QObject* sender) {
            EXPECT_EQ(sender, &box);
            indexes.append(box.ItemIndex());
            texts.append(box.Text());
        };
    }
    QList<int> indexes;
    QStringList texts;
};

// Entries whose lookup by text fails while `failing` is set.
struct FailingLookup : QStandardItemModel {
    using QStandardItemModel::QStandardItemModel;
    bool failing = false;
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override
    {
        if (failing)
            throw std::runtime_error("lookup failed");
        return QStandardItemModel::match(start, role, value, hits, flags);
    }
};

TEST(FontSizeComboBox, OffersTheSizesOfTheFamily)
{
    struct Case {
        QString family;
        QStringList sizes;
    };
    const Case cases[] = {
        {"DejaVu Sans", testsupport::standardSizes()},
        {"liberation serif", testsupport::standardSizes()}, // families match without regard to case
        {"Glyphora Raster", {"8", "10", "12"}},             // 11, 13, 16 px: 8.25, 9.75, 12
        {"Glyphora Raster Ties", {"8", "10"}},              // 10, 14 px: 7.5, 10.5, ties to even
        {"Glyphora Type One", testsupport::standardSizes()}, // scalable, neither TrueType nor CFF
        {"No Such Family", {}},
    };
    TFontSizeComboBox box; // a drop-down list, as the program uses it
    ClickLog log(box);
    for (const Case& c : cases) {
        log.indexes.clear();
        box.SetFontName(c.family);
        EXPECT_EQ(box.FontName(), c.family);
        EXPECT_EQ(box.Items(), c.sizes) << c.family.toStdString();
        // One click after the rebuild, with no entry selected: the list's text
        // went with the old entries.
        EXPECT_EQ(log.indexes, QList<int>({-1})) << c.family.toStdString();
        EXPECT_EQ(box.Text(), QString());
    }
}

TEST(FontSizeComboBox, EveryAssignmentRebuildsAndAnEmptyNameEmptiesSilently)
{
    TFontSizeComboBox box;
    EXPECT_TRUE(box.Items().isEmpty()); // no sizes before the first FontName
    ClickLog log(box);
    box.SetFontName("Glyphora Raster");
    box.SetItemIndex(box.IndexOf("12"));
    box.SetFontName("Glyphora Raster");
    EXPECT_EQ(box.Items(), QStringList({"8", "10", "12"}));
    // A drop-down list's text is its selection, which went with the old entries.
    EXPECT_EQ(log.indexes, QList<int>({-1, -1}));
    EXPECT_EQ(log.texts, QStringList({"", ""}));

    box.SetFontName("");
    EXPECT_TRUE(box.Items().isEmpty());
    EXPECT_EQ(log.indexes.size(), 2); // no click
}

TEST(FontSizeComboBox, EditableBoxKeepsItsTextAndSelectsItBeforeTheClick)
{
    struct Case {
        QString text;
        QString family;
        int index;
    };
    const Case cases[] = {
        {"12", "DejaVu Sans", 4},
        {"12", "Glyphora Raster", 2},
        {"13", "Glyphora Raster", -1},
        {"12", "No Such Family", -1},
    };
    for (const Case& c : cases) {
        TFontSizeComboBox box;
        box.setEditable(true);
        box.setEditText(c.text);
        ClickLog log(box);
        box.SetFontName(c.family);
        EXPECT_EQ(box.ItemIndex(), c.index) << c.text.toStdString() << " " << c.family.toStdString();
        EXPECT_EQ(log.indexes, QList<int>({c.index}));
        if (c.index != -1) {
            EXPECT_EQ(log.texts, QStringList({c.text}));
        }
    }

    // With no family the rebuild stops after clearing: the text stays.
    TFontSizeComboBox box;
    box.setEditable(true);
    box.SetFontName("DejaVu Sans");
    box.setEditText("12");
    box.SetFontName("");
    EXPECT_TRUE(box.Items().isEmpty());
    EXPECT_EQ(box.Text(), "12");
}

TEST(FontSizeComboBox, UserPicksFireOnClickButSelectingFromCodeDoesNot)
{
    TFontSizeComboBox box;
    box.SetFontName("DejaVu Sans");
    ClickLog log(box);
    box.SetItemIndex(box.IndexOf("12"));
    EXPECT_EQ(box.Text(), "12");
    box.SetItemIndex(99);
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_TRUE(log.indexes.isEmpty());

    box.SetItemIndex(box.IndexOf("12"));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(log.texts, QStringList({"14", "16"}));
    EXPECT_EQ(log.indexes, QList<int>({5, 6}));
}

TEST(FontSizeComboBox, AnErrorInOnClickReachesTheCallerOrTheErrorBox)
{
    TFontSizeComboBox box;
    box.OnClick = [](QObject*) { throw platform::Exception("No size"); };
    // From code the error ends the caller's handler; the rebuild is over.
    EXPECT_THROW(box.SetFontName("DejaVu Sans"), platform::Exception);
    EXPECT_EQ(box.Items(), testsupport::standardSizes());
    EXPECT_FALSE(box.signalsBlocked());
    EXPECT_TRUE(box.updatesEnabled());

    // From the user it is shown, and the pick stands.
    testsupport::ErrorBoxRecorder errors;
    box.SetItemIndex(0);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(errors.texts(), QStringList({"No size."}));
    EXPECT_EQ(box.Text(), "9");
}

TEST(FontSizeComboBox, OnClickSurvivesAFailureWhileTheRebuildSelects)
{
    TFontSizeComboBox box;
    auto* entries = new FailingLookup(&box);
    box.setModel(entries);
    ClickLog log(box);
    entries->failing = true;
    EXPECT_THROW(box.SetFontName("DejaVu Sans"), std::runtime_error);
    entries->failing = false;
    box.SetFontName("DejaVu Sans");
    EXPECT_EQ(log.indexes.size(), 1);
}

} // namespace
