/*
 * Tests the single-slot journal that records a batch icon change. begin() writes a record to a
 * binary property list at a given path and refuses while a journal stands there. load() reads the
 * journal back, or gives none. clear() removes it so that the next batch can begin. The tests
 * check the keys on disk, the defaults for fields left out, and that an undecodable journal is
 * moved aside into the same folder with its bytes kept, after which a new batch can begin.
 */
#include <BerthixSystem/Icons/BerthixIconBatchTransactionStore.h>

#include <QDir>
#include <QFile>

#include <HostPlatform/PropertyListCodec.h>
#include <TestSupport/TemporaryDirectory.h>

#include <gtest/gtest.h>

using HostPlatform::PropertyList;
using Kind = BerthixIconBatchTransactionKind;

namespace {

class IconBatchTransactionStoreTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    // The journal sits in a config folder that does not exist until begin creates it.
    QString journalPath() const
    {
        return temp.filePath(QStringLiteral("config/") + BerthixIconBatchTransactionStore::fileName());
    }

    // The previous config gets one entry in each of its fields and revision 7, so a round trip has
    // to carry nested values and not just defaults.
    static BerthixIconBatchTransactionRecord record(Kind kind, std::optional<QString> targetStyle,
                                                    QStringList bundleIDs)
    {
        BerthixGlobalIconConfig previous;
        previous.customIcons.insert(QStringLiteral("com.example.a"), QStringLiteral("/icons/a.png"));
        previous.activeStyle = QStringLiteral("palette_matcha");
        previous.styleExcludedBundleIDs.insert(QStringLiteral("com.example.b"));
        previous.aliasAppMappings.insert(QStringLiteral("com.apple.Safari"), QStringLiteral("/alias_apps/Safari.app"));
        previous.revision = 7;
        BerthixIconBatchTransactionRecord record;
        record.kind = kind;
        record.previousConfig = previous;
        record.targetStyle = std::move(targetStyle);
        record.bundleIDs = std::move(bundleIDs);
        return record;
    }

    // Writes a journal in the store's own binary format, so that load can be fed hand-built
    // dictionaries.
    void writeJournal(const PropertyList::Dictionary &dictionary) const
    {
        QDir().mkpath(QFileInfo(journalPath()).absolutePath());
        temp.createFile(QStringLiteral("config/") + BerthixIconBatchTransactionStore::fileName(),
                        HostPlatform::PropertyListCodec::encode(dictionary, HostPlatform::PropertyListFormat::Binary));
    }

