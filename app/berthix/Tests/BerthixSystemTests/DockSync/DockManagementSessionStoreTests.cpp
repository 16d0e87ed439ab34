/*
 * Tests the file-backed Dock management session store and its in-memory counterpart through their
 * persist, load and clear tasks, each run to completion by runTask. The file tests persist a
 * session with every optional field set or with none and read the binary property list on disk key
 * by key; they also check that a second persist replaces the first, creates missing folders and
 * leaves exactly one ".baseline" copy, and that clearing repeats without error. A parameterised
 * suite writes damaged records and expects each moved aside with its bytes under a ".damaged-"
 * name, one degraded diagnostic, and a working next persist. A last file test shows the baseline
 * copy bringing a session back after its record is damaged.
 */
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/PropertyList.h>
#include <HostPlatform/PropertyListCodec.h>
#include <TestSupport/RunTask.h>
#include <TestSupport/TemporaryDirectory.h>

#include <BerthixSystem/DockSync/BerthixDockManagementSessionStore.h>
#include <BerthixSystem/DockSync/BerthixVolatileDockManagementSessionStore.h>

namespace {

using BerthixTesting::runTask;
using HostPlatform::PropertyList;
using HostPlatform::PropertyListDictionary;
using Phase = BerthixDockManagementPhase;

// A date with a sub-millisecond part, so that the round trip is checked to the microsecond.
QZDate dateAt(std::int64_t microsecondsSince1970)
{
    return QZDate(std::chrono::microseconds(microsecondsSince1970));
}

// Every optional field is set, so the round trip covers each key; the UUID is given in lower case
// while the file is expected to hold it upper case, and the two dates differ, so a store that
// swapped createdAt and updatedAt would fail the comparison.
BerthixDockManagementSession fullSession()
{
    return BerthixDockManagementSession(QByteArrayLiteral("<plist>baseline</plist>"),
                                        QUuid(QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427")), Phase::applying,
                                        QByteArrayLiteral("last-state"), QStringLiteral("558f86d3b09590ed"),
                                        QByteArrayLiteral("pending-state"), QStringLiteral("e71fa2190541574b"),
                                        dateAt(1'765'540'000'123'457), dateAt(1'765'540'321'654'321));
}

// All four optional fields are empty and the UUID is fresh on each call, so equality rests on the
// required fields alone.
BerthixDockManagementSession requiredOnlySession()
{
    return BerthixDockManagementSession(QByteArrayLiteral("baseline"), QUuid::createUuid(), Phase::prepared,
                                        std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                        dateAt(1'700'000'000'000'001), dateAt(1'700'000'000'000'001));
}

// The "bplist00" check means the store must write binary property lists, not XML; the dereference
// requires the top level to decode as a dictionary.
PropertyListDictionary fileDictionary(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("bplist00"));
    return *HostPlatform::PropertyListCodec::decode(bytes).asDictionary();
}

class DockManagementSessionStoreTest : public ::testing::Test
{
protected:
    QString recordPath() const { return m_directory.filePath(BerthixDockManagementSessionStore::fileName()); }
    // Hidden files are listed too, so dot-named leftovers or copies beside the record are counted.
    QStringList filesBeside() const { return QDir(m_directory.path()).entryList(QDir::Files | QDir::Hidden); }

