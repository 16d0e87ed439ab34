/*
 * Tests a store that keeps a per-session journal of icon changes as a binary property list. The
 * fixture gives every test a store bound to a path inside its temporary directory, plus helpers
 * that read, decode and rewrite that file directly. The tests drive bind, prepare, markApplied,
 * remove and clear, then check two things: what the store answers, and what the file on disk
 * holds. Parameterised cases damage a decoded journal and expect the store to refuse it, set it
 * aside and leave the path free for a new session.
 */
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionError.h>
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <functional>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <HostPlatform/PropertyListCodec.h>
#include <TestSupport/TemporaryDirectory.h>

#include <gtest/gtest.h>

using HostPlatform::PropertyList;
using Route = BerthixManagedIconMutationRoute;

namespace {

// The two session IDs differ only in their last group, so binding one after the other shows a
// conflict.
const QUuid sessionA = QUuid::fromString(QStringLiteral("6f1c2a4e-0b7d-4c55-9a3e-2d8e4f10a001"));
const QUuid sessionB = QUuid::fromString(QStringLiteral("6f1c2a4e-0b7d-4c55-9a3e-2d8e4f10b002"));

// Builds the application from its bundle ID and name alone: the path is derived from the name, and
// every other field is empty or zero.
BerthixDockApp app(const QString &bundleID, const QString &name)
{
    return BerthixDockApp(bundleID, QStringLiteral("/Applications/%1.app").arg(name), name, std::nullopt, std::nullopt,
                          0, std::nullopt);
}

// The explicit length 13 covers the whole literal, one escaped byte plus twelve characters, so the
// byte array keeps all of it.
const BerthixIconPhysicalSnapshot customOriginal{true, QByteArray("\x89PNG-original", 13),
                                                 QStringLiteral("fp-original"), std::nullopt, std::nullopt};
const BerthixIconPhysicalSnapshot plainOriginal{false, std::nullopt, std::nullopt, std::nullopt, std::nullopt};

// Dereferences without checks, so root must hold a records dictionary with this bundle ID; the
// returned reference lets callers edit root in place.
PropertyList::Dictionary &notesRecord(PropertyList::Dictionary &root)
{
    return *root.value(QStringLiteral("records"))
                ->asDictionary()
                ->value(QStringLiteral("com.example.notes"))
                ->asDictionary();
}

class IconManagementJournalTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    // The store at the bottom of the fixture is built from this path; temp is a base-class member,
    // so it already exists when the store is built.
    QString journalPath() const { return temp.filePath(QStringLiteral("config/icon-management-session.plist")); }

