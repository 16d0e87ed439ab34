// The whole program (its host, offscreen, in a child process over a generated host root with the stand-in Dock and
// backend) killed outright at each step of its Dock and icon work and in the middle of each save of what the user keeps
// (a layout, a profile's rename or deletion, a setting), then started afresh: the next run must give the user back
// their own Dock and icons, keep what they kept as it was before or after the step, never half-way, and leave nothing
// behind that blocks a start. The kill points are watched from
// outside, through the stand-ins' call logs and hangs that a fault file puts in a stand-in's way. The same matrix runs
// again with the state folder on a small disk that fills up just before the step (mounted by the test: as root, or
// without root in a user namespace of its own): the killed run must stop on a clear error, and once there is space
// again the next run must restore everything as before.

#include <BackendStandIn/BackendServer.h>
#include <BaseLocalization/QZLocalizationCenter.h>
#include <BerthixSystem/Config/BerthixConfigStore.h>
#include <HostPlatform/PreferenceDomain.h>
#include <HostPlatform/PreferenceDomainError.h>
#include <HostPlatform/PreferenceDomainUserDefaults.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <HostRoots/HostRootGenerator.h>
#include <HostTools/FaultInjection.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

QString iconFile()
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("green.png"));
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::green);
    image.save(path);
    return path;
}

// A fail-safe against a hang, not a time the work must keep.
constexpr std::chrono::minutes failSafe(3);

// When the killed run is stopped, seen from outside.
enum class Moment {
    saidReady,
    // The stand-in of the point's hang has logged its call.
    hangReached,
    // The Dock's preferences are the user's own again.
    dockIsBack,
    // An alias bundle has appeared, complete or not.
    aliasBundleAppears,
    // A bundle has taken a custom icon.
    bundleIconAppears,
    // A file has appeared at the state database's path, whole or not: the first start is creating it.
    stateDatabaseAppears,
    // The state database's write-ahead log has changed: a save is being written.
    stateDatabaseWritten,
    // The application's own preferences file has changed or a file is being written beside it.
    settingsWritten,
};

// What the user keeps that a killed step may change: the profiles in their order, each with its layout (the active
// one marked "*"), and the language chosen in the settings.
struct Kept
{
    QStringList profiles;
    QString language;
    bool operator==(const Kept &) const = default;
};

void PrintTo(const Kept &kept, std::ostream *out)
{
    *out << qPrintable(kept.profiles.join(QStringLiteral("; "))) << " / language \"" << qPrintable(kept.language)
         << '"';
}

// Where the killed run is stopped: the scenario the child runs, the scope of the stand-in hang it meets, if any, and
// the moment of the kill.
struct KillPoint
{
    std::string step;
    QStringList scenario;
    QString hang = {};
    Moment moment = Moment::saidReady;
    // The state folder's disk is full from the step on.
    bool fullDisk = false;
    // What the step, once done, makes of what the user keeps; the next run must find it as it was or as this
    // makes it. Unset where the step changes none of it.
    std::function<Kept(Kept)> changesKept = {};
};

// Names the cell in the test's name.
void PrintTo(const KillPoint &point, std::ostream *out)
{
    *out << point.step;
}

class CrashMatrixTest : public ::testing::TestWithParam<KillPoint>
{
protected:
    void SetUp() override
    {
        HostRoots::HostRootGenerator(paths).createDemo();
        // The program finds it through the root, as `make run` starts it.
        backend = std::make_unique<BackendStandIn::BackendServer>(paths);
        usersDock = dockTiles();
        iconsBefore = customIcons();
        if (GetParam().fullDisk)
            mountASmallStateDisk();
    }

