#include <skinui/SkinListing.h>

#include "TestSupport.h"

#include <platform/core/Application.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using skinui::ListDir;
using testsupport::MessageBoxRecorder;
using testsupport::putFile;

namespace {

const QString kWarning = QStringLiteral("Error occurred by trying to change directory");

// Collects the names, and runs a hook on each.
class Names : public skinui::TStrings {
public:
    void Add(const QString& name) override
    {
        names.append(name);
        if (onAdd)
            onAdd(name);
    }
    QStringList names;
    std::function<void(const QString&)> onAdd;
};

// A program folder with a Skins folder; the test's current folder is put
// back afterwards.
class SkinListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_saved = QDir::currentPath();
        ASSERT_TRUE(QDir().mkpath(skins()));
    }
    void TearDown() override { QDir::setCurrent(m_saved); }

    QString program() const { return m_dir.path() + u'/'; }
    QString skins(const QString& rel = QString()) const { return program() + "Skins/" + rel; }
    void folder(const QString& rel) { ASSERT_TRUE(QDir().mkpath(skins(rel))) << rel.toStdString(); }

    QStringList list(const QString& mask = QStringLiteral("*.*"))
    {
        Names names;
        EXPECT_TRUE(ListDir(skins(), names, mask).isEmpty());
        return names.names;
    }

    QTemporaryDir m_dir;
    QString m_saved;
};

// Every name of `expected` occurs as often in `names`, nothing else does, and
// each folder's descendants follow it directly (depth first), in any order.
void ExpectTree(const QStringList& names, const QList<std::pair<QString, QStringList>>& expected)
{
    QStringList flat;
    for (const auto& [name, inside] : expected)
        flat << name << inside;
    QStringList sortedNames = names, sortedFlat = flat;
    sortedNames.sort();
    sortedFlat.sort();
    EXPECT_EQ(sortedNames, sortedFlat);
    for (const auto& [name, inside] : expected) {
        const qsizetype at = names.indexOf(name);
        ASSERT_GE(at, 0) << name.toStdString();
        QStringList following = names.mid(at + 1, inside.size()), sortedInside = inside;
        following.sort();
        sortedInside.sort();
        EXPECT_EQ(following, sortedInside) << name.toStdString();
    }
}

} // namespace