    QByteArray fileBytes() const
    {
        QFile file(journalPath());
        // An absent or unreadable journal yields empty bytes, which tests compare against
        // directly.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    PropertyList::Dictionary root() const
    {
        // Assumes the file decodes to a dictionary; callers use it only after the store has
        // written one.
        const PropertyList decoded = HostPlatform::PropertyListCodec::decode(fileBytes());
        return *decoded.asDictionary();
    }

    PropertyList::Dictionary recordDictionary(const QString &bundleID) const
    {
        return *root().value(QStringLiteral("records"))->asDictionary()->value(bundleID)->asDictionary();
    }

    void writeRoot(const PropertyList::Dictionary &dictionary) const
    {
        QFile file(journalPath());
        // A failed open returns from this helper only, and the test then goes on without the
        // rewrite.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(HostPlatform::PropertyListCodec::encode(dictionary, HostPlatform::PropertyListFormat::Binary));
    }

    // Set-aside copies keep the journal's name with a suffix, so the wildcard counts only those.
    QStringList setAsideFiles() const
    {
        return QDir(temp.filePath(QStringLiteral("config")))
            .entryList({QStringLiteral("icon-management-session.plist.undecodable-*")}, QDir::Files);
    }

    // Each test gets a fresh, unbound store on a journal that does not exist yet.
    BerthixIconManagementSessionStore store{journalPath()};
};

// Prepared zeta, alpha, mid; expected back as alpha, mid, zeta, so records are ordered by bundle
// ID, not by call order.
TEST_F(IconManagementJournalTest, RoundTripsDirectAndAliasRecordsInBundleOrderAndAnIndependentReaderAgrees)
{
    store.bind(sessionA);
    store.prepare(app(QStringLiteral("com.example.zeta"), QStringLiteral("Zeta")), customOriginal);
    store.prepare(app(QStringLiteral("com.example.alpha"), QStringLiteral("Alpha")), plainOriginal);
    store.prepare(app(QStringLiteral("com.example.mid"), QStringLiteral("Mid")), plainOriginal);
    store.markApplied(QStringLiteral("com.example.zeta"), Route::direct, QStringLiteral("fp-new"), std::nullopt);
    store.markApplied(QStringLiteral("com.example.alpha"), Route::alias, std::nullopt,
                      QStringLiteral("/alias/Alpha.app"));

    const QList<BerthixManagedIconRecord> expected{
        {QStringLiteral("com.example.alpha"), QStringLiteral("/Applications/Alpha.app"), QStringLiteral("Alpha"),
         plainOriginal, Route::alias, std::nullopt, QStringLiteral("/alias/Alpha.app")},
        {QStringLiteral("com.example.mid"), QStringLiteral("/Applications/Mid.app"), QStringLiteral("Mid"),
         plainOriginal, std::nullopt, std::nullopt, std::nullopt},
        {QStringLiteral("com.example.zeta"), QStringLiteral("/Applications/Zeta.app"), QStringLiteral("Zeta"),
         customOriginal, Route::direct, QStringLiteral("fp-new"), std::nullopt},
    };
    EXPECT_EQ(store.records(), expected);
    // A second store reads the file alone: nothing lived only in memory.
    EXPECT_EQ(BerthixIconManagementSessionStore(journalPath()).records(), expected);

    // Checks the binary header first, so the XML checks below read what the store actually wrote.
    ASSERT_TRUE(fileBytes().startsWith("bplist00"));
    const QString xmlPath = temp.filePath(QStringLiteral("journal.xml"));
    QProcess plistutil;
    // Needs plistutil on the path; the converted XML is an outside reader's view of the same
    // bytes.
    plistutil.start(QStringLiteral("plistutil"), {QStringLiteral("-i"), journalPath(), QStringLiteral("-o"), xmlPath});
    ASSERT_TRUE(plistutil.waitForFinished());
    ASSERT_EQ(plistutil.exitCode(), 0) << plistutil.readAllStandardError().toStdString();
    QFile xmlFile(xmlPath);
    ASSERT_TRUE(xmlFile.open(QIODevice::ReadOnly));
    // Removing all whitespace puts each key right beside its value, so plain substring checks
    // work.
    const QString xml = QString::fromUtf8(xmlFile.readAll()).remove(QRegularExpression(QStringLiteral("\\s")));

    // The session is stored without braces and in upper case.
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<key>sessionID</key><string>6F1C2A4E-0B7D-4C55-9A3E-2D8E4F10A001</string>")));
    // Both timestamps must be real plist dates in UTC, ending in Z.
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral("<key>createdAt</key><date>20\\d\\d-[^<]+Z</date>"))));
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral("<key>updatedAt</key><date>20\\d\\d-[^<]+Z</date>"))));
    EXPECT_TRUE(xml.contains(QStringLiteral("<key>route</key><string>direct</string>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<key>route</key><string>alias</string>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<key>hadCustomIcon</key><true/>")));
    // The original icon bytes appear as base64 data right after their key.
    EXPECT_TRUE(xml.contains(QStringLiteral("<key>iconData</key><data>")
                             + QString::fromLatin1(customOriginal.iconData->toBase64())));
    // The record without a route holds only what it has.
    EXPECT_EQ(recordDictionary(QStringLiteral("com.example.mid")).keys(),
              (QStringList{QStringLiteral("bundleID"), QStringLiteral("appPath"), QStringLiteral("appName"),
                           QStringLiteral("original")}));
}

