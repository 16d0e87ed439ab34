#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <HostPlatform/PreferenceDomain.h>
#include <HostPlatform/PropertyListCodec.h>
#include <TestSupport/RealWorldFixtures.h>

#include "StandInRoot.h"

using namespace HostPlatform;

namespace {

// The one domain that every import and export here works on; the log check at the end looks for
// this exact name.
const QString dockDomain = QStringLiteral("com.apple.dock");

// Mixes an array, nested dictionaries, text, a negative integer, a real, a boolean and a
// 70000-byte data value. The data value makes up most of the encoded size.
PropertyListDictionary sampleDomain()
{
    PropertyList::Array tiles{PropertyList(PropertyListDictionary::fromEntries({
        {QStringLiteral("tile-type"), PropertyList::text(QStringLiteral("file-tile"))},
        {QStringLiteral("GUID"), PropertyList::integer(-42)},
        {QStringLiteral("tile-data"),
         PropertyList(PropertyListDictionary::fromEntries({
             {QStringLiteral("file-label"), PropertyList::text(QStringLiteral("Réglages ⚙︎"))},
             {QStringLiteral("book"), PropertyList::data(QByteArray(70000, 'b'))},
         }))},
    }))};
    return PropertyListDictionary::fromEntries({
        {QStringLiteral("persistent-apps"), PropertyList(tiles)},
        {QStringLiteral("tilesize"), PropertyList::real(47.5)},
        {QStringLiteral("static-only"), PropertyList::boolean(true)},
    });
}

// Gives an empty array when the file cannot be opened. So a domain file that is missing both
// before and after a call still counts as unchanged.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DefaultsTest : public ::testing::Test
{
protected:
    // The "-" argument makes export write to standard output, which the tests read from the
    // ProcessResult.
    ProcessResult exportDock() const
    {
        return root.run(&HostPaths::defaultsTool, {QStringLiteral("export"), dockDomain, QStringLiteral("-")});
    }
    // The "-" argument makes import read the given bytes from standard input.
    ProcessResult importDock(const QByteArray &input) const
    {
        return root.run(&HostPaths::defaultsTool, {QStringLiteral("import"), dockDomain, QStringLiteral("-")}, input);
    }

    // Each test gets its own root, so domain files, fault files and logs never carry over from one
    // test to the next.
    StandInRoot root;
};

// The export is larger than a pipe's buffer and holds negative integers, non-ASCII text and data.
TEST_F(DefaultsTest, ExportAfterImportReturnsWhatWasImported)
{
    const PropertyList imported(sampleDomain());
    // The same value is imported once in binary form and once in XML form. The check on the
    // export's first bytes shows that export writes XML whichever form was imported.
    for (const PropertyListFormat format : {PropertyListFormat::Binary, PropertyListFormat::Xml}) {
        const ProcessResult import = importDock(PropertyListCodec::encode(imported, format));
        ASSERT_TRUE(import.succeeded()) << import.standardError.constData();
        const ProcessResult exported = exportDock();
        ASSERT_TRUE(exported.succeeded()) << exported.standardError.constData();
        EXPECT_TRUE(exported.standardOutput.startsWith("<?xml"));
        // Compares decoded values, not bytes, so only the content of the export is tested, not its
        // exact formatting.
        EXPECT_EQ(PropertyListCodec::decode(exported.standardOutput), imported);
    }
}

TEST_F(DefaultsTest, RealWorldDockPreferencesSurviveTheRoundTrip)
{
    // The fixture folder may be absent; the test is then skipped rather than failed.
    const QDir fixtures(BerthixTesting::realWorldFixtures(QStringLiteral("dock")));
    if (!fixtures.exists()) {
        GTEST_SKIP() << "no real-world fixtures at " << qPrintable(fixtures.path());
    }
    // SCOPED_TRACE adds the fixture's file name to any failure inside this iteration.
    for (const QFileInfo &fixture : fixtures.entryInfoList(QDir::Files)) {
        SCOPED_TRACE(fixture.fileName().toStdString());
        const QByteArray bytes = fileBytes(fixture.absoluteFilePath());
        // Stays empty when the codec cannot decode the file.
        std::optional<PropertyList> expected;
        try {
            expected = PropertyListCodec::decode(bytes);
        } catch (const PropertyListError &) {
            // OpenStep text: the import refuses it, and the domain stays as it was.
        }
        // Taken before each import. After a fixture that imported successfully, this snapshot is
        // that fixture's domain, so a refused file must also leave the previous import in place.
        const QByteArray before = fileBytes(PreferenceDomain(root.paths(), dockDomain).filePath());
        const ProcessResult import = importDock(bytes);
        // A file that cannot be decoded, or whose top level is not a dictionary, must be refused
        // with a nonzero exit. The domain file must then be byte-for-byte unchanged, and the loop
        // moves on to the next fixture.
        if (!expected || !expected->asDictionary()) {
            EXPECT_NE(import.exitCode, 0);
            EXPECT_EQ(fileBytes(PreferenceDomain(root.paths(), dockDomain).filePath()), before);
            continue;
        }
        ASSERT_TRUE(import.succeeded()) << import.standardError.constData();
        // An accepted fixture must export back to the same decoded value.
        EXPECT_EQ(PropertyListCodec::decode(exportDock().standardOutput), *expected);
    }
}

struct BadCall
{
    // Used both as the printed parameter and as the test-name suffix, so it may only hold
    // characters that gtest allows in names.
    const char *name;
    QStringList arguments;
    std::optional<QByteArray> input;
    const char *message; // part of what standard error says
};

// gtest calls this to print the parameter in failure messages; without it, gtest would print the
// struct's raw bytes.
void PrintTo(const BadCall &call, std::ostream *stream)
{
    *stream << call.name;
}

class DefaultsBadInputTest
    : public DefaultsTest
    , public ::testing::WithParamInterface<BadCall>
{
};

TEST_P(DefaultsBadInputTest, FailsClearlyAndLeavesTheDomainAlone)
{
    // Imports the sample first so that a domain file exists whose bytes can be compared
    // afterwards. In the missingDomain case the command targets a different domain, so this file
    // must simply stay as it is.
    ASSERT_TRUE(
        importDock(PropertyListCodec::encode(PropertyList(sampleDomain()), PropertyListFormat::Binary)).succeeded());
    const QString domainFile = PreferenceDomain(root.paths(), dockDomain).filePath();
    const QByteArray before = fileBytes(domainFile);

    const ProcessResult result = root.run(&HostPaths::defaultsTool, GetParam().arguments, GetParam().input);
    // Exited rules out a timeout or a crash, so the nonzero exit code is one the program chose.
    EXPECT_EQ(result.outcome, ProcessResult::Outcome::Exited);
    EXPECT_NE(result.exitCode, 0);
    // A case-sensitive substring check against the message field.
    EXPECT_TRUE(result.standardError.contains(GetParam().message)) << result.standardError.constData();
    EXPECT_EQ(fileBytes(domainFile), before);
}

// The lambda names each instance after its name field, so a failure reads, for example,
// Calls/DefaultsBadInputTest.FailsClearlyAndLeavesTheDomainAlone/unknownVerb.
INSTANTIATE_TEST_SUITE_P(
    Calls, DefaultsBadInputTest,
    ::testing::Values(BadCall{"unknownVerb", {QStringLiteral("delete"), dockDomain}, std::nullopt, "unknown command"},
                      BadCall{"malformedInput",
                              {QStringLiteral("import"), dockDomain, QStringLiteral("-")},
                              QByteArray("<plist><dict><key>x</key>"),
                              "Could not parse"},
                      BadCall{"notADictionary",
                              {QStringLiteral("import"), dockDomain, QStringLiteral("-")},
                              QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"),
                              "not a dictionary"},
                      BadCall{"missingDomain",
                              {QStringLiteral("export"), QStringLiteral("com.example.none"), QStringLiteral("-")},
                              std::nullopt,
                              "does not exist"},
                      BadCall{"domainOutsideThePreferences",
                              {QStringLiteral("import"), QStringLiteral(".."), QStringLiteral("-")},
                              QByteArray("<plist version=\"1.0\"><dict/></plist>"),
                              "not a domain name"},
                      BadCall{"missingArguments", {QStringLiteral("export"), dockDomain}, std::nullopt, "usage"}),
    [](const ::testing::TestParamInfo<BadCall> &info) { return std::string(info.param.name); });

// Fault files in the "defaults-export" scope affect only export runs; the import at the end shows
// that imports are left alone.
TEST_F(DefaultsTest, AFaultFileMakesTheNextExportFailWithItsText)
{
    ASSERT_TRUE(
        importDock(PropertyListCodec::encode(PropertyList(sampleDomain()), PropertyListFormat::Binary)).succeeded());
    // Content "1" is a count of failing runs, which the later successful export shows is used up
    // after one run.
    root.injectFault(QStringLiteral("defaults-export"), QStringLiteral("fail"), "1");
    root.injectFault(QStringLiteral("defaults-export"), QStringLiteral("stderr"), "export exploded\n");
    root.injectFault(QStringLiteral("defaults-export"), QStringLiteral("exit-code"), "3");

    // The injected text and exit code come back exactly as written, and nothing is printed to
    // standard output.
    const ProcessResult failed = exportDock();
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.standardError, QByteArray("export exploded\n"));
    EXPECT_TRUE(failed.standardOutput.isEmpty());

