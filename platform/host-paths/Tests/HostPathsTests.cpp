/*
 * Tests HostPaths both on real temporary folders and with a fixed root that is never created. A
 * table pairs each location accessor with its expected path under the root for user "ada"; other
 * tests cover a root that does not exist yet, a root reached through a symbolic link, link
 * resolution, tilde expansion, name checks and how the default root follows the environment.
 * EnvironmentOverride sets or unsets a variable for one scope and restores the earlier state when
 * the scope ends.
 */
#include <HostPaths/HostPaths.h>

#include <TestSupport/TemporaryDirectory.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Gives TemporaryDirectoryTest its own fixture name; the temp used below comes from that base.
class HostPathsOnDisk : public BerthixTesting::TemporaryDirectoryTest
{
};

struct LocationCase
{
    const char *name;
    // std::function lets member function pointers and a lambda, for preferencesFile with its
    // argument, share one table.
    std::function<QString(const HostPaths &)> location;
    // The expected path below the root, with its leading slash.
    const char *inRoot;
};

// Entries under "/Users/ada" hold only for the user name "ada" that the test passes.
const LocationCase locationCases[] = {
    {"home", &HostPaths::homeDirectory, "/Users/ada"},
    {"applications", &HostPaths::applicationsDirectory, "/Applications"},
    {"systemApplications", &HostPaths::systemApplicationsDirectory, "/System/Applications"},
    {"userApplications", &HostPaths::userApplicationsDirectory, "/Users/ada/Applications"},
    {"systemPrefix", &HostPaths::systemPrefix, "/System/"},
    {"finder", &HostPaths::finderBundle, "/System/Library/CoreServices/Finder.app"},
    {"dock", &HostPaths::dockBundle, "/System/Library/CoreServices/Dock.app"},
    {"dockExecutable", &HostPaths::dockExecutable, "/System/Library/CoreServices/Dock.app/Contents/MacOS/Dock"},
    {"trash", &HostPaths::trashDirectory, "/Users/ada/.Trash"},
    {"downloads", &HostPaths::downloadsDirectory, "/Users/ada/Downloads"},
    {"preferences", &HostPaths::preferencesDirectory, "/Users/ada/Library/Preferences"},
    {"dockDomain", [](const HostPaths &paths) { return paths.preferencesFile(QStringLiteral("com.apple.dock")); },
     "/Users/ada/Library/Preferences/com.apple.dock.plist"},
    {"state", &HostPaths::stateDirectory, "/Users/ada/Library/Application Support/Berthix"},
    {"defaults", &HostPaths::defaultsTool, "/usr/bin/defaults"},
    {"launchctl", &HostPaths::launchctlTool, "/bin/launchctl"},
    {"pgrep", &HostPaths::pgrepTool, "/usr/bin/pgrep"},
    {"lsregister", &HostPaths::lsregisterTool,
     "/System/Library/Frameworks/CoreServices.framework/Frameworks/LaunchServices.framework/Support/lsregister"},
    {"open", &HostPaths::openTool, "/usr/bin/open"},
    {"run", &HostPaths::runDirectory, "/var/run"},
    {"log", &HostPaths::logDirectory, "/var/log"},
    {"control", &HostPaths::controlDirectory, "/var/control"},
};

TEST_F(HostPathsOnDisk, EveryLocationLiesInTheRootAtItsMacPath)
{
    const QString root = temp.createDirectory(QStringLiteral("root"));
    const HostPaths paths(root, QStringLiteral("ada"));
    // The constructor keeps the root canonical, so the expected paths start from the canonical
    // form too.
    const QString canonicalRoot = QDir(root).canonicalPath();
    for (const LocationCase &entry : locationCases)
        EXPECT_EQ(entry.location(paths), canonicalRoot + QLatin1String(entry.inRoot)) << entry.name;
}

TEST_F(HostPathsOnDisk, RootThatDoesNotExistYetIsCleanedAndKept)
{
    // Neither "not" nor "there" exists: ".." is cleaned away, the trailing slash dropped, and only
    // the existing temp part is resolved.
    const HostPaths paths(temp.path() + QStringLiteral("/not/yet/../there/"), QStringLiteral("ada"));
    EXPECT_EQ(paths.root(), QDir(temp.path()).canonicalPath() + QStringLiteral("/not/there"));
}

TEST_F(HostPathsOnDisk, RootReachedThroughALinkMatchesResolvedPathsInside)
{
    const QString real = temp.createDirectory(QStringLiteral("real"));
    const QString app = temp.createDirectory(QStringLiteral("real/System/Applications/Maps.app"));
    ASSERT_TRUE(QFile::link(real, temp.filePath(QStringLiteral("link"))));
    // The root is given through the link, but stored resolved to "real".
    const HostPaths paths(temp.filePath(QStringLiteral("link")), QStringLiteral("ada"));

    const QString resolved =
        HostPaths::resolvingSymlinks(paths.systemApplicationsDirectory() + QStringLiteral("/Maps.app"));
    EXPECT_EQ(resolved, QDir(app).canonicalPath());
    // Holds only because the root is stored resolved; with the link path kept, the resolved app
    // path under "real" would not start with the prefix.
    EXPECT_TRUE(resolved.startsWith(paths.systemPrefix()));
}