// The store may keep what it last wrote, but the file stays the journal: whatever else changed it is what the
// store answers and what its next change builds on.
TEST_F(IconManagementJournalTest, AnswersFromTheFileWhenItChangedBehindTheStore)
{
    // Two stores share one file; each write must build on what the other last wrote.
    const QString notes = QStringLiteral("com.example.notes");
    store.bind(sessionA);
    store.prepare(app(QStringLiteral("com.example.zeta"), QStringLiteral("Zeta")), plainOriginal);
    BerthixIconManagementSessionStore other(journalPath());
    other.prepare(app(notes, QStringLiteral("Notes")), customOriginal);
    store.prepare(app(QStringLiteral("com.example.alpha"), QStringLiteral("Alpha")), plainOriginal);
    EXPECT_EQ(BerthixIconManagementSessionStore(journalPath()).records().size(), 3)
        << "nothing the other wrote is lost";

    // Rewritten in place, same size, same records but one changed field.
    PropertyList::Dictionary edited = root();
    notesRecord(edited).set(QStringLiteral("appName"), PropertyList::text(QStringLiteral("Notez")));
    writeRoot(edited);
    // Sorted by bundle ID, alpha, notes, zeta puts notes at index 1.
    EXPECT_EQ(store.records().value(1).appName, QStringLiteral("Notez"));

    // A writer that reports success but leaves the file as it was: the store does not answer what it meant to write.
    BerthixIconManagementSessionStore silent(journalPath(), BerthixSystem::FileManager::standard(),
                                             [](const QString &, const QByteArray &) {});
    EXPECT_EQ(silent.records().size(), 3);
    silent.remove(notes);
    // Still three after remove: the store re-reads the file rather than trusting its own intended
    // write.
    EXPECT_EQ(silent.records().size(), 3);

    QFile::remove(journalPath());
    // With the file deleted the store has nothing to answer, whatever it wrote before.
    EXPECT_TRUE(store.records().isEmpty());
}

TEST_F(IconManagementJournalTest, BindsOnlyTheSessionOfTheJournalOnDiskAndLeavesAConflictingFileAlone)
{
    store.bind(sessionA);
    // Binding alone leaves no trace on disk; the file first appears with prepare.
    EXPECT_FALSE(QFile::exists(journalPath())) << "binding writes nothing";
    EXPECT_TRUE(store.records().isEmpty());

    store.prepare(app(QStringLiteral("com.example.notes"), QStringLiteral("Notes")), customOriginal);
    const QByteArray before = fileBytes();
    // Rebinding the session already in the journal is accepted.
    EXPECT_NO_THROW(store.bind(sessionA));
    try {
        store.bind(sessionB);
        FAIL() << "another session was bound over the journal";
    } catch (const BerthixIconManagementSessionError &error) {
        EXPECT_EQ(error.errorCase(), BerthixIconManagementSessionError::Case::conflictingSession);
    }
    // A refused bind leaves the journal byte-for-byte untouched and the bound session unchanged.
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(store.activeSessionID(), sessionA);
}