    void TearDown() override
    {
        HostRoots::stopRootProcesses(paths);
        backend.reset();
        if (mounted)
            ::umount2(qPrintable(stateDirectory()), MNT_DETACH);
        if (IsSkipped())
            return;
        matrix().append(QString::fromStdString(GetParam().step).leftJustified(56) + QStringLiteral(" | ")
                        + QString::fromLatin1(GetParam().fullDisk ? "full" : "free").leftJustified(10)
                        + QStringLiteral(" | ")
                        + (HasFailure() ? QStringLiteral("NOT restored") : QStringLiteral("restored")).leftJustified(12)
                        + QStringLiteral(" | ") + killedRunError);
    }

    // The matrix, step by outcome, in the test output.
    static void TearDownTestSuite()
    {
        std::puts("\nKilled at                                                | State disk | Next run     | "
                  "The killed run's error");
        for (const QString &row : matrix())
            std::puts(qPrintable(row));
        std::fflush(stdout);
        // Each suite prints its own rows.
        matrix().clear();
    }

    static QStringList &matrix()
    {
        static QStringList rows;
        return rows;
    }

    // A size-limited file system for the state folder, where this process may mount one.
    void mountASmallStateDisk()
    {
        ASSERT_TRUE(QDir().mkpath(stateDirectory()));
        if (::mount("tmpfs", qPrintable(stateDirectory()), "tmpfs", 0, "size=32m") != 0)
            mountError = errno;
        else
            mounted = true;
    }

