/*
 * Tests how PreferenceDomain reads and changes one domain's property list under HostPaths. The
 * cases cover a missing file, damaged, oversized and non-dictionary files, binary output that
 * keeps key order, update as a step that writes nothing if the change throws, and concurrent
 * writers. They also cover setting unusable files aside where the domain allows it, handing
 * set-aside paths out once per domain, domain names that would leave the folder, and write
 * failures reported through PreferenceDomainUserDefaults. The fixture's dock domain uses the
 * default UnusableFile setting, which these tests show refuses bad files.
 */
#include <HostPlatform/PreferenceDomain.h>
#include <HostPlatform/PreferenceDomainUserDefaults.h>
#include <HostPlatform/PropertyListCodec.h>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <TestSupport/HostileFiles.h>
#include <TestSupport/TemporaryDirectory.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using HostPlatform::PreferenceDomain;
using HostPlatform::PreferenceDomainError;
using HostPlatform::PropertyList;
using HostPlatform::PropertyListDictionary;

class PreferenceDomainTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    HostPaths paths{temp.path(), QStringLiteral("ada")};
    // Built with no UnusableFile argument. The tests below show that this setting raises an error
    // on a bad file and leaves it in place.
    PreferenceDomain dock{paths, QStringLiteral("com.apple.dock")};

    // Returns empty when the file cannot be opened, so a missing file and an empty one look the
    // same here.
    QByteArray fileBytes() const
    {
        QFile file(dock.filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFileBytes(const QByteArray &bytes) const
    {
        // This relative path is the same file as dock.filePath() under paths.
        temp.createFile(QStringLiteral("Users/ada/Library/Preferences/com.apple.dock.plist"), bytes);
    }
};

TEST_F(PreferenceDomainTest, MissingDomainReadsEmptyAndAnUnchangedUpdateCreatesNothing)
{
    EXPECT_TRUE(dock.read().isEmpty());
    // An update that changes nothing must not create a file for a missing domain.
    dock.update([](PropertyListDictionary &) {});
    EXPECT_FALSE(QFile::exists(dock.filePath()));
}

TEST_F(PreferenceDomainTest, ChangesAreWrittenAsABinaryListKeepingOtherKeysAndTheirOrder)
{
    dock.setValue(QStringLiteral("tilesize"), PropertyList::real(48));
    // The key is set here and set again at 637. It keeps its first position, after tilesize.
    dock.setValue(QStringLiteral("persistent-apps"), PropertyList::Array{});
    dock.setValue(QStringLiteral("static-only"), PropertyList::boolean(true));
    dock.setValue(QStringLiteral("persistent-apps"), PropertyList::Array{PropertyList::text(QStringLiteral("tile"))});
    // static-only is added and then removed, and removing a key that was never there is not an
    // error. Neither leaves a trace in the key list.
    dock.removeValue(QStringLiteral("static-only"));
    dock.removeValue(QStringLiteral("never-there"));

    EXPECT_TRUE(fileBytes().startsWith("bplist00"));
    const PropertyListDictionary contents = dock.read();
    EXPECT_EQ(contents.keys(), (QStringList{QStringLiteral("tilesize"), QStringLiteral("persistent-apps")}));
    EXPECT_EQ(*contents.value(QStringLiteral("persistent-apps")),
              PropertyList(PropertyList::Array{PropertyList::text(QStringLiteral("tile"))}));
}

TEST_F(PreferenceDomainTest, DamagedFileIsReportedAndNeverOverwritten)
{
    // The first entry is a cut-off binary list. The second is a valid binary list whose top object
    // is an array rather than a dictionary.
    const QByteArray damaged[] = {
        QByteArray("bplist00\x00\x01garbage", 17),
        HostPlatform::PropertyListCodec::encode(PropertyList::Array{}, HostPlatform::PropertyListFormat::Binary),
    };
    for (const QByteArray &bytes : damaged) {
        writeFileBytes(bytes);
        // changeRan shows whether the change was ever called. On a damaged file it must not be.
        bool changeRan = false;
        try {
            dock.update([&changeRan](PropertyListDictionary &contents) {
                changeRan = true;
                contents.set(QStringLiteral("k"), PropertyList::integer(1));
            });
            ADD_FAILURE() << "a damaged domain was updated";
        } catch (const PreferenceDomainError &error) {
            EXPECT_EQ(error.kind(), PreferenceDomainError::Kind::Damaged);
        }
        EXPECT_FALSE(changeRan);
        EXPECT_THROW(dock.setValue(QStringLiteral("k"), PropertyList::integer(1)), PreferenceDomainError);
        EXPECT_THROW(dock.read(), PreferenceDomainError);
        // After refused reads and writes, the file is byte for byte what was planted.
        EXPECT_EQ(fileBytes(), bytes);
    }
}

TEST_F(PreferenceDomainTest, ReplaceWritesTheWholeDomainAndAFailedChangeWritesNothing)
{
    writeFileBytes("not a property list");
    PropertyListDictionary imported;
    imported.set(QStringLiteral("autohide"), PropertyList::boolean(true));
    // replace overwrites the file without reading it, so the unreadable contents are no obstacle.
    dock.replace(imported);
    EXPECT_EQ(dock.read(), imported);

    // The change alters the dictionary and then throws. The exception reaches the caller, and
    // nothing of the half-made change is written.
    EXPECT_THROW(dock.update([](PropertyListDictionary &contents) {
        contents.set(QStringLiteral("autohide"), PropertyList::boolean(false));
        throw std::runtime_error("changed my mind");
    }),
                 std::runtime_error);
    EXPECT_EQ(dock.read(), imported);
}

TEST_F(PreferenceDomainTest, ConcurrentWritersLoseNoUpdate)
{
    constexpr int writers = 4;
    constexpr int incrementsEach = 50;
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i) {
        // Four writers each add 1 fifty times through their own object. The read-modify-write of
        // each update must not overlap another's, or increments would be lost.
        threads.emplace_back([this] {
            // Each writer has its own domain object, as separate processes would.
            PreferenceDomain domain(paths, QStringLiteral("com.apple.dock"));
            for (int n = 0; n < incrementsEach; ++n) {
                domain.update([](PropertyListDictionary &contents) {
                    const PropertyList *count = contents.value(QStringLiteral("mod-count"));
                    // A missing key counts as 0, so the first update stores 1.
                    contents.set(QStringLiteral("mod-count"),
                                 PropertyList::integer(count ? count->asInteger().value_or(0) + 1 : 1));
                });
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Expected total: 4 writers times 50 increments = 200.
    EXPECT_EQ(dock.read().value(QStringLiteral("mod-count"))->asInteger(), writers * incrementsEach);
}

TEST_F(PreferenceDomainTest, AnOversizedOrDamagedFileIsRebuiltOnlyWhereTheDomainSetsItAside)
{
    struct Case
    {
        const char *name;
        PreferenceDomainError::Kind kind;
        QString reason;
        // create plants a bad file at the relative path and returns its absolute path. reason is
        // the word used both in the set-aside file name and in the logged event.
        std::function<QString(const QString &relativePath)> create;
    };
    const std::vector<Case> cases{
        {"oversized", PreferenceDomainError::Kind::TooLarge, QStringLiteral("oversized"),
         [this](const QString &relativePath) {
             return BerthixTesting::createHostileFile(temp, relativePath, BerthixTesting::HostileFile::oversized);
         }},
        {"damaged", PreferenceDomainError::Kind::Damaged, QStringLiteral("damaged"),
         [this](const QString &relativePath) { return temp.createFile(relativePath, "bplist00 cut short"); }},
        {"not a dictionary", PreferenceDomainError::Kind::Damaged, QStringLiteral("damaged"),
         [this](const QString &relativePath) {
             return temp.createFile(relativePath,
                                    HostPlatform::PropertyListCodec::encode(PropertyList::text(QStringLiteral("de")),
                                                                            HostPlatform::PropertyListFormat::Binary));
         }},
    };
    // Records diagnostic events for the rest of the test, so the set-aside log entry can be
    // checked.
    const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scopedSink(sink);
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString dockFile = testCase.create(QStringLiteral("Users/ada/Library/Preferences/com.apple.dock.plist"));
        // The bytes are kept only for files under 4096 bytes, so the oversized file is not read in
        // full. For it, 753 compares empty with empty.
        const QByteArray dockBytes = QFileInfo(dockFile).size() < 4096 ? fileBytes() : QByteArray();
        const qint64 dockSize = QFileInfo(dockFile).size();
        // Both a read and an update of the refusing domain must throw with the kind that matches
        // the case.
        for (const auto &[label, step] : std::initializer_list<std::pair<const char *, std::function<void()>>>{
                 {"read", [this] { dock.read(); }},
                 {"update", [this] { dock.setValue(QStringLiteral("k"), PropertyList::integer(1)); }}}) {
            try {
                step();
                ADD_FAILURE() << label << ": the Dock's own domain was used";
            } catch (const PreferenceDomainError &error) {
                EXPECT_EQ(error.kind(), testCase.kind) << label;
            }
        }
        // The refusing domain neither moves nor truncates the bad file.
        EXPECT_EQ(QFileInfo(dockFile).size(), dockSize) << "the user's Dock domain is left where it is";
        EXPECT_EQ(dockBytes.isEmpty() ? QByteArray() : fileBytes(), dockBytes);

        const QString ownName = QStringLiteral("com.tzv.corvane.berthix");
        // The same bad contents are planted under the application's own name.
        const QString ownFile = testCase.create(QStringLiteral("Users/ada/Library/Preferences/") + ownName + u".plist");
        const qint64 ownSize = QFileInfo(ownFile).size();
        // A write alone, without a read before it, sets the file aside too: a setting changed is kept.
        PreferenceDomain(paths, ownName, PreferenceDomain::UnusableFile::setAside)
            .setValue(QStringLiteral("AppleLanguages"), PropertyList::text(QStringLiteral("de")));
        const PreferenceDomain own(paths, ownName, PreferenceDomain::UnusableFile::setAside);
        // Exactly one entry remains after the write, so nothing from the bad file was merged into
        // the new one.
        EXPECT_EQ(own.read().entries().size(), 1);
        EXPECT_EQ(*own.read().value(QStringLiteral("AppleLanguages")), PropertyList::text(QStringLiteral("de")));
        // A set-aside file is named <domain>.plist.<reason>- followed by more characters, and
        // exactly one such file exists for this case.
        const QFileInfoList setAside =
            QDir(paths.preferencesDirectory())
                .entryInfoList({ownName + QStringLiteral(".plist.") + testCase.reason + u"-*"}, QDir::Files);
        ASSERT_EQ(setAside.size(), 1);
        EXPECT_EQ(setAside.first().size(), ownSize) << "the file is kept whole for a look";
        // The set_aside event for this reason, logged under host.preferences, carries the
        // set-aside file's path in its path field.
        const QList<QZDiagnosticEvent> logged = sink->events(
            QStringLiteral("host.preferences"), QStringLiteral("preferences.%1.set_aside").arg(testCase.reason));
        ASSERT_FALSE(logged.isEmpty());
        EXPECT_EQ(logged.last().fields.value(QStringLiteral("path")),
                  QZDiagnosticFieldValue::text(setAside.first().absoluteFilePath()));

        // Removing all three files lets the next case start clean and keeps the pattern at 764
        // matching only that case's file.
        QFile::remove(setAside.first().absoluteFilePath());
        QFile::remove(own.filePath());
        QFile::remove(dockFile);
    }
}

// The start tells the user of a settings file it set aside: each such file is handed out once, and only to whoever asks
// for its own domain.
TEST_F(PreferenceDomainTest, EachFileSetAsideIsHandedOutOnceUnderItsDomain)
{
    const QString ownName = QString(HostPlatform::PreferenceDomainUserDefaults::applicationDomain);
    const QString otherName = QStringLiteral("com.example.other");
    // The set-aside list is shared by all domain objects in the process, so entries left by other
    // tests are drained first.
    PreferenceDomain::takeSetAsideFiles(ownName); // what other tests of this program set aside
    PreferenceDomain own = HostPlatform::applicationDefaultsDomain(paths);
    const PreferenceDomain other(paths, otherName, PreferenceDomain::UnusableFile::setAside);
    const auto damage = [this](const QString &name) {
        temp.createFile(QStringLiteral("Users/ada/Library/Preferences/") + name + QStringLiteral(".plist"),
                        "bplist00 cut short");
    };
    const auto setAsideFiles = [this, &ownName] {
        QStringList found;
        for (const QFileInfo &file : QDir(paths.preferencesDirectory())
                                         .entryInfoList({ownName + QStringLiteral(".plist.damaged-*")}, QDir::Files))
            found.append(file.absoluteFilePath());
        return found;
    };

    damage(ownName);
    damage(otherName);
    // Both domains set their damaged files aside and read as empty instead of throwing.
    EXPECT_TRUE(own.read().isEmpty());
    EXPECT_TRUE(other.read().isEmpty());
    const QStringList first = setAsideFiles();
    ASSERT_EQ(first.size(), 1);
    // The handed-out list matches the files found on disk.
    EXPECT_EQ(PreferenceDomain::takeSetAsideFiles(ownName), first);
    EXPECT_EQ(PreferenceDomain::takeSetAsideFiles(ownName), QStringList()) << "told twice";

    // The next read finds no file, and nothing new is set aside.
    EXPECT_TRUE(own.read().isEmpty());
    EXPECT_EQ(PreferenceDomain::takeSetAsideFiles(ownName), QStringList());

    // A file damaged anew is set aside anew.
    damage(ownName);
    // A write alone is enough to set the newly damaged file aside.
    own.setValue(QStringLiteral("AppleLanguages"), PropertyList::text(QStringLiteral("de")));
    QStringList second = setAsideFiles();
    // The first set-aside file is still on disk, so it is removed from the listing to leave only
    // the new one.
    second.removeAll(first.first());
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(PreferenceDomain::takeSetAsideFiles(ownName), second);
    // Taking the own domain's entries left the other domain's one entry in place.
    EXPECT_EQ(PreferenceDomain::takeSetAsideFiles(otherName).size(), 1);
}

TEST_F(PreferenceDomainTest, ContentsItsOwnReaderWouldRefuseAreNeverWritten)
{
    dock.setValue(QStringLiteral("kept"), PropertyList::boolean(true));
    const QByteArray before = fileBytes();
    try {
        dock.setValue(QStringLiteral("huge"),
                      PropertyList::data(QByteArray(PreferenceDomain::maximumFileBytes(), 'x')));
        ADD_FAILURE() << "a domain its reader refuses was written";
    } catch (const PreferenceDomainError &error) {
        EXPECT_EQ(error.kind(), PreferenceDomainError::Kind::WriteFailed);
    }
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(PreferenceDomainTest, DomainNamesCannotLeaveThePreferencesFolder)
{
    // A name containing "../" is rejected when the domain is constructed.
    EXPECT_THROW(PreferenceDomain(paths, QStringLiteral("../../escape")), std::invalid_argument);
    // The file is the preferences directory plus "/", the domain name and ".plist".
    EXPECT_EQ(dock.filePath(), paths.preferencesDirectory() + QStringLiteral("/com.apple.dock.plist"));
}

TEST_F(PreferenceDomainTest, AUserDefaultsWriteThatFailsIsToldWithItsKey)
{
    const QString ownName = QString(HostPlatform::PreferenceDomainUserDefaults::applicationDomain);
    // A folder where the file goes: nothing can be written there, and nothing is set aside.
    ASSERT_TRUE(QDir().mkpath(paths.preferencesDirectory() + u'/' + ownName + QStringLiteral(".plist")));
    HostPlatform::PreferenceDomainUserDefaults defaults(
        PreferenceDomain(paths, ownName, PreferenceDomain::UnusableFile::setAside),
        [](std::function<void()> write) { write(); });
    QStringList failed;
    // The observer is called with the key of each failed write, until the observation it returns
    // is cancelled.
    const auto observation = defaults.observeWriteFailures([&failed](const QString &key) { failed.append(key); });
    defaults.setString(QStringLiteral("corvane.localization.language"), QStringLiteral("de"));
    EXPECT_EQ(failed, QStringList{QStringLiteral("corvane.localization.language")});

    observation->cancel();
    defaults.setString(QStringLiteral("corvane.localization.language"), QStringLiteral("fr"));
    // After cancel() the second failure is not reported, so the count stays at 1.
    EXPECT_EQ(failed.size(), 1) << "a cancelled observer hears no more";
}

} // namespace
