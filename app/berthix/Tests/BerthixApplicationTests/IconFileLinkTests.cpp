/*
 * Checks that icon changes never write through links leading out of an application bundle. Two
 * cases are covered: a bundle's icon file that links to a user document, and a bundle path that is
 * itself a link to a user folder. Tests run on the started application fixture over a Dock of Mail
 * and Notes and apply icons by the single custom-icon road or by a style batch. They then call
 * prepareForTermination, which must put back what was there. A folder's state is compared as a map
 * of every entry's path to its bytes or link target. One fixture swaps Mail's bundle for a folder
 * link just before the write, and another edits the saved session journal by hand.
 */
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixSystem/Icons/BerthixIconApplicator.h>
#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <TestSupport/RunTask.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>

#include <atomic>
#include <functional>
#include <ostream>

#include "AppCoordinatorFixture.h"
#include "ForwardingIconApplicator.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;
using HostPlatform::PropertyList;
namespace CustomIcons = HostPlatform::CustomIcons;

namespace {

// The two ways an icon reaches Mail: applyCustomIcon on the icon coordinator, or the style
// coordinator applying sakura.
enum class Road {
    customIcon,
    styleBatch,
};

// name doubles as the test instance name through the generator passed to INSTANTIATE_TEST_SUITE_P.
// absolute chooses whether the link names the document by full path or relative to the icon file's
// folder.
struct LinkCase
{
    const char *name;
    bool absolute;
    Road road;
};

// Lets gtest print a case by its name rather than its raw bytes.
void PrintTo(const LinkCase &linkCase, std::ostream *stream)
{
    *stream << linkCase.name;
}

// Each road paired with each kind of link, four cases in all.
const LinkCase linkCases[] = {
    {"absoluteLinkGivenACustomIcon", true, Road::customIcon},
    {"relativeLinkGivenACustomIcon", false, Road::customIcon},
    {"absoluteLinkStyledInABatch", true, Road::styleBatch},
    {"relativeLinkStyledInABatch", false, Road::styleBatch},
};

// A started application over the user's Dock of Mail and Notes, where Mail came from an archive whose bundle holds its
// icon file as a link to a document of the user's.
class IconFileLinkTest
    : public OwnProfileOverMailAndNotesTest
    , public ::testing::WithParamInterface<LinkCase>
{
protected:
    QString mailPath() const { return mail.asDockApp()->path(); }

    // Reads a file's bytes, following links; it returns "<missing>" when the file cannot be
    // opened, so a vanished file fails the comparison readably.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_P(IconFileLinkTest, TheDocumentIsNeverWrittenAndTheQuitPutsTheLinkBack)
{
    const LinkCase &linkCase = GetParam();
    const QString documents = host.homeDirectory() + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir().mkpath(documents));
    const QString thesis = documents + QStringLiteral("/thesis.txt");
    {
        QFile file(thesis);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("my thesis") == 9);
    }
    // Both forms must resolve to the thesis, as the assertion after the link reads through it.
    const QString link =
        linkCase.absolute ? thesis
                          : QStringLiteral("../../Users/") + host.userName() + QStringLiteral("/Documents/thesis.txt");
    // The link stands where the bundle's icon file goes, so any write that followed it would land
    // on the thesis.
    ASSERT_TRUE(QFile::link(link, CustomIcons::iconFilePath(mailPath())));
    ASSERT_EQ(contents(CustomIcons::iconFilePath(mailPath())), QByteArray("my thesis"));

    switch (linkCase.road) {
    case Road::customIcon:
        ASSERT_EQ(runTask(coordinator->iconCoordinator()->applyCustomIcon(
                      iconFile(QStringLiteral("green.png"), Qt::green), *mail.asDockApp(), true, {})),
                  BerthixIconApplyResult::direct());
        break;
    case Road::styleBatch:
        ASSERT_EQ(runTask(coordinator->styleCoordinator()->apply(BerthixIconStyleID::sakura, {*mail.asDockApp()}))
                      .changedCount,
                  1);
        break;
    }
    // The thesis is unchanged, and the link was replaced by a real icon file with the flag set.
    EXPECT_EQ(contents(thesis), QByteArray("my thesis"));
    EXPECT_TRUE(CustomIcons::hasCustomIcon(mailPath()));
    EXPECT_EQ(CustomIcons::iconFileLink(mailPath()), std::nullopt) << "the link itself gave way to the icon";