TEST_F(SkinListingTest, ListsPlainFoldersAtEveryDepthAndNothingElse)
{
    folder("Red");
    folder("Blue/Green");
    folder("Blue/Red");                  // the same name twice, at two depths
    folder(QString::fromUtf8("Кожа"));   // Cyrillic
    folder(QString::fromUtf8("皮肤"));   // CJK
    folder(".Hidden/Inside");
    folder("ReadOnly/Inside");
    ASSERT_EQ(chmod(QFile::encodeName(skins("ReadOnly")).constData(), 0555), 0);
    putFile(skins("stray.bmp"), "BM");
    putFile(skins("Red/mask_MainForm.bmp"), "BM");
    // A link loop and a link to a real skin are never entered nor listed.
    ASSERT_EQ(symlink(".", QFile::encodeName(skins("Loop")).constData()), 0);
    ASSERT_EQ(symlink("Red", QFile::encodeName(skins("Alias")).constData()), 0);
    MessageBoxRecorder boxes;

    const QStringList names = list();

    ExpectTree(names, {{"Red", {}},
                       {"Blue", {"Green", "Red"}},
                       {QString::fromUtf8("Кожа"), {}},
                       {QString::fromUtf8("皮肤"), {}}});
    EXPECT_TRUE(boxes.texts().isEmpty());
    // The first level comes in the file system's own order.
    QStringList firstLevel;
    for (const QString& name : QDir(skins()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (names.contains(name))
            firstLevel << name;
    QStringList listedFirstLevel = names;
    listedFirstLevel.remove(listedFirstLevel.indexOf("Blue") + 1, 2); // Blue's two inside
    EXPECT_EQ(listedFirstLevel, firstLevel);
    chmod(QFile::encodeName(skins("ReadOnly")).constData(), 0755);
}

TEST_F(SkinListingTest, OtherMasksListMatchingFilesAndWalkMatchingFolders)
{
    folder("deep.bmp/inner.bmp");
    folder("other");
    putFile(skins("a.BMP"), "BM");
    putFile(skins("b.wav"), "RIFF");
    putFile(skins("deep.bmp/c.bmp"), "BM");
    putFile(skins("other/d.bmp"), "BM");

    ExpectTree(list("*.bmp"), {{"a.BMP", {}}, {"deep.bmp", {}}, {"c.bmp", {}}, {"inner.bmp", {}}});
}

TEST_F(SkinListingTest, TheCurrentFolderEndsAtTheProgramFolder)
{
    folder("Blue/Green");
    list();
    EXPECT_EQ(QDir::currentPath() + u'/', program());
}

// The walk shows no box: it returns its warnings, and ShowWarnings shows
// them in warning boxes in the same order.
TEST_F(SkinListingTest, AMissingFolderWarnsOnceListsNothingAndStaysPut)
{
    ASSERT_TRUE(QDir(skins()).removeRecursively());
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    const QString before = QDir::currentPath();
    MessageBoxRecorder boxes;

    Names names;
    names.names = QStringList{"kept"};
    const QStringList warnings = ListDir(skins(), names, "*.*");

    EXPECT_EQ(names.names, QStringList{"kept"});
    EXPECT_EQ(warnings, QStringList{kWarning});
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(QDir::currentPath(), before);
    skinui::ShowWarnings(warnings + QStringList{"second"});
    EXPECT_EQ(boxes.texts(), QStringList({kWarning, "second"}));
    EXPECT_EQ(boxes.captions(), QStringList({"Warning", "Warning"}));
}

TEST_F(SkinListingTest, ASubFolderThatCannotBeEnteredWarnsAndTheWalkGoesOn)
{
    // The folder disappears between being found and being entered.
    folder("Gone/Inside");
    folder("Blue/Green");
    folder("Red");
    Names names;
    names.onAdd = [this](const QString& name) {
        if (name == u"Gone")
            QDir(skins("Gone")).removeRecursively();
    };

    const QStringList warnings = ListDir(skins(), names, "*.*");

    ExpectTree(names.names, {{"Gone", {}}, {"Blue", {"Green"}}, {"Red", {}}});
    EXPECT_EQ(warnings, QStringList{kWarning});
    EXPECT_EQ(QDir::currentPath() + u'/', program());
}

// No event runs inside the walk: a handler run there (a window shown again,
// a click) would find the current folder inside a skin folder.
TEST_F(SkinListingTest, NoEventIsProcessedDuringTheWalk)
{
    for (const char* name : {"A", "B/C", "B/D", "E"})
        folder(name);
    // Each name posts an event; none is handled before the walk ends.
    struct Counter : QObject {
        int handled = 0;
        bool event(QEvent* e) override
        {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            ++handled;
            return true;
        }
    } counter;
    int posted = 0;
    Names names;
    names.onAdd = [&](const QString&) {
        EXPECT_EQ(counter.handled, 0);
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
        ++posted;
    };

    EXPECT_TRUE(ListDir(skins(), names, "*.*").isEmpty());

    EXPECT_EQ(names.names.size(), 5);
    EXPECT_EQ(counter.handled, 0);
    QCoreApplication::sendPostedEvents(&counter);
    EXPECT_EQ(counter.handled, posted);
}

// The two homes: a program folder of the test's own and $XDG_DATA_HOME.
class TwoSkinHomesTest : public SkinListingTest {
protected:
    void SetUp() override
    {
        SkinListingTest::SetUp();
        m_savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (program() + "data").toUtf8());
        platform::Application::SetExeNameForTest(program() + "glyphora");
    }
    void TearDown() override
    {
        platform::Application::SetExeNameForTest(QString());
        qputenv("XDG_DATA_HOME", m_savedData);
        SkinListingTest::TearDown();
    }
    QString user(const QString& rel = QString()) const { return program() + "data/Glyphora/Skins/" + rel; }
    void userFolder(const QString& rel) { ASSERT_TRUE(QDir().mkpath(user(rel))) << rel.toStdString(); }
    QStringList both(QStringList* warnings = nullptr)
    {
        Names names;
        const QStringList said = skinui::ListSkins(names);
        if (warnings)
            *warnings = said;
        else
            EXPECT_TRUE(said.isEmpty()) << said.join(u'|').toStdString();
        return names.names;
    }
    QByteArray m_savedData;
};

TEST_F(TwoSkinHomesTest, UserSkinsComeFirstAndTakeTheNameOfABundledOne)
{
    folder("Roviz");
    folder("Vellum");
    userFolder("Vellum");
    userFolder("Mine");
    const QStringList names = both();
    ASSERT_EQ(names.size(), 3);
    QStringList first = names.mid(0, 2);
    first.sort();
    EXPECT_EQ(first, (QStringList{"Mine", "Vellum"}));
    EXPECT_EQ(names.at(2), "Roviz");
    EXPECT_EQ(skinui::UserSkinsFolder(), user());
    EXPECT_EQ(skinui::BundledSkinsFolder(), skins());
    EXPECT_EQ(skinui::SkinFolderOf("Vellum"), user("Vellum"));
    EXPECT_EQ(skinui::SkinFolderOf("Mine"), user("Mine"));
    EXPECT_EQ(skinui::SkinFolderOf("Roviz"), skins("Roviz"));
    // A name that is no plain folder name never leaves the bundled folder's form.
    EXPECT_EQ(skinui::SkinFolderOf(".."), skins(".."));
}

TEST_F(TwoSkinHomesTest, AMissingUserFolderIsNoWarningAndAUserLinkIsNeitherListedNorUsed)
{
    folder("Roviz");
    EXPECT_EQ(both(), QStringList{"Roviz"});
    userFolder("");
    ASSERT_EQ(::symlink(skins("Roviz").toUtf8().constData(), user("Roviz").toUtf8().constData()), 0);
    EXPECT_EQ(both(), QStringList{"Roviz"});
    EXPECT_EQ(skinui::SkinFolderOf("Roviz"), skins("Roviz"));
}

TEST_F(TwoSkinHomesTest, AMissingBundledFolderStillWarnsOnceAndUserSkinsStillList)
{
    ASSERT_TRUE(QDir(skins()).removeRecursively());
    userFolder("Mine");
    QStringList warnings;
    EXPECT_EQ(both(&warnings), QStringList{"Mine"});
    EXPECT_EQ(warnings, QStringList{kWarning});
}