    // Without root the cell runs again in a test process of its own that is root of a new user namespace, with a
    // private mount namespace where it may mount the small disk; its result and matrix row become this cell's. Only
    // where no user namespace can be entered either does the cell skip.
    void runInAUserNamespace()
    {
        const QString mountRefused = QString::fromLocal8Bit(std::strerror(mountError));
        if (mountError != EPERM || qEnvironmentVariableIsSet(inAUserNamespace))
            GTEST_SKIP() << "no small file system can be mounted here: " << mountRefused.toStdString();
        const QStringList unshare{QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                  QStringLiteral("--mount")};
        QProcess probe;
        probe.start(QStringLiteral("unshare"), unshare + QStringList{QStringLiteral("true")});
        if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
            const QByteArray why = probe.readAllStandardError().trimmed();
            GTEST_SKIP() << "no small file system can be mounted here: mounting needs root ("
                         << mountRefused.toStdString() << ") and no user namespace can be entered ("
                         << (why.isEmpty() ? probe.errorString().toStdString() : why.toStdString()) << ")";
        }
        const ::testing::TestInfo &cell = *::testing::UnitTest::GetInstance()->current_test_info();
        QProcess rerun;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(inAUserNamespace), QStringLiteral("1"));
        rerun.setProcessEnvironment(environment);
        rerun.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        rerun.start(QStringLiteral("unshare"), unshare
                                                   + QStringList{QCoreApplication::applicationFilePath(),
                                                                 QStringLiteral("--gtest_filter=%1.%2")
                                                                     .arg(QString::fromLatin1(cell.test_suite_name()),
                                                                          QString::fromLatin1(cell.name()))});
        // Its own two runs each have the fail-safe.
        if (!rerun.waitForFinished(static_cast<int>(std::chrono::milliseconds(2 * failSafe).count())))
            rerun.kill();
        const QString said = QString::fromLocal8Bit(rerun.readAllStandardOutput());
        std::fputs(qPrintable(QStringLiteral("In a user namespace:\n") + said), stdout);
        if (said.contains(QStringLiteral("[  SKIPPED ] ")))
            GTEST_SKIP() << "skipped in a user namespace too, as its output above says";
        EXPECT_TRUE(rerun.exitStatus() == QProcess::NormalExit && rerun.exitCode() == 0)
            << "the cell failed in a user namespace, as its output above shows";
        const QString rowStart = QString::fromStdString(GetParam().step).leftJustified(56) + QStringLiteral(" | ");
        for (const QString &row : said.split(QLatin1Char('\n')))
            if (row.startsWith(rowStart))
                killedRunError = row.section(QStringLiteral(" | "), 3);
    }

    QString fillerFile() const { return stateDirectory() + QStringLiteral("/filler"); }

    // Takes every block the state folder's disk has left.
    void fillTheStateDisk() const
    {
        const int file = ::open(qPrintable(fillerFile()), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        const std::vector<char> block(64 * 1024, 'x');
        while (::write(file, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(file);
    }

    QProcess *startChild(const QStringList &scenario)
    {
        auto *child = new QProcess;
        children.emplace_back(child);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BERTHIX_HOST_ROOT"), paths.root());
        // What the toolkit keeps in a home of its own (font caches, its runtime folder) stays in the test's folder.
        environment.insert(QStringLiteral("HOME"), temp.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The child ends with its observers still waiting, by design: their frames are no leak of the product.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QStringLiteral(BERTHIX_CRASH_HOST_CHILD), scenario);
        EXPECT_TRUE(child->waitForStarted());
        return child;
    }

    // Waits until the condition holds or the child has ended; false on either fail-safe.
    static bool waitFor(QProcess &child, const std::function<bool()> &condition)
    {
        const QDeadlineTimer deadline(failSafe);
        while (!condition()) {
            if (child.state() != QProcess::Running || deadline.hasExpired())
                return false;
            // Short enough to catch the moment an alias bundle appears before its icon and journal entry follow.
            child.waitForReadyRead(2);
        }
        return true;
    }

    static bool saidLine(QProcess &child, QByteArray &said, const QByteArray &line)
    {
        said += child.readAllStandardOutput();
        return said.contains(QByteArray(line + '\n'));
    }

    // The call log of a fault's scope: its program's.
    QString callLog(const QString &scope) const
    {
        return paths.logDirectory() + QLatin1Char('/') + scope.section(QLatin1Char('-'), 0, 0) + QStringLiteral(".log");
    }

    // The logged calls of a fault's scope: its program's, of its verb only when it names one.
    QList<QJsonObject> calls(const QString &scope) const
    {
        QFile log(callLog(scope));
        const QString verb = scope.section(QLatin1Char('-'), 1);
        QList<QJsonObject> entries;
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray &line : log.readAll().split('\n')) {
                const QJsonObject entry = QJsonDocument::fromJson(line).object();
                if (!line.isEmpty()
                    && (verb.isEmpty() || entry.value(QStringLiteral("arguments")).toArray().first() == verb))
                    entries.append(entry);
            }
        return entries;
    }

    QString stateDirectory() const { return paths.stateDirectory(); }

    QStringList aliasBundles() const
    {
        return QDir(stateDirectory() + QStringLiteral("/alias_apps"))
            .entryList({QStringLiteral("*.app")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // None while the domain cannot be read.
    std::optional<HostPlatform::PropertyList> dockTiles() const
    {
        try {
            const HostPlatform::PropertyListDictionary domain =
                HostPlatform::PreferenceDomain(paths, QStringLiteral("com.apple.dock")).read();
            const HostPlatform::PropertyList *tiles = domain.value(QStringLiteral("persistent-apps"));
            return tiles ? *tiles : HostPlatform::PropertyList();
        } catch (const HostPlatform::PreferenceDomainError &) {
            return std::nullopt;
        }
    }

    // Every bundle in the root, with whether it carries a custom icon: a bundle that appears is an orphan.
    QMap<QString, bool> customIcons() const
    {
        QMap<QString, bool> bundles;
        QDirIterator found(paths.root(), {QStringLiteral("*.app")}, QDir::Dirs | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (found.hasNext()) {
            const QString bundle = found.next();
            bundles.insert(bundle, HostPlatform::CustomIcons::hasCustomIcon(bundle));
        }
        return bundles;
    }

    Kept kept() const
    {
        Kept now;
        const BerthixConfigStore store(std::nullopt, QZAppEnvironment(stateDirectory()));
        const BerthixConfig config = store.load();
        for (const QString &name : config.profileOrder) {
            QStringList items;
            for (const BerthixDockLayoutItem &item :
                 config.profiles.value(BerthixDomain::CanonicalText(name)).dockLayout)
                items.append(item.bundleID().value_or(QString()));
            now.profiles.append((name == config.activeProfile ? QStringLiteral("*") : QString()) + name
                                + QStringLiteral(": ") + items.join(u' '));
        }
        try {
            const HostPlatform::PropertyListDictionary settings = settingsDomain().read();
            const HostPlatform::PropertyList *language = settings.value(QString(QZLocalizationCenter::preferenceKey));
            now.language = language && language->asText() ? *language->asText() : QString();
        } catch (const HostPlatform::PreferenceDomainError &error) {
            now.language = QStringLiteral("unreadable: ") + QString::fromLocal8Bit(error.what());
        }
        return now;
    }

    HostPlatform::PreferenceDomain settingsDomain() const
    {
        return HostPlatform::PreferenceDomain(paths, HostPlatform::PreferenceDomainUserDefaults::applicationDomain);
    }

    // A mark of a file's contents that changes with each write: its size and time of change, or nothing.
    static QString writeMark(const QString &path)
    {
        const QFileInfo file(path);
        return file.exists()
                   ? QString::number(file.size()) + u'@' + QString::number(file.lastModified().toMSecsSinceEpoch())
                   : QString();
    }

    // The preferences file and every file being written beside it, as atomic writes leave them for a moment.
    QString settingsWriteMark() const
    {
        QString mark;
        const QFileInfo domain(settingsDomain().filePath());
        for (const QFileInfo &file : domain.dir().entryInfoList({domain.fileName() + u'*'}, QDir::Files | QDir::Hidden))
            mark += file.fileName() + u'=' + writeMark(file.filePath()) + u';';
        return mark;
    }

    // The database and its write-ahead log, which a closing connection folds back into it and removes.
    QString stateDatabaseWriteMark() const
    {
        const QString database = stateDirectory() + u'/' + BerthixConfigStore::databaseFileName();
        return writeMark(database) + u';' + writeMark(database + QStringLiteral("-wal"));
    }

    QTemporaryDir temp;
    HostPaths paths{temp.filePath(QStringLiteral("root")), HostPaths::currentUserName()};
    std::optional<HostPlatform::PropertyList> usersDock;
    QMap<QString, bool> iconsBefore;
    std::vector<std::unique_ptr<QProcess>> children;
    std::unique_ptr<BackendStandIn::BackendServer> backend;
    bool mounted = false;
    // Why the small disk could not be mounted, when it could not.
    int mountError = 0;
    // Set in the test process a cell runs again in.
    static constexpr const char *inAUserNamespace = "BERTHIX_CRASH_MATRIX_IN_A_USER_NAMESPACE";
    // The error the killed run stopped on, as the user was shown it; empty when it reached its kill point.
    QString killedRunError;
};

TEST_P(CrashMatrixTest, TheNextRunRestoresTheUsersDockAndIcons)
{
    const KillPoint &point = GetParam();
    if (point.fullDisk && !mounted) {
        runInAUserNamespace();
        return;
    }
    QStringList scenario = point.scenario;
    if (QStringList{QStringLiteral("icon"), QStringLiteral("alias"), QStringLiteral("quit")}.contains(
            scenario.value(0)))
        scenario.append(iconFile());
    QProcess &killed = *startChild(scenario);
    QByteArray said;
    // A kill during the start itself comes before the run says it started.
    const bool killedWhileStarting = point.moment == Moment::stateDatabaseAppears;
    if (!killedWhileStarting) {
        ASSERT_TRUE(waitFor(killed, [&] { return saidLine(killed, said, "started"); })) << said.toStdString();
    }
    // Read while the run waits for the test, before its step.
    std::optional<Kept> keptBefore;
    if (point.changesKept)
        keptBefore = kept();
    const QString databaseBefore = stateDatabaseWriteMark();
    const QString settingsBefore = settingsWriteMark();
    const qsizetype callsBefore = calls(point.hang).size();
    if (!point.hang.isEmpty())
        HostTools::FaultInjection::inject(paths.controlDirectory(), point.hang, QStringLiteral("delay"), "600");
    if (point.fullDisk) {
        ASSERT_NO_FATAL_FAILURE(fillTheStateDisk());
    }
    if (!killedWhileStarting)
        killed.write("go\n");
    bool reached = false;
    // The call log is read again only once it has grown: parsing it whole at every look would take the processor
    // time the killed run needs on a loaded machine.
    qint64 callLogSizeSeen = -1;
    ASSERT_TRUE(waitFor(killed, [&] {
        switch (point.moment) {
        case Moment::saidReady:
            reached = saidLine(killed, said, "ready");
            break;
        case Moment::hangReached:
            if (const qint64 size = QFileInfo(callLog(point.hang)).size(); size != callLogSizeSeen) {
                callLogSizeSeen = size;
                reached = calls(point.hang).size() > callsBefore;
            }
            break;
        case Moment::dockIsBack:
            reached = dockTiles() == usersDock;
            break;
        case Moment::aliasBundleAppears:
            reached = !aliasBundles().isEmpty();
            break;
        case Moment::bundleIconAppears:
            reached = customIcons() != iconsBefore;
            break;
        case Moment::stateDatabaseAppears:
            reached = QFileInfo::exists(stateDirectory() + u'/' + BerthixConfigStore::databaseFileName());
            break;
        case Moment::stateDatabaseWritten:
            reached = stateDatabaseWriteMark() != databaseBefore;
            break;
        case Moment::settingsWritten:
            reached = settingsWriteMark() != settingsBefore;
            break;
        }
        // A step that failed holds the run where it stopped.
        return reached || saidLine(killed, said, "ready");
    })) << said.toStdString();
    const qsizetype error = said.indexOf("failed: ");
    if (error >= 0)
        killedRunError = QString::fromUtf8(said.mid(error + 8).split('\n').first());
    if (point.fullDisk) {
        EXPECT_TRUE(reached || !killedRunError.isEmpty())
            << "the killed run stopped without an error: " << said.toStdString();
    } else {
        EXPECT_TRUE(reached && killedRunError.isEmpty())
            << "the killed run stopped before its step: " << said.toStdString();
    }
    ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
    ASSERT_TRUE(killed.waitForFinished());
    if (!point.hang.isEmpty()) {
        // The stand-in the killed run left hanging is ended too, or it would do its work behind the next run.
        if (reached)
            ::kill(static_cast<pid_t>(calls(point.hang).last().value(QStringLiteral("pid")).toInteger()), SIGKILL);
        QFile::remove(paths.controlDirectory() + QLatin1Char('/') + point.hang + QStringLiteral(".delay"));
    }
    // Space again for the next run.
    QFile::remove(fillerFile());

    QProcess &next = *startChild({QStringLiteral("recover")});
    ASSERT_TRUE(next.waitForFinished(static_cast<int>(std::chrono::milliseconds(failSafe).count())));
    said = next.readAllStandardOutput();
    EXPECT_EQ(next.exitCode(), 0);
    EXPECT_EQ(said.toStdString(), "synced\nrestored\n")
        << "the next run put the active profile on the Dock and every configured icon on its application, kept no "
           "alias bundle it does not configure, and quit through the restore road";
    EXPECT_TRUE(dockTiles() == usersDock) << "the user's own Dock is back";
    EXPECT_EQ(customIcons(), iconsBefore) << "every bundle has its icon back, and no bundle was left behind";
    EXPECT_EQ(aliasBundles().join(QLatin1Char(' ')).toStdString(), "")
        << "with the user's own icons back, no alias bundle stands in";
    const BerthixConfigStore store(std::nullopt, QZAppEnvironment(stateDirectory()));
    EXPECT_EQ(store.loadWarning(), std::nullopt) << "the state database opens as it is, for saving too";
    if (keptBefore) {
        const Kept after = kept();
        if (point.moment == Moment::saidReady && !point.fullDisk) {
            EXPECT_EQ(after, point.changesKept(*keptBefore)) << "a save that ended is kept";
        } else {
            EXPECT_TRUE(after == *keptBefore || after == point.changesKept(*keptBefore))
                << "nothing the user keeps is lost or half-changed: before " << ::testing::PrintToString(*keptBefore)
                << ", after " << ::testing::PrintToString(after);
        }
    }
}

std::vector<KillPoint> everyStep()
{
    return {
        KillPoint{"profile: before the write",
                  {QStringLiteral("profile")},
                  QStringLiteral("defaults-export"),
                  Moment::hangReached},
        KillPoint{"profile: after the write",
                  {QStringLiteral("profile")},
                  QStringLiteral("launchctl-kickstart"),
                  Moment::hangReached},
        KillPoint{"profile: waiting for the new Dock",
                  {QStringLiteral("profile")},
                  QStringLiteral("Dock"),
                  Moment::hangReached},
        KillPoint{"profile: after verification", {QStringLiteral("profile")}},
        KillPoint{"custom icon, direct route: as the bundle's icon is written",
                  {QStringLiteral("icon")},
                  {},
                  Moment::bundleIconAppears},
        KillPoint{"custom icon, direct route: after it ended", {QStringLiteral("icon")}},
        KillPoint{"custom icon, alias route: as the alias bundle appears",
                  {QStringLiteral("alias")},
                  {},
                  Moment::aliasBundleAppears},
        KillPoint{"custom icon, alias route: waiting for the Dock restart",
                  {QStringLiteral("alias")},
                  QStringLiteral("launchctl-kickstart"),
                  Moment::hangReached},
        KillPoint{"custom icon, alias route: after it ended", {QStringLiteral("alias")}},
        KillPoint{"quit: after the icons stage",
                  {QStringLiteral("quit")},
                  QStringLiteral("launchctl-kickstart"),
                  Moment::hangReached},
        KillPoint{"quit: after the Dock stage", {QStringLiteral("quit")}, {}, Moment::dockIsBack},
        KillPoint{"quit: after verification", {QStringLiteral("quit")}},
        KillPoint{"restore-all: after its first application", {QStringLiteral("restore-all"), QStringLiteral("1")}},
        KillPoint{"restore-all: refreshing the icon registration",
                  {QStringLiteral("restore-all")},
                  QStringLiteral("lsregister"),
                  Moment::hangReached},
        KillPoint{"restore-all: after it ended", {QStringLiteral("restore-all")}},
        KillPoint{"undo of restore-all: after its first application", {QStringLiteral("undo"), QStringLiteral("1")}},
        KillPoint{"undo of restore-all: as an alias bundle appears again",
                  {QStringLiteral("undo")},
                  {},
                  Moment::aliasBundleAppears},
        KillPoint{"undo of restore-all: after it ended", {QStringLiteral("undo")}},
    };
}

Kept reverseTheActiveLayout(Kept kept)
{
    for (QString &profile : kept.profiles)
        if (profile.startsWith(u'*')) {
            const QString name = profile.section(QStringLiteral(": "), 0, 0);
            QStringList items = profile.section(QStringLiteral(": "), 1).split(u' ');
            std::reverse(items.begin(), items.end());
            profile = name + QStringLiteral(": ") + items.join(u' ');
        }
    return kept;
}

Kept renameTheWeekend(Kept kept)
{
    for (QString &profile : kept.profiles)
        if (profile.startsWith(QStringLiteral("Weekend: ")))
            profile.replace(0, 7, QStringLiteral("Weekend 2"));
    return kept;
}

Kept deleteTheWeekend(Kept kept)
{
    kept.profiles.removeIf([](const QString &profile) { return profile.startsWith(QStringLiteral("Weekend: ")); });
    return kept;
}

Kept chooseGerman(Kept kept)
{
    kept.language = QStringLiteral("de");
    return kept;
}

// Kills in the middle of the saves of what the user keeps, and once each has ended.
std::vector<KillPoint> everySave()
{
    return {
        KillPoint{"layout save: as the state database is written",
                  {QStringLiteral("layout")},
                  {},
                  Moment::stateDatabaseWritten,
                  false,
                  reverseTheActiveLayout},
        KillPoint{"layout save: after it ended",
                  {QStringLiteral("layout")},
                  {},
                  Moment::saidReady,
                  false,
                  reverseTheActiveLayout},
        KillPoint{"profile rename: as the state database is written",
                  {QStringLiteral("rename")},
                  {},
                  Moment::stateDatabaseWritten,
                  false,
                  renameTheWeekend},
        KillPoint{"profile rename: after it ended",
                  {QStringLiteral("rename")},
                  {},
                  Moment::saidReady,
                  false,
                  renameTheWeekend},
        KillPoint{"profile delete: as the state database is written",
                  {QStringLiteral("delete")},
                  {},
                  Moment::stateDatabaseWritten,
                  false,
                  deleteTheWeekend},
        KillPoint{"profile delete: after it ended",
                  {QStringLiteral("delete")},
                  {},
                  Moment::saidReady,
                  false,
                  deleteTheWeekend},
        KillPoint{"settings write: as the preferences file is written",
                  {QStringLiteral("settings")},
                  {},
                  Moment::settingsWritten,
                  false,
                  chooseGerman},
        KillPoint{
            "settings write: after it ended", {QStringLiteral("settings")}, {}, Moment::saidReady, false, chooseGerman},
    };
}

// A style batch killed after each of the profile's seven applications.
std::vector<KillPoint> afterEachApplication()
{
    std::vector<KillPoint> points;
    for (int application = 1; application <= 7; ++application)
        points.push_back(KillPoint{"style batch: after application " + std::to_string(application),
                                   {QStringLiteral("batch"), QString::number(application)}});
    return points;
}

// The first start, while it creates the state database (the demo root has none yet).
std::vector<KillPoint> firstStart()
{
    return {KillPoint{
        "first start: as the state database appears", {QStringLiteral("profile")}, {}, Moment::stateDatabaseAppears}};
}

std::vector<KillPoint> onAFullDisk(std::vector<KillPoint> points)
{
    for (KillPoint &point : points)
        point.fullDisk = true;
    return points;
}

std::string cellName(const ::testing::TestParamInfo<KillPoint> &info)
{
    return std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, CrashMatrixTest, ::testing::ValuesIn(everyStep()), cellName);
INSTANTIATE_TEST_SUITE_P(StyleBatch, CrashMatrixTest, ::testing::ValuesIn(afterEachApplication()), cellName);
INSTANTIATE_TEST_SUITE_P(FirstStart, CrashMatrixTest, ::testing::ValuesIn(firstStart()), cellName);
INSTANTIATE_TEST_SUITE_P(EverySave, CrashMatrixTest, ::testing::ValuesIn(everySave()), cellName);
// The saves of the state database on a full disk: each refused with a clear error, nothing lost.
INSTANTIATE_TEST_SUITE_P(EverySaveOnAFullDisk, CrashMatrixTest,
                         ::testing::ValuesIn(onAFullDisk({everySave()[1], everySave()[3], everySave()[5]})), cellName);
INSTANTIATE_TEST_SUITE_P(EveryStepOnAFullDisk, CrashMatrixTest, ::testing::ValuesIn(onAFullDisk(everyStep())),
                         cellName);
// A full disk stops a style batch before its first application, as its transaction file cannot be written: one
// cell stands for the seven.
INSTANTIATE_TEST_SUITE_P(StyleBatchOnAFullDisk, CrashMatrixTest,
                         ::testing::Values(onAFullDisk(afterEachApplication()).front()), cellName);

} // namespace