    BerthixTesting::TemporaryDirectory m_directory;
};

// Beyond equality after loading, the raw keys show the encoding: the UUID as upper-case text, the
// phase as its name, the pending state as data, and updatedAt keeping its 654321 microseconds.
TEST_F(DockManagementSessionStoreTest, PersistsAndLoadsEveryFieldToTheMicrosecond)
{
    BerthixDockManagementSessionStore store(recordPath());
    const BerthixDockManagementSession session = fullSession();
    runTask(store.persistDockManagementSession(session));

    EXPECT_EQ(runTask(store.loadDockManagementSession()), session);
    const PropertyListDictionary onDisk = fileDictionary(recordPath());
    EXPECT_EQ(onDisk.value(QStringLiteral("id"))->asText(), QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427"));
    EXPECT_EQ(onDisk.value(QStringLiteral("phase"))->asText(), QStringLiteral("applying"));
    EXPECT_EQ(onDisk.value(QStringLiteral("pendingManagedState"))->asData(), QByteArrayLiteral("pending-state"));
    EXPECT_EQ(onDisk.value(QStringLiteral("updatedAt"))->asDate(), dateAt(1'765'540'321'654'321));
}

// An empty optional must be left out, not written as an empty value, so exactly the five required
// keys appear and loading gives back empty optionals.
TEST_F(DockManagementSessionStoreTest, AbsentOptionalFieldsAreMissingKeys)
{
    BerthixDockManagementSessionStore store(recordPath());
    const BerthixDockManagementSession session = requiredOnlySession();
    runTask(store.persistDockManagementSession(session));

    const QStringList keys = fileDictionary(recordPath()).keys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              (QSet<QString>{QStringLiteral("id"), QStringLiteral("phase"), QStringLiteral("launchBaseline"),
                             QStringLiteral("createdAt"), QStringLiteral("updatedAt")}));
    const std::optional<BerthixDockManagementSession> loaded = runTask(store.loadDockManagementSession());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, session);
    EXPECT_FALSE(loaded->lastManagedState || loaded->lastWrittenFingerprint || loaded->pendingManagedState
                 || loaded->pendingFingerprint);
}

// The folder ends up with the record and one ".baseline" copy, sorted by name, so atomic-write
// temporaries must not remain and the second persist must not add another copy.
TEST_F(DockManagementSessionStoreTest, SecondPersistReplacesTheFirstAndMissingParentsAreCreated)
{
    const QString nested = m_directory.filePath(QStringLiteral("a/b/") + BerthixDockManagementSessionStore::fileName());
    BerthixDockManagementSessionStore store(nested);
    runTask(store.persistDockManagementSession(requiredOnlySession()));
    runTask(store.persistDockManagementSession(fullSession()));

    EXPECT_EQ(runTask(store.loadDockManagementSession()), fullSession());
    EXPECT_EQ(QDir(m_directory.filePath(QStringLiteral("a/b"))).entryList(QDir::Files | QDir::Hidden),
              (QStringList{BerthixDockManagementSessionStore::fileName(),
                           BerthixDockManagementSessionStore::fileName() + QStringLiteral(".baseline")}));
}

// Loading a missing record yields no session, and clearing must not throw whether the record is
// missing or already cleared.
TEST_F(DockManagementSessionStoreTest, MissingFileIsNoSessionAndClearingIsIdempotent)
{
    BerthixDockManagementSessionStore store(recordPath());
    EXPECT_EQ(runTask(store.loadDockManagementSession()), std::nullopt);
    runTask(store.clearDockManagementSession());

    runTask(store.persistDockManagementSession(fullSession()));
    runTask(store.clearDockManagementSession());
    runTask(store.clearDockManagementSession());
    EXPECT_FALSE(QFile::exists(recordPath()));
    EXPECT_EQ(runTask(store.loadDockManagementSession()), std::nullopt);
}

// A file that is not a session would otherwise block every later begin, sync and restore until removed by hand:
// it is moved aside with its bytes, reported, and read as no session; the next persist starts afresh.
struct DamagedFile
{
    const char *name;
    // A function rather than bytes, so each case is built only when its test runs, since most
    // cases persist a session through the store in a temporary folder.
    std::function<QByteArray()> bytes;
};

// Lets gtest print a failing parameter by its name rather than its member values.
void PrintTo(const DamagedFile &damaged, std::ostream *stream)
{
    *stream << damaged.name;
}

// Persists fullSession in a throwaway folder, decodes that file, applies the change and re-encodes
// it as binary, so each damaged record differs from a valid one in one key.
QByteArray sessionWith(const std::function<void(PropertyListDictionary &)> &change)
{
    BerthixTesting::TemporaryDirectory directory;
    const QString path = directory.filePath(QStringLiteral("session.plist"));
    BerthixDockManagementSessionStore store(path);
    runTask(store.persistDockManagementSession(fullSession()));
    PropertyListDictionary dictionary = fileDictionary(path);
    change(dictionary);
    return HostPlatform::PropertyListCodec::encode(PropertyList(dictionary), HostPlatform::PropertyListFormat::Binary);
}

// Truncated has only the magic header and two more bytes; each other case changes one key of an
// otherwise valid record.
const DamagedFile damagedFiles[] = {
    {"Truncated", [] { return QByteArrayLiteral("bplist00\x01\x02"); }},
    {"UnknownPhase",
     [] {
         return sessionWith([](PropertyListDictionary &d) {
             d.set(QStringLiteral("phase"), PropertyList::text(QStringLiteral("paused")));
         });
     }},
    {"MissingBaseline",
     [] { return sessionWith([](PropertyListDictionary &d) { d.remove(QStringLiteral("launchBaseline")); }); }},
    {"WrongType",
     [] {
         return sessionWith([](PropertyListDictionary &d) {
             // An integer where the fingerprint is stored as text.
             d.set(QStringLiteral("lastWrittenFingerprint"), PropertyList::integer(7));
         });
     }},
    // Every restore would throw on it.
    {"BaselineIsNotADictionary",
     [] {
         return sessionWith([](PropertyListDictionary &d) {
             // Still data, but its bytes decode to an empty array rather than a dictionary.
             d.set(QStringLiteral("launchBaseline"),
                   PropertyList::data(HostPlatform::PropertyListCodec::encode(PropertyList(PropertyList::Array{}),
                                                                              HostPlatform::PropertyListFormat::Xml)));
         });
     }},
};

class DamagedSessionFileTest
    : public DockManagementSessionStoreTest
    , public ::testing::WithParamInterface<DamagedFile>
{
};

TEST_P(DamagedSessionFileTest, IsSetAsideWithItsBytesAndReadsAsNoSession)
{
    const QByteArray bytes = GetParam().bytes();
    // The bytes are placed before the store is built, so its first load meets them.
    HostPlatform::writeFileAtomically(recordPath(), bytes);
    // The scoped sink records diagnostics raised during the load so they can be counted below.
    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    QZScopedDiagnosticSink scopedSink(sink);
    BerthixDockManagementSessionStore store(recordPath());

    EXPECT_EQ(runTask(store.loadDockManagementSession()), std::nullopt);

    const QStringList files = filesBeside();
    // Exactly one file: the record is gone, and since the bytes were written directly this folder
    // has no baseline copy, so the set-aside file is all that remains.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(BerthixDockManagementSessionStore::fileName() + QStringLiteral(".damaged-")));
    QFile aside(m_directory.filePath(files.first()));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), bytes);
    const QList<QZDiagnosticEvent> events =
        sink->events(QStringLiteral("berthix.dock"), QStringLiteral("session.damaged_set_aside"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().level, QZDiagnosticLevel::degraded);

    // The next persist starts afresh and round trips, so the set-aside file does not get in its
    // way.
    runTask(store.persistDockManagementSession(fullSession()));
    EXPECT_EQ(runTask(store.loadDockManagementSession()), fullSession());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSessionFileTest, ::testing::ValuesIn(damagedFiles),
                         [](const auto &info) { return std::string(info.param.name); });

// Once a session was stored, its baseline's second copy outlives whatever happens to the session file.
TEST_F(DockManagementSessionStoreTest, ADamagedFileIsReadAsTheSessionItsBaselineCopyStandsFor)
{
    BerthixDockManagementSessionStore store(recordPath());
    const BerthixDockManagementSession stored = fullSession();
    runTask(store.persistDockManagementSession(stored));
    // Changing the baseline on the second persist means a recovered session with the first
    // baseline proves the copy came from the first persist.
    BerthixDockManagementSession later = stored;
    later.launchBaseline = QByteArrayLiteral("not the baseline any more");
    runTask(store.persistDockManagementSession(later)); // the copy is written once per session
    // The record becomes the Truncated bytes, unreadable as a session.
    HostPlatform::writeFileAtomically(recordPath(), QByteArrayLiteral("bplist00\x01\x02"));

    const std::optional<BerthixDockManagementSession> recovered = runTask(store.loadDockManagementSession());

    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->id, stored.id);
    EXPECT_EQ(recovered->launchBaseline, stored.launchBaseline);
    // The rebuilt session carries the id, first baseline and an applying phase, with no managed
    // states.
    EXPECT_EQ(recovered->phase, Phase::applying);
    EXPECT_EQ(recovered->lastManagedState, std::nullopt);
    EXPECT_EQ(recovered->pendingManagedState, std::nullopt);
    EXPECT_EQ(runTask(store.loadDockManagementSession()), recovered) << "stored again as the session";
    // The damaged record is still set aside once, even though a session was recovered.
    EXPECT_EQ(filesBeside().filter(QStringLiteral(".damaged-")).size(), 1);

    runTask(store.clearDockManagementSession());
    // After clearing, only set-aside files remain: the record and its baseline copy are removed
    // while the damaged file is kept.
    EXPECT_EQ(filesBeside().filter(QStringLiteral(".damaged-")), filesBeside());
    EXPECT_EQ(runTask(store.loadDockManagementSession()), std::nullopt);
}

// Loading does not consume the held session: two loads give the same one until clear empties it.
TEST(VolatileDockManagementSessionStoreTest, HoldsOneSessionInMemory)
{
    BerthixVolatileDockManagementSessionStore store;
    EXPECT_EQ(runTask(store.loadDockManagementSession()), std::nullopt);
    runTask(store.persistDockManagementSession(fullSession()));
    EXPECT_EQ(runTask(store.loadDockManagementSession()), fullSession());
    EXPECT_EQ(runTask(store.loadDockManagementSession()), fullSession());
    runTask(store.clearDockManagementSession());
    EXPECT_EQ(runTask(store.loadDockManagementSession()), std::nullopt);
}

} // namespace
