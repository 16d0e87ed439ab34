/*
 * Tests the Dock stack preview. It lists a folder's entries as candidates, orders them by a stack
 * arrangement code and keeps at most three, and decides which paths get a generic folder icon.
 * Candidates are either built in memory under a fixed path prefix, with optional added, modified
 * and created dates and a kind, or listed from a temporary directory. The fixture pins an English
 * (US) locale for each test because name order depends on it, and afterwards it restores the
 * default that was in force before.
 */
#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <TestSupport/TemporaryDirectory.h>

#include <BerthixSystem/Dock/BerthixDockStackPreview.h>

namespace {

using Policy = BerthixDockPreviewAccessoryAccessPolicy;

// Builds a date from whole seconds since the Unix epoch. The tests use small values only for their
// relative order.
QZDate at(std::int64_t secondsSince1970)
{
    return QZDate(std::chrono::seconds(secondsSince1970));
}

// Each candidate lives under /stack/ with its name as the last path component and a fixed revision
// string. Dates and kind stay empty unless given.
BerthixDockStackPreviewCandidate candidate(const QString &name, std::optional<QZDate> added = std::nullopt,
                                           std::optional<QZDate> modified = std::nullopt,
                                           std::optional<QZDate> created = std::nullopt, const QString &kind = {})
{
    return BerthixDockStackPreviewCandidate{QStringLiteral("/stack/") + name, name, added, modified, created, kind,
                                            QStringLiteral("0.0:0")};
}

QStringList names(const QList<BerthixDockStackPreviewItem> &items)
{
    QStringList result;
    for (const BerthixDockStackPreviewItem &item : items)
        result.append(item.displayName());
    return result;
}

// The Finder's order depends on the locale: every test pins one.
class StackPreviewTest : public ::testing::Test
{
protected:
    // m_previous is initialised before this body runs, so it holds the default locale from before
    // the test, which the destructor then puts back.
    StackPreviewTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~StackPreviewTest() override { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

struct ArrangementCase
{
    const char *name;
    // The code passed to previewItems. The cases use 1 for name, 2 for date added, 3 for modified,
    // 4 for created and 5 for kind, and they show that 0 and the unknown 7 fall back to name.
    qint64 arrangement;
    QList<BerthixDockStackPreviewCandidate> candidates;
    // The display names expected, in order; there are never more than three.
    QStringList expected;
};

void PrintTo(const ArrangementCase &arrangementCase, std::ostream *stream)
{
    *stream << arrangementCase.name;
}

// NameWithNumbersAndCase: the comparison ignores case and reads digits as numbers, so File1 <
// file2 < file10, and a, b, File1 are the first three. AddedFallsBackToCreatedThenModified:
// 'created' sorts by its creation date 30, not its modification date 99, then 'modified' at 25,
// then 'added' at 20, newest first. KindThenName: PDF document, then Plain text, then PNG image,
// with names breaking ties.
const ArrangementCase arrangementCases[] = {
    {"NameWithNumbersAndCase",
     1,
     {candidate(QStringLiteral("file10")), candidate(QStringLiteral("File1")), candidate(QStringLiteral("file2")),
      candidate(QStringLiteral("b")), candidate(QStringLiteral("a"))},
     {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("File1")}},
    {"UnknownCodesOrderByName",
     7,
     {candidate(QStringLiteral("c"), at(3)), candidate(QStringLiteral("a"), at(1)),
      candidate(QStringLiteral("b"), at(2))},
     {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    {"ZeroOrdersByName",
     0,
     {candidate(QStringLiteral("b"), {}, at(9)), candidate(QStringLiteral("a"), {}, at(1))},
     {QStringLiteral("a"), QStringLiteral("b")}},
    {"AddedFallsBackToCreatedThenModified",
     2,
     {candidate(QStringLiteral("added"), at(20)), candidate(QStringLiteral("created"), {}, at(99), at(30)),
      candidate(QStringLiteral("modified"), {}, at(25)), candidate(QStringLiteral("undated"))},
     {QStringLiteral("created"), QStringLiteral("modified"), QStringLiteral("added")}},
    {"ModifiedNewestFirstUndatedLast",
     3,
     {candidate(QStringLiteral("undated")), candidate(QStringLiteral("old"), {}, at(10)),
      candidate(QStringLiteral("new"), {}, at(30)), candidate(QStringLiteral("same-b"), {}, at(20)),
      candidate(QStringLiteral("same-a"), {}, at(20))},
     {QStringLiteral("new"), QStringLiteral("same-a"), QStringLiteral("same-b")}},
    {"CreatedUndatedComeAfterDated",
     4,
     {candidate(QStringLiteral("a")), candidate(QStringLiteral("z"), {}, {}, at(5))},
     {QStringLiteral("z"), QStringLiteral("a")}},
    {"KindThenName",
     5,
     {candidate(QStringLiteral("b.txt"), {}, {}, {}, QStringLiteral("Plain text")),
      candidate(QStringLiteral("z.png"), {}, {}, {}, QStringLiteral("PNG image")),
      candidate(QStringLiteral("a.txt"), {}, {}, {}, QStringLiteral("Plain text")),
      candidate(QStringLiteral("c.pdf"), {}, {}, {}, QStringLiteral("PDF document"))},
     {QStringLiteral("c.pdf"), QStringLiteral("a.txt"), QStringLiteral("b.txt")}},
};

class StackArrangementTest
    : public StackPreviewTest
    , public ::testing::WithParamInterface<ArrangementCase>
{
};

TEST_P(StackArrangementTest, KeepsTheFirstThreeInTheArrangementsOrder)
{
    // The expected list fixes both the order and the cut at three items.
    EXPECT_EQ(names(BerthixDockStackPreviewResolver::previewItems(GetParam().candidates, GetParam().arrangement)),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Arrangements, StackArrangementTest, ::testing::ValuesIn(arrangementCases),
                         [](const auto &info) { return std::string(info.param.name); });

// When display names are equal the full path decides, so /stack/a/same comes first whatever the
// input order.
TEST_F(StackPreviewTest, SameNamesAreOrderedByPath)
{
    BerthixDockStackPreviewCandidate second = candidate(QStringLiteral("same"));
    second.path = QStringLiteral("/stack/b/same");
    BerthixDockStackPreviewCandidate first = candidate(QStringLiteral("same"));
    first.path = QStringLiteral("/stack/a/same");

    const QList<BerthixDockStackPreviewItem> items = BerthixDockStackPreviewResolver::previewItems({second, first}, 1);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).path(), QStringLiteral("/stack/a/same"));
}

TEST_F(StackPreviewTest, FolderListingLeavesOutHiddenEntriesAndCarriesTheRevision)
{
    BerthixTesting::TemporaryDirectory folder;
    const QDateTime halfPast = QDateTime::fromMSecsSinceEpoch(1'700'000'000'500, Qt::UTC);
    folder.createFile(QStringLiteral("file10.txt"), "0123456789", halfPast);
    folder.createFile(QStringLiteral("file2.txt"), "12", halfPast);
    folder.createFile(QStringLiteral("File1.txt"), "1", QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    folder.createFile(QStringLiteral(".hidden"), "h", halfPast);
    folder.createDirectory(QStringLiteral("folder3"));

    // The listing skips the dot-prefixed file but keeps the subdirectory, giving four candidates.
    // By name, folder3 sorts after the three files and so falls past the cut.
    const QList<BerthixDockStackPreviewCandidate> listed = BerthixDockStackPreviewResolver::candidates(folder.path());
    EXPECT_EQ(listed.size(), 4);
    const QList<BerthixDockStackPreviewItem> items = BerthixDockStackPreviewResolver::previewItems(listed, 1);
    EXPECT_EQ(names(items),
              (QStringList{QStringLiteral("File1.txt"), QStringLiteral("file2.txt"), QStringLiteral("file10.txt")}));
    // The revision is the modification time in seconds with its fraction, a colon, then the size
    // in bytes. File1.txt was stamped at a whole second and holds one byte; file2.txt was stamped
    // half a second later and holds two.
    EXPECT_EQ(items.at(0).sourceRevision(), QStringLiteral("1700000000.0:1"));
    EXPECT_EQ(items.at(1).sourceRevision(), QStringLiteral("1700000000.5:2"));
    EXPECT_EQ(items.at(0).path(), folder.filePath(QStringLiteral("File1.txt")));

    // Arrangement 3 (modification date) also caps the four listed entries at three.
    const QList<BerthixDockStackPreviewItem> byModification = BerthixDockStackPreviewResolver::previewItems(listed, 3);
    EXPECT_EQ(byModification.size(), 3);
}

TEST_F(StackPreviewTest, EmptyOrMissingFolderPreviewsNothing)
{
    BerthixTesting::TemporaryDirectory folder;
    // Both an empty folder and a path that does not exist yield no candidates rather than an
    // error.
    EXPECT_TRUE(BerthixDockStackPreviewResolver::candidates(folder.path()).isEmpty());
    EXPECT_TRUE(BerthixDockStackPreviewResolver::candidates(folder.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST(DockAccessPolicyTest, OnlyTheDownloadsFolderItselfIsDrawnGenerically)
{
    const QString downloads = QStringLiteral("/root/Users/me/Downloads");
    const struct
    {
        QString path;
        Policy expected;
    } cases[] = {
        {downloads, Policy::genericFolderIcon},
        {downloads + QStringLiteral("/"), Policy::genericFolderIcon},
        {QStringLiteral("/root/Users/me/Documents/../Downloads"), Policy::genericFolderIcon},
        {downloads + QStringLiteral("/Projects"), Policy::fileSystem},
        {QStringLiteral("/root/Users/me/Downloads2"), Policy::fileSystem},
        {QStringLiteral("/root/Users/me/Documents"), Policy::fileSystem},
    };
    // The Downloads folder is passed with a trailing slash. Only paths that resolve to that folder
    // itself get the generic icon, with or without a slash or via '..'. A subfolder, or a sibling
    // that merely shares the prefix, goes to the file system.
    for (const auto &policyCase : cases) {
        EXPECT_EQ(
            BerthixDockPreviewAccessoryAccessPolicyResolver::resolve(policyCase.path, downloads + QStringLiteral("/")),
            policyCase.expected)
            << policyCase.path.toStdString();
    }
}

} // namespace