TEST_F(IconManagementJournalTest, AWriteWhileUnboundTakesARandomSessionAndAClearedJournalRestartsUnderTheBoundOne)
{
    // A remove with no session bound and nothing to remove still writes a journal, with empty
    // records, under a session of its own.
    store.remove(QStringLiteral("com.example.none"));
    EXPECT_TRUE(root().value(QStringLiteral("records"))->asDictionary()->isEmpty());
    // That self-chosen session is not sessionA, so binding sessionA conflicts.
    EXPECT_THROW(store.bind(sessionA), BerthixIconManagementSessionError);

    store.clear();
    EXPECT_FALSE(QFile::exists(journalPath()));
    // Clearing twice is allowed; the second clear finds no file.
    EXPECT_NO_THROW(store.clear()) << "clearing an absent journal";
    store.bind(sessionA);
    store.markApplied(QStringLiteral("com.example.none"), Route::direct, QStringLiteral("fp"), std::nullopt);
    // The write after clear uses the bound session, stored in upper case without braces.
    EXPECT_EQ(root().value(QStringLiteral("sessionID"))->asText(), sessionA.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(store.records().isEmpty()) << "marking an application without a record adds none";
}

// Tests that a repeated prepare keeps the first original it saw.
TEST_F(IconManagementJournalTest, KeepsTheFirstOriginalAndReplacesRouteFingerprintAndAliasTogether)
{
    const BerthixDockApp notes = app(QStringLiteral("com.example.notes"), QStringLiteral("Notes"));
    store.bind(sessionA);
    store.prepare(notes, customOriginal);
    const QZDate firstUpdate = *root().value(QStringLiteral("updatedAt"))->asDate();
    store.prepare(notes, plainOriginal);
    EXPECT_EQ(store.records().value(0).original, customOriginal);
    // updatedAt never moves back, and it may stay equal within the clock's resolution.
    EXPECT_GE(*root().value(QStringLiteral("updatedAt"))->asDate(), firstUpdate);

    store.markApplied(notes.bundleID(), Route::alias, std::nullopt, QStringLiteral("/alias/Notes.app"));
    store.markApplied(notes.bundleID(), Route::direct, QStringLiteral("fp-now"), std::nullopt);
    const PropertyList::Dictionary record = recordDictionary(notes.bundleID());
    // Route, fingerprint and alias path are replaced as one set: direct drops the earlier
    // aliasPath.
    EXPECT_FALSE(record.contains(QStringLiteral("aliasPath")));
    EXPECT_EQ(record.value(QStringLiteral("lastAppliedFingerprint"))->asText(), QStringLiteral("fp-now"));
    store.markApplied(notes.bundleID(), Route::alias, std::nullopt, QStringLiteral("/alias/Notes.app"));
    // Going back to alias removes the fingerprint that direct had stored.
    EXPECT_FALSE(recordDictionary(notes.bundleID()).contains(QStringLiteral("lastAppliedFingerprint")));

    store.remove(notes.bundleID());
    EXPECT_TRUE(store.records().isEmpty());
}

// Names each damage; the name becomes both the printed parameter and the test name suffix.
struct UnreadableCase
{
    const char *name;
    std::function<void(PropertyList::Dictionary &root)> damage;
};

// gtest finds this overload by argument lookup and prints the case name instead of raw bytes.
void PrintTo(const UnreadableCase &unreadable, std::ostream *out)
{
    *out << unreadable.name;
}

class UnreadableJournalTest
    : public IconManagementJournalTest
    , public ::testing::WithParamInterface<UnreadableCase>
{
};

// Tests that each damaged journal is reported on read and moved out of the way.
TEST_P(UnreadableJournalTest, IsReportedAndSetAsideWithItsBytesSoTheNextSessionCanBind)
{
    store.bind(sessionA);
    store.prepare(app(QStringLiteral("com.example.notes"), QStringLiteral("Notes")), customOriginal);
    store.markApplied(QStringLiteral("com.example.notes"), Route::direct, QStringLiteral("fp"), std::nullopt);
    PropertyList::Dictionary damaged = root();
    // Each case damages the journal the store itself wrote, so only that one change makes it
    // unreadable.
    GetParam().damage(damaged);
    writeRoot(damaged);
    const QByteArray bytes = fileBytes();

    try {
        store.records();
        FAIL() << "a damaged journal was read";
    } catch (const BerthixIconManagementJournalError &error) {
        EXPECT_EQ(error.kind(), BerthixIconManagementJournalError::Kind::undecodableJournal);
        QFile aside(error.path());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), bytes) << "the bytes are kept for a look";
    }
    EXPECT_EQ(setAsideFiles().size(), 1);
    EXPECT_FALSE(QFile::exists(journalPath()));
    // With the journal gone, a different session can bind without conflict.
    EXPECT_NO_THROW(store.bind(sessionB));
}