TEST_F(HostPathsOnDisk, ResolvingSymlinksFollowsLinksAndStandardises)
{
    const QString target = temp.createDirectory(QStringLiteral("System/Applications/Notes.app"));
    ASSERT_TRUE(QFile::link(target, temp.filePath(QStringLiteral("Notes.app"))));
    const QString canonicalTemp = QDir(temp.path()).canonicalPath();

    EXPECT_EQ(HostPaths::resolvingSymlinks(temp.filePath(QStringLiteral("Notes.app"))), QDir(target).canonicalPath());
    // "." and ".." are cleaned and the trailing slash dropped before the result is compared with
    // the canonical target.
    EXPECT_EQ(HostPaths::resolvingSymlinks(canonicalTemp
                                           + QStringLiteral("/System/./Applications/../Applications/Notes.app/")),
              QDir(target).canonicalPath());
    // A missing item is tested as written: standardised, no link resolved.
    EXPECT_EQ(HostPaths::resolvingSymlinks(canonicalTemp + QStringLiteral("/Gone/../Missing.app/")),
              canonicalTemp + QStringLiteral("/Missing.app"));
}

TEST(HostPaths, TildeExpandsToTheHomeOfTheRootOnly)
{
    // "/srv/host" is not created; the walk up stops at the first ancestor that exists and keeps
    // the rest as written.
    const HostPaths paths(QStringLiteral("/srv/host"), QStringLiteral("ada"));
    EXPECT_EQ(paths.expandingTilde(QStringLiteral("~")), QStringLiteral("/srv/host/Users/ada"));
    EXPECT_EQ(paths.expandingTilde(QStringLiteral("~/Applications")),
              QStringLiteral("/srv/host/Users/ada/Applications"));
    // The "~name" form is not expanded.
    EXPECT_EQ(paths.expandingTilde(QStringLiteral("~bob/x")), QStringLiteral("~bob/x"));
    EXPECT_EQ(paths.expandingTilde(QStringLiteral("/Applications/~")), QStringLiteral("/Applications/~"));
}

TEST(HostPaths, RejectsNamesThatWouldLeaveTheirFolder)
{
    const HostPaths paths(QStringLiteral("/srv/host"), QStringLiteral("ada"));
    // "" fails for being empty, "." and ".." by name, and the last two for containing "/".
    for (const char *bad : {"", ".", "..", "../com.apple.dock", "a/b"}) {
        EXPECT_FALSE(HostPaths::isValidDomainName(QString::fromLatin1(bad))) << bad;
        EXPECT_THROW(paths.preferencesFile(QString::fromLatin1(bad)), std::invalid_argument) << bad;
    }
    // User names get the same check in the constructor.
    EXPECT_THROW(HostPaths(QStringLiteral("/srv/host"), QStringLiteral("../ada")), std::invalid_argument);
    EXPECT_THROW(HostPaths(QString(), QStringLiteral("ada")), std::invalid_argument);
}

// Only the name pointer is stored; every use below passes a string literal, which lives for the
// whole run.
class EnvironmentOverride
{
public:
    EnvironmentOverride(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        // A null QByteArray unsets the variable; an empty but non-null one, as "" gives, sets it
        // to the empty string.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentOverride()
    {
        // m_had tells an unset variable from one set to empty, so the earlier state comes back
        // exactly.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(HostPaths, DefaultRootFollowsTheEnvironment)
{
    {
        const EnvironmentOverride root("BERTHIX_HOST_ROOT", "/srv/explicit");
        const EnvironmentOverride data("XDG_DATA_HOME", "/srv/data");
        // The explicit root wins even when XDG_DATA_HOME is set.
        EXPECT_EQ(HostPaths::defaultRoot(), QStringLiteral("/srv/explicit"));
    }
    {
        const EnvironmentOverride root("BERTHIX_HOST_ROOT", QByteArray());
        const EnvironmentOverride data("XDG_DATA_HOME", "/srv/data");
        // With the root variable unset, XDG_DATA_HOME gives the root.
        EXPECT_EQ(HostPaths::defaultRoot(), QStringLiteral("/srv/data/berthix/host"));
    }
    {
        const EnvironmentOverride root("BERTHIX_HOST_ROOT", "");
        const EnvironmentOverride data("XDG_DATA_HOME", "relative/data");
        // An empty root variable counts as unset and a relative XDG_DATA_HOME is ignored, leaving
        // the home default.
        EXPECT_EQ(HostPaths::defaultRoot(), QDir::homePath() + QStringLiteral("/.local/share/berthix/host"));
    }
    // Only non-emptiness is checked, since the name depends on the machine; the "user" fallback
    // keeps it non-empty.
    EXPECT_FALSE(HostPaths::currentUserName().isEmpty());
}

} // namespace