    // Termination must bring back the same link text and remove the flag, still without writing to
    // the thesis.
    EXPECT_TRUE(runTask(coordinator->prepareForTermination()));

    EXPECT_EQ(contents(thesis), QByteArray("my thesis"));
    EXPECT_EQ(CustomIcons::iconFileLink(mailPath()), link);
    EXPECT_FALSE(CustomIcons::hasCustomIcon(mailPath()));
}

INSTANTIATE_TEST_SUITE_P(Links, IconFileLinkTest, ::testing::ValuesIn(linkCases),
                         [](const ::testing::TestParamInfo<LinkCase> &info) { return std::string(info.param.name); });

// Twenty-eight bytes of text, not a picture, placed as both folders' icon files without the flag.
const QByteArray usersOwnIconFile("my own icon file, no picture", 28);

// Every entry below the folder with its bytes, a link by what it says: a folder left alone reads the same after.
QMap<QString, QByteArray> entriesBelow(const QString &folder)
{
    // Keys are paths relative to the folder; mid(folder.size()) keeps the leading separator.
    QMap<QString, QByteArray> files;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        QFile file(entry.filePath());
        // Links are recorded by their target rather than followed, so a retargeted link shows up.
        // Anything that cannot be opened, folders included, reads as "<folder>".
        files.insert(entry.filePath().mid(folder.size()), entry.isSymLink()
                                                              ? "link to " + QFile::encodeName(entry.symLinkTarget())
                                                          : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                           : QByteArray("<folder>"));
    }
    return files;
}