    // Only the keys a record needs, plus futureKey, an extra key that decoding must tolerate.
    // previousConfig holds only a revision, so every other config field takes its default.
    static PropertyList::Dictionary minimalJournal(const QString &kind)
    {
        PropertyList::Dictionary previous;
        previous.set(QStringLiteral("revision"), PropertyList::integer(4));
        PropertyList::Dictionary journal;
        journal.set(QStringLiteral("id"), PropertyList::text(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")));
        journal.set(QStringLiteral("kind"), PropertyList::text(kind));
        journal.set(QStringLiteral("previousConfig"), previous);
        journal.set(QStringLiteral("bundleIDs"), PropertyList::Array{});
        journal.set(QStringLiteral("startedAt"), PropertyList::date(BaseTime::fromSecondsSinceReferenceDate(1000)));
        journal.set(QStringLiteral("futureKey"), PropertyList::integer(1));
        return journal;
    }
};

TEST_F(IconBatchTransactionStoreTest, BeginningTwiceIsRefusedAndTheFirstRecordStaysIntact)
{
    BerthixIconBatchTransactionStore store(journalPath());
    const BerthixIconBatchTransactionRecord first =
        record(Kind::applyStyle, QStringLiteral("palette_sakura"), {QStringLiteral("com.example.a")});
    store.begin(first);
    try {
        // A second begin while the first record stands throws TransactionAlreadyActive.
        store.begin(record(Kind::restoreAll, std::nullopt, {}));
        FAIL() << "a second batch began";
    } catch (const BerthixIconBatchTransactionStoreError &error) {
        EXPECT_TRUE(error.is<BerthixIconBatchTransactionStoreError::TransactionAlreadyActive>());
    }
    // The refused begin left the first record exactly as written.
    EXPECT_EQ(store.load(), first);

    store.clear();
    EXPECT_EQ(store.load(), std::nullopt);
    // Once cleared, a new batch of any kind can begin.
    store.begin(record(Kind::undoRestoreAll, std::nullopt, {}));
    EXPECT_TRUE(store.load());
}

TEST_F(IconBatchTransactionStoreTest, NoJournalLoadsAsNoneAndClearsAsNothing)
{
    BerthixIconBatchTransactionStore store(journalPath());
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_NO_THROW(store.clear());
    // Neither load nor clear creates the config folder.
    EXPECT_FALSE(QDir(temp.filePath(QStringLiteral("config"))).exists()) << "creating the store touches nothing";
}

TEST_F(IconBatchTransactionStoreTest, RecordsRoundTripThroughABinaryPropertyListKeyedByFieldName)
{
    for (const BerthixIconBatchTransactionRecord &written :
         {record(Kind::applyStyle, QStringLiteral("line_mono"), {QStringLiteral("b"), QStringLiteral("a")}),
          record(Kind::restoreAll, std::nullopt, {})}) {
        BerthixIconBatchTransactionStore store(journalPath());
        store.begin(written);

        QFile file(journalPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // "bplist00" is the header of a binary property list.
        EXPECT_TRUE(bytes.startsWith("bplist00"));
        const PropertyList decoded = HostPlatform::PropertyListCodec::decode(bytes);
        const PropertyList::Dictionary &top = *decoded.asDictionary();
        // The id is stored as uppercase text without braces.
        EXPECT_EQ(top.value(QStringLiteral("id"))->asText(), written.id.toString(QUuid::WithoutBraces).toUpper());
        // A target style that is nullopt is left out of the file, not written as an empty value.
        EXPECT_EQ(top.contains(QStringLiteral("targetStyle")), written.targetStyle.has_value());
        EXPECT_EQ(top.value(QStringLiteral("bundleIDs"))->type(), HostPlatform::PropertyListType::Array);
        EXPECT_EQ(top.value(QStringLiteral("startedAt"))->type(), HostPlatform::PropertyListType::Date);
        const PropertyList::Dictionary &previous = *top.value(QStringLiteral("previousConfig"))->asDictionary();
        EXPECT_EQ(previous.value(QStringLiteral("revision"))->asInteger(), 7);
        // Config fields use snake_case keys such as custom_icons, unlike the record's own keys.
        EXPECT_EQ(previous.value(QStringLiteral("custom_icons"))->type(), HostPlatform::PropertyListType::Dictionary);

        EXPECT_EQ(store.load(), written);
        // Cleared so that the next iteration's begin is not refused.
        store.clear();
    }
}

TEST_F(IconBatchTransactionStoreTest, AMinimalRecordDecodesWithEmptyDefaults)
{
    writeJournal(minimalJournal(QStringLiteral("restoreAll")));

    const std::optional<BerthixIconBatchTransactionRecord> loaded =
        BerthixIconBatchTransactionStore(journalPath()).load();

    ASSERT_TRUE(loaded);
    // The stored id was uppercase, and QUuid compares by value, so the lowercase form here is the
    // same id.
    EXPECT_EQ(loaded->id, QUuid(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")));
    EXPECT_EQ(loaded->kind, Kind::restoreAll);
    EXPECT_EQ(loaded->targetStyle, std::nullopt);
    EXPECT_TRUE(loaded->bundleIDs.isEmpty());
    BerthixGlobalIconConfig expected;
    expected.revision = 4;
    EXPECT_EQ(loaded->previousConfig, expected);
}

TEST_F(IconBatchTransactionStoreTest, AnUndecodableJournalIsMovedAsideWithItsBytesAndNoLongerBlocksABatch)
{
    // The four damaged journals are an unknown kind, a missing startedAt, bundleIDs as text
    // instead of an array, and bytes that are not a whole property list.
    PropertyList::Dictionary unknownKind = minimalJournal(QStringLiteral("paintEverything"));
    PropertyList::Dictionary missingStart = minimalJournal(QStringLiteral("applyStyle"));
    missingStart.remove(QStringLiteral("startedAt"));
    PropertyList::Dictionary wrongType = minimalJournal(QStringLiteral("applyStyle"));
    wrongType.set(QStringLiteral("bundleIDs"), PropertyList::text(QStringLiteral("com.example.a")));
    const QList<QByteArray> damaged = {
        HostPlatform::PropertyListCodec::encode(unknownKind, HostPlatform::PropertyListFormat::Binary),
        HostPlatform::PropertyListCodec::encode(missingStart, HostPlatform::PropertyListFormat::Binary),
        HostPlatform::PropertyListCodec::encode(wrongType, HostPlatform::PropertyListFormat::Binary),
        QByteArray("bplist00 truncated"),
    };
    for (const QByteArray &bytes : damaged) {
        // Each damaged journal is written at the same path, which the previous iteration left free
        // by moving its journal aside and clearing.
        const QString journal =
            temp.createFile(QStringLiteral("config/") + BerthixIconBatchTransactionStore::fileName(), bytes);
        BerthixIconBatchTransactionStore store(journal);

        QString movedTo;
        try {
            store.load();
            FAIL() << "a damaged journal loaded";
        } catch (const BerthixIconBatchTransactionStoreError &error) {
            // The error carries a variant; only the UndecodableJournal case gives the path the
            // journal was moved to.
            const auto *undecodable =
                std::get_if<BerthixIconBatchTransactionStoreError::UndecodableJournal>(&error.errorCase());
            ASSERT_NE(undecodable, nullptr) << error.what();
            movedTo = undecodable->movedTo;
        }
        QFile moved(movedTo);
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
        EXPECT_EQ(moved.readAll(), bytes);
        // The moved copy stays in the journal's own folder.
        EXPECT_EQ(QFileInfo(movedTo).absolutePath(), QFileInfo(journal).absolutePath());

        // The damaged journal no longer blocks, so a batch can begin right away.
        EXPECT_NO_THROW(store.begin(record(Kind::restoreAll, std::nullopt, {})));
        store.clear();
    }
}

TEST_F(IconBatchTransactionStoreTest, BeginCreatesTheMissingFolderAndRefusesWhenADirectoryStandsAtThePath)
{
    const QString deep = temp.filePath(QStringLiteral("a/b/c/") + BerthixIconBatchTransactionStore::fileName());
    // Three missing folders are created on the way to the file.
    BerthixIconBatchTransactionStore(deep).begin(record(Kind::applyStyle, std::nullopt, {}));
    EXPECT_TRUE(QFileInfo(deep).isFile());

    const QString occupied = temp.createDirectory(QStringLiteral("occupied"));
    try {
        BerthixIconBatchTransactionStore(occupied).begin(record(Kind::applyStyle, std::nullopt, {}));
        FAIL() << "began over a directory";
    } catch (const BerthixIconBatchTransactionStoreError &error) {
        // A directory standing at the journal path is reported as an active transaction, the same
        // error as a second begin.
        EXPECT_TRUE(error.is<BerthixIconBatchTransactionStoreError::TransactionAlreadyActive>());
    }
}

} // namespace