// Cases: route values are case-sensitive and must be one of those written above, appName is
// required, an original needs its flag, dates must be plist dates, the session must parse as a
// UUID, and records must be present.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableJournalTest,
    ::testing::Values(
        UnreadableCase{"RouteInAnotherLetterCase",
                       [](PropertyList::Dictionary &root) {
                           notesRecord(root).set(QStringLiteral("route"), PropertyList::text(QStringLiteral("Direct")));
                       }},
        UnreadableCase{"UnknownRoute",
                       [](PropertyList::Dictionary &root) {
                           notesRecord(root).set(QStringLiteral("route"), PropertyList::text(QStringLiteral("bundle")));
                       }},
        UnreadableCase{"MissingAppName",
                       [](PropertyList::Dictionary &root) { notesRecord(root).remove(QStringLiteral("appName")); }},
        UnreadableCase{"SnapshotWithoutItsFlag",
                       [](PropertyList::Dictionary &root) {
                           notesRecord(root).set(QStringLiteral("original"), PropertyList::Dictionary());
                       }},
        UnreadableCase{"DateAsText",
                       [](PropertyList::Dictionary &root) {
                           root.set(QStringLiteral("createdAt"), PropertyList::text(QStringLiteral("yesterday")));
                       }},
        UnreadableCase{"SessionThatIsNoUUID",
                       [](PropertyList::Dictionary &root) {
                           root.set(QStringLiteral("sessionID"), PropertyList::text(QStringLiteral("{session}")));
                       }},
        UnreadableCase{"MissingRecords",
                       [](PropertyList::Dictionary &root) { root.remove(QStringLiteral("records")); }}),
    [](const ::testing::TestParamInfo<UnreadableCase> &info) { return std::string(info.param.name); });

// Tests that reading tolerates a lower-case session and unknown keys.
TEST_F(IconManagementJournalTest, ReadsALowerCaseSessionAndIgnoresKeysItDoesNotKnow)
{
    store.bind(sessionA);
    store.prepare(app(QStringLiteral("com.example.notes"), QStringLiteral("Notes")), plainOriginal);
    PropertyList::Dictionary edited = root();
    // A lower-case session still parses as sessionA, so the bind below sees no conflict.
    edited.set(QStringLiteral("sessionID"), PropertyList::text(sessionA.toString(QUuid::WithoutBraces).toLower()));
    edited.set(QStringLiteral("writtenBy"), PropertyList::text(QStringLiteral("a later version")));
    // Unknown keys are ignored both at the top level and inside a record.
    notesRecord(edited).set(QStringLiteral("extra"), PropertyList::integer(7));
    writeRoot(edited);

    EXPECT_EQ(store.records().size(), 1);
    EXPECT_NO_THROW(store.bind(sessionA));
}

// Tests that a file that is not a property list at all is set aside and reported.
TEST_F(IconManagementJournalTest, AGarbageFileIsSetAsideAndReported)
{
    // Events go to a recording sink for the lifetime of the scoped install, so the test can count
    // them.
    const auto events = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink installed(events);
    temp.createFile(QStringLiteral("config/icon-management-session.plist"), "not a property list");

    // Even bind reads the journal, so garbage fails here before any write.
    EXPECT_THROW(store.bind(sessionA), BerthixIconManagementJournalError);
    EXPECT_EQ(setAsideFiles().size(), 1);
    // Exactly one damaged_set_aside event is recorded in the berthix.icon category.
    EXPECT_EQ(events->events(QStringLiteral("berthix.icon"), QStringLiteral("journal.damaged_set_aside")).size(), 1);
    // After the set-aside no journal exists, so the same bind now succeeds.
    EXPECT_NO_THROW(store.bind(sessionA));
}

// Tests that an original of 65 × 1024 × 1024 = 68,157,440 bytes is written and read back
// unchanged.
TEST_F(IconManagementJournalTest, KeepsOriginalsPastTheSizeAllowedForOutsideFiles)
{
    // A style batch over a few dozen applications with large icons.
    const BerthixIconPhysicalSnapshot large{true, QByteArray(65 * 1024 * 1024, 'x'), QStringLiteral("fp-large"),
                                            std::nullopt, std::nullopt};
    store.bind(sessionA);
    store.prepare(app(QStringLiteral("com.example.large"), QStringLiteral("Large")), large);

    EXPECT_EQ(store.records().value(0).original, large);
}

} // namespace