QByteArray solidPicture(const QColor &colour)
{
    // A 32 by 32 ARGB picture of one colour, encoded to PNG bytes in memory.
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// The live icon applicator, except that the user swaps one application's bundle for something else once its icon is
// about to go on: after every check the change makes before it, and before the write.
class SwappingIconApplicator final : public ForwardingIconApplicator
{
public:
    // Forwards every call to the live applicator, except that applyPrepared first runs the swap
    // once for the given bundle ID.
    SwappingIconApplicator(std::shared_ptr<BerthixIconPhysicalApplying> live, QString bundleID,
                           std::function<void()> swap)
        : ForwardingIconApplicator(std::move(live))
        , m_bundleID(std::move(bundleID))
        , m_swap(std::move(swap))
    {
    }

    bool applyPrepared(const BerthixPreparedIcon &icon, const BerthixDockApp &app) override
    {
        // exchange(true) returns the previous value, so only the first applyPrepared for this
        // bundle swaps, even when calls overlap; later calls just forward.
        if (app.bundleID() == m_bundleID && !m_swapped.exchange(true))
            m_swap();
        return ForwardingIconApplicator::applyPrepared(icon, app);
    }

private:
    const QString m_bundleID;
    const std::function<void()> m_swap;
    std::atomic<bool> m_swapped = false;
};

// A started application over the user's Dock of Mail and Notes, and a folder of the user's that holds an icon file of
// their own without the custom-icon flag, as a folder on a Mac may.
class FolderOfTheUsersTest : public OwnProfileOverMailAndNotesTest
{
protected:
    void SetUp() override
    {
        // The adapter hook is set before the base SetUp runs; the swap callback relinks Mail only
        // when the test has set swapsWhileTheChangeRuns.
        adaptAdapters = [this](BerthixAppAdapters &adapters) {
            adapters.iconApplicator =
                std::make_shared<SwappingIconApplicator>(adapters.iconApplicator, mail.asDockApp()->bundleID(), [this] {
                    if (swapsWhileTheChangeRuns)
                        linkMailToWork();
                });
        };
        OwnProfileOverMailAndNotesTest::SetUp();
        // Work holds Drafts/plan.txt, so the tree has a file two levels down that a stray write
        // could reach.
        ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/Drafts")));
        // Both folders get the user's icon file without the flag, and before is taken after these
        // writes, so it includes them.
        HostPlatform::writeFileAtomically(CustomIcons::iconFilePath(documents), usersOwnIconFile);
        HostPlatform::writeFileAtomically(CustomIcons::iconFilePath(work), usersOwnIconFile);
        HostPlatform::writeFileAtomically(work + QStringLiteral("/Drafts/plan.txt"), "the plan");
        before = entriesBelow(documents);
    }

    // Mail's bundle path made a link to the folder, as by a user who moved the bundle away and linked a folder there.
    void linkMailToWork() const
    {
        const QString path = mail.asDockApp()->path();
        // The bundle is removed first because QFile::link returns false when an entry already
        // exists at the link's name.
        EXPECT_TRUE(QDir(path).removeRecursively());
        EXPECT_TRUE(QFile::link(work, path));
    }

    void expectTheFolderUntouched() const
    {
        // The whole Documents tree, Work included, must read as it did after SetUp.
        EXPECT_EQ(entriesBelow(documents), before);
        EXPECT_FALSE(CustomIcons::hasCustomIcon(work));
        EXPECT_FALSE(CustomIcons::hasCustomIcon(documents));
        // Besides leaving the files alone, the refusal must appear as a custom_icon.refused event
        // under berthix.icon.
        EXPECT_TRUE(eventNames(QStringLiteral("berthix.icon")).contains(QStringLiteral("custom_icon.refused")))
            << "the refusal is in the log";
    }

    const QString documents = host.homeDirectory() + QStringLiteral("/Documents");
    const QString work = documents + QStringLiteral("/Work");
    QMap<QString, QByteArray> before;
    // Read by the swap callback; while it is false, the applicator only forwards.
    bool swapsWhileTheChangeRuns = false;
};

enum class Linked {
    beforeTheChange,
    whileTheChangeRuns,
};

struct BundleLinkCase
{
    const char *name;
    Road road;
    Linked linked;
};

void PrintTo(const BundleLinkCase &linkCase, std::ostream *stream)
{
    *stream << linkCase.name;
}

// Both roads, with Mail linked either before the change or during it, just before the write.
const BundleLinkCase bundleLinkCases[] = {
    {"customIconOnALinkedFolder", Road::customIcon, Linked::beforeTheChange},
    {"styleBatchOverALinkedFolder", Road::styleBatch, Linked::beforeTheChange},
    {"customIconOnABundleLinkedWhileItGoesOn", Road::customIcon, Linked::whileTheChangeRuns},
    {"styleBatchOverABundleLinkedWhileItRuns", Road::styleBatch, Linked::whileTheChangeRuns},
};

class BundlePathLinkTest
    : public FolderOfTheUsersTest
    , public ::testing::WithParamInterface<BundleLinkCase>
{
};

TEST_P(BundlePathLinkTest, AFolderThatIsNoBundleIsRefusedAndNeverWrittenUpToTheQuit)
{
    const BundleLinkCase &c = GetParam();
    // Linking now means the change meets a folder from its first check; otherwise the swap waits
    // for applyPrepared.
    if (c.linked == Linked::beforeTheChange)
        linkMailToWork();
    // Set only for the during-the-change cases, so the swap fires once and only there.
    swapsWhileTheChangeRuns = c.linked == Linked::whileTheChangeRuns;

    switch (c.road) {
    case Road::customIcon:
        // The custom-icon road fails with the reset_app_missing status naming Mail.
        EXPECT_EQ(runTask(coordinator->iconCoordinator()->applyCustomIcon(
                      iconFile(QStringLiteral("green.png"), Qt::green), *mail.asDockApp(), true, {})),
                  BerthixIconApplyResult::failed(BerthixStatus::localized(
                      QStringLiteral("style_batch.reset_app_missing"), {mail.asDockApp()->name()})));
        break;
    case Road::styleBatch: {
        // Notes first: the batch that fails at Mail takes Notes' new icon back.
        const BerthixStyleBatchResult result = runTask(coordinator->styleCoordinator()->apply(
            BerthixIconStyleID::sakura, {*notes.asDockApp(), *mail.asDockApp()}));
        // Nothing counts as changed, and the batch reports that it rolled back.
        EXPECT_EQ(result.changedCount, 0);
        EXPECT_TRUE(result.rolledBack);
        break;
    }
    }
    // The tree is also checked before termination, so a write that the restore later undid would
    // still be caught.
    EXPECT_EQ(entriesBelow(documents), before);

    EXPECT_TRUE(runTask(coordinator->prepareForTermination()));

    expectTheFolderUntouched();
    // After termination, Notes carries no custom icon.
    EXPECT_FALSE(CustomIcons::hasCustomIcon(notes.asDockApp()->path())) << "Notes wears its own icon";
}

INSTANTIATE_TEST_SUITE_P(BundleLinks, BundlePathLinkTest, ::testing::ValuesIn(bundleLinkCases),
                         [](const ::testing::TestParamInfo<BundleLinkCase> &info) {
                             return std::string(info.param.name);
                         });

// The journal is a file of the user's: whoever edits it may name any folder. A restore puts back bundles only.
class HandEditedJournalTest : public FolderOfTheUsersTest
{
protected:
    QString journal() const { return runtime->configDirectory() + QStringLiteral("/icon-management-session.plist"); }

    // A record of the journal's own shape for a folder that is no bundle.
    static PropertyList record(const QString &bundleID, const QString &path,
                               const BerthixIconPhysicalSnapshot &original, const std::optional<QString> &lastApplied)
    {
        // Keys follow the journal's record shape. Route and lastAppliedFingerprint are set only
        // when lastApplied is given.
        PropertyList::Dictionary dictionary;
        dictionary.set(QStringLiteral("bundleID"), PropertyList::text(bundleID));
        dictionary.set(QStringLiteral("appPath"), PropertyList::text(path));
        dictionary.set(QStringLiteral("appName"), PropertyList::text(QStringLiteral("Documents")));
        dictionary.set(QStringLiteral("original"), original.toPropertyList());
        if (lastApplied) {
            dictionary.set(QStringLiteral("route"), PropertyList::text(QStringLiteral("direct")));
            dictionary.set(QStringLiteral("lastAppliedFingerprint"), PropertyList::text(*lastApplied));
        }
        return dictionary;
    }
};

TEST_F(HandEditedJournalTest, ARecordNamingAFolderThatIsNoBundleIsSkippedAndTheRestRestored)
{
    // A real style change to Notes makes the coordinator write the journal, which gives a file of
    // the right shape to edit.
    ASSERT_EQ(
        runTask(coordinator->styleCoordinator()->apply(BerthixIconStyleID::sakura, {*notes.asDockApp()})).changedCount,
        1);
    // The journal is read from disk, edited in memory and written back atomically as a binary
    // property list.
    PropertyList root = HostPlatform::PropertyListCodec::decode([&] {
        QFile file(journal());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }());
    // Records are keyed by bundle ID, which is how the two set calls below add theirs.
    PropertyList::Dictionary *records = root.asDictionary()->value(QStringLiteral("records"))->asDictionary();
    ASSERT_NE(records, nullptr);
    // A record of a change never recorded, whose original would be written back as the folder's custom icon, and one
    // of a recorded change whose last icon the folder shows now, whose original without a custom icon would take the
    // icon file away.
    const BerthixIconPhysicalSnapshot customOriginal{true, solidPicture(Qt::red), QStringLiteral("1"), std::nullopt,
                                                     std::nullopt};
    // Used only to let the live applicator fingerprint what Documents shows now, so that record's
    // last applied fingerprint matches the folder.
    const BerthixDockApp documentsApp(QStringLiteral("com.example.documents"), documents, QStringLiteral("Documents"),
                                      std::nullopt, std::nullopt, 0, std::nullopt);
    // Work's record has a custom original and no last fingerprint; Documents' record has an empty
    // original and the folder's current fingerprint.
    records->set(QStringLiteral("com.example.work"),
                 record(QStringLiteral("com.example.work"), work, customOriginal, std::nullopt));
    records->set(QStringLiteral("com.example.documents"),
                 record(QStringLiteral("com.example.documents"), documents, BerthixIconPhysicalSnapshot{},
                        BerthixIconApplicator().currentIconFingerprint(documentsApp)));
    HostPlatform::writeFileAtomically(
        journal(), HostPlatform::PropertyListCodec::encode(root, HostPlatform::PropertyListFormat::Binary));

    // Termination still succeeds with both folder records in the journal, and Notes is restored
    // alongside them.
    EXPECT_TRUE(runTask(coordinator->prepareForTermination()));

    expectTheFolderUntouched();
    EXPECT_FALSE(CustomIcons::hasCustomIcon(notes.asDockApp()->path())) << "Notes wears its own icon again";
}

} // namespace