    // The count is used up, and a fault of the export never touched the import.
    EXPECT_TRUE(exportDock().succeeded());
    EXPECT_TRUE(
        importDock(PropertyListCodec::encode(PropertyList(sampleDomain()), PropertyListFormat::Xml)).succeeded());
}

// The "defaults" scope applies to this export call as well.
TEST_F(DefaultsTest, FaultFilesCanAnswerOddlyOrHang)
{
    root.injectFault(QStringLiteral("defaults"), QStringLiteral("stdout"), "not a property list");
    const ProcessResult odd = exportDock();
    EXPECT_TRUE(odd.succeeded());
    EXPECT_EQ(odd.standardOutput, QByteArray("not a property list"));

    // A 60-second delay against the 300 ms limit below.
    root.injectFault(QStringLiteral("defaults"), QStringLiteral("delay"), "60");
    // Calls runProcess directly rather than root.run, so that the time limit is 300 ms instead of
    // 30 seconds.
    const ProcessResult hung = runProcess({root.paths().defaultsTool(),
                                           {QStringLiteral("export"), dockDomain, QStringLiteral("-")},
                                           std::nullopt,
                                           std::chrono::milliseconds(300)});
    EXPECT_EQ(hung.outcome, ProcessResult::Outcome::TimedOut);
}

// The log stores each call's arguments as a JSON array of strings.
TEST_F(DefaultsTest, EveryCallIsLogged)
{
    exportDock();
    QFile log(root.paths().logDirectory() + QStringLiteral("/defaults.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The expected log entry is this test's export arguments, written as a JSON array.
    EXPECT_TRUE(log.readAll().contains("[\"export\",\"com.apple.dock\",\"-\"]"));
}

// The process is killed during its 60-second delay, so the test expects the call to be logged
// before the delay ends.
TEST_F(DefaultsTest, ACallKilledDuringAnInjectedHangIsLogged)
{
    root.injectFault(QStringLiteral("defaults"), QStringLiteral("delay"), "60");
    const ProcessResult hung = runProcess({root.paths().defaultsTool(),
                                           {QStringLiteral("export"), dockDomain, QStringLiteral("-")},
                                           std::nullopt,
                                           std::chrono::milliseconds(1500)});
    ASSERT_EQ(hung.outcome, ProcessResult::Outcome::TimedOut);
    EXPECT_TRUE(fileBytes(root.paths().logDirectory() + QStringLiteral("/defaults.log"))
                    .contains("[\"export\",\"com.apple.dock\",\"-\"]"));
}

} // namespace
