// The catalog over a generated tree of 2,000 application bundles in 20 scan folders: a full scan (of a tree whose
// files were just dropped from the page cache, and of a cached one interleaved with its floors), the bare walk that a
// full scan is measured against (list the same bundles and parse their Info.plist, nothing else), the incremental
// rescan and reconcile of one folder after one bundle changed, as a directory report causes it, and a load of the 2,000
// stored records.
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BerthixCatalog/AppCatalogStore.h>
#include <BerthixCatalog/AppScanner.h>
#include <BerthixCatalog/AppUsageMetadata.h>
#include <HostPaths/HostPaths.h>
#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/Workspace/ApplicationMetadataStore.h>

using HostPlatform::PropertyList;

namespace {

constexpr int bundleCount = 2000;
constexpr int rootCount = 20;
// Every tenth application has been launched, so the metadata index knows it.
constexpr int usedEvery = 10;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the benchmark tree");
}

// Bundles as real applications have them: a binary Info.plist with the usual keys, an icon and an executable; a
// fifth of them one folder deeper, as in "Utilities".
struct Tree
{
    QTemporaryDir directory;
    HostPaths host{directory.filePath(QStringLiteral("host")), QStringLiteral("bench")};
    QStringList roots;

    Tree()
    {
        for (int root = 0; root < rootCount; ++root)
            roots.append(directory.filePath(QStringLiteral("Applications %1").arg(root)));
        HostPlatform::ApplicationMetadataStore index(host);
        for (int number = 0; number < bundleCount; ++number) {
            const QString bundle = bundlePath(number);
            PropertyList::Dictionary info;
            info.set(QStringLiteral("CFBundleIdentifier"),
                     PropertyList::text(QStringLiteral("com.example.app%1").arg(number)));
            info.set(QStringLiteral("CFBundleName"), PropertyList::text(QStringLiteral("Application %1").arg(number)));
            info.set(QStringLiteral("CFBundleShortVersionString"),
                     PropertyList::text(QStringLiteral("1.%1").arg(number)));
            info.set(QStringLiteral("CFBundleVersion"), PropertyList::text(QString::number(number)));
            info.set(QStringLiteral("CFBundleExecutable"), PropertyList::text(QStringLiteral("Application")));
            info.set(QStringLiteral("CFBundleIconFile"), PropertyList::text(QStringLiteral("AppIcon")));
            info.set(QStringLiteral("CFBundlePackageType"), PropertyList::text(QStringLiteral("APPL")));
            info.set(QStringLiteral("LSMinimumSystemVersion"), PropertyList::text(QStringLiteral("13.0")));
            writeFile(
                bundle + QStringLiteral("/Contents/Info.plist"),
                HostPlatform::PropertyListCodec::encode(PropertyList(info), HostPlatform::PropertyListFormat::Binary));
            writeFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"), QByteArray(4096, 'i'));
            writeFile(bundle + QStringLiteral("/Contents/MacOS/Application"), QByteArray(4096, 'x'));
            if (number % usedEvery == 0) {
                index.setMetadata(bundle, HostPlatform::ApplicationMetadata{
                                              BaseTime::fromSecondsSince1970(1700000000 + number), number});
            }
        }
    }

    QString bundlePath(int number) const
    {
        const QString folder = number % 5 == 0 ? QStringLiteral("/Utilities") : QString();
        return roots.at(number % rootCount) + folder + QStringLiteral("/Application %1.app").arg(number);
    }

    BerthixAppScanner scanner() const { return BerthixAppScanner(BerthixCatalog::hostMetadataIndex(host)); }

    // Written data first, so that nothing dirty stays behind; then the kernel is told the tree's files are not
    // needed. Folder entries and inodes stay cached: this is a cold read of the files, not of the file system.
    void dropFromPageCache() const
    {
        const int folder = ::open(QFile::encodeName(directory.path()).constData(), O_RDONLY | O_DIRECTORY);
        ::syncfs(folder);
        ::close(folder);
        QDirIterator files(directory.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const int file = ::open(QFile::encodeName(files.next()).constData(), O_RDONLY);
            ::posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
            ::close(file);
        }
    }
};

Tree &sharedTree()
{
    static Tree tree;
    return tree;
}

void expectAll(benchmark::State &state, const BerthixAppScanBatch &batch)
{
    qsizetype found = 0;
    for (const BerthixAppRootScanResult &result : batch.rootResults)
        found += result.records().value_or(QList<BerthixAppCatalogRecord>()).size();
    if (found != bundleCount)
        state.SkipWithError("the scan did not find every bundle");
}

void fullScanCold(benchmark::State &state)
{
    const Tree &tree = sharedTree();
    const BerthixAppScanner scanner = tree.scanner();
    for (auto _ : state) {
        state.PauseTiming();
        tree.dropFromPageCache();
        state.ResumeTiming();
        expectAll(state, scanner.scan(tree.roots));
    }
}
BENCHMARK(fullScanCold)->Unit(benchmark::kMillisecond)->Iterations(5);

void walk(const QByteArray &folder, int &found)
{
    DIR *directory = ::opendir(folder.constData());
    if (!directory)
        return;
    while (const dirent *entry = ::readdir(directory)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray path = folder + '/' + entry->d_name;
        if (QByteArray(entry->d_name).endsWith(".app")) {
            QFile file(QFile::decodeName(path + "/Contents/Info.plist"));
            if (file.open(QIODevice::ReadOnly)) {
                benchmark::DoNotOptimize(HostPlatform::PropertyListCodec::decode(file.readAll()));
                ++found;
            }
        } else if (entry->d_type == DT_DIR) {
            walk(path, found);
        }
    }
    ::closedir(directory);
}

// The floor of a full scan.
void bareWalk(benchmark::State &state)
{
    const Tree &tree = sharedTree();
    for (auto _ : state) {
        int found = 0;
        for (const QString &root : tree.roots)
            walk(QFile::encodeName(root), found);
        if (found != bundleCount)
            state.SkipWithError("the walk did not find every bundle");
    }
}
BENCHMARK(bareWalk)->Unit(benchmark::kMillisecond);

// The same walk with the property-list library itself in place of our codec: read the file, parse it, take the
// identifier. The goal of a full scan is within 1.5 times this.
void rawLibraryWalk(const QByteArray &folder, int &found)
{
    DIR *directory = ::opendir(folder.constData());
    if (!directory)
        return;
    while (const dirent *entry = ::readdir(directory)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray path = folder + '/' + entry->d_name;
        if (QByteArray(entry->d_name).endsWith(".app")) {
            QFile file(QFile::decodeName(path + "/Contents/Info.plist"));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            plist_t root = nullptr;
            plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
            char *identifier = nullptr;
            if (plist_t node = root ? plist_dict_get_item(root, "CFBundleIdentifier") : nullptr)
                plist_get_string_val(node, &identifier);
            if (identifier)
                ++found;
            std::free(identifier);
            plist_free(root);
        } else if (entry->d_type == DT_DIR) {
            rawLibraryWalk(path, found);
        }
    }
    ::closedir(directory);
}

void rawLibraryWalk(benchmark::State &state)
{
    const Tree &tree = sharedTree();
    for (auto _ : state) {
        int found = 0;
        for (const QString &root : tree.roots)
            rawLibraryWalk(QFile::encodeName(root), found);
        if (found != bundleCount)
            state.SkipWithError("the walk did not find every bundle");
    }
}
BENCHMARK(rawLibraryWalk)->Unit(benchmark::kMillisecond);

// The full scan, warm, beside its two floors, interleaved by the benchmark itself: each of 15 rounds runs the scan,
// the raw walk and the bare walk in turn, so that a change of the machine's load meets all three alike, and the
// figures are the medians of the 15 rounds ("scan_ms" is also the iteration's time).
void fullScanWarmInterleaved(benchmark::State &state)
{
    constexpr int rounds = 15;
    const Tree &tree = sharedTree();
    const BerthixAppScanner scanner = tree.scanner();
    const auto walkAll = [&tree](void (*walker)(const QByteArray &, int &)) {
        int found = 0;
        for (const QString &root : tree.roots)
            walker(QFile::encodeName(root), found);
        return found;
    };
    const auto median = [](std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    for (auto _ : state) {
        std::vector<double> scans, rawWalks, bareWalks;
        int walked = 0;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer clock;
            clock.start();
            const BerthixAppScanBatch batch = scanner.scan(tree.roots);
            scans.push_back(double(clock.nsecsElapsed()) / 1e6);
            expectAll(state, batch);
            clock.restart();
            walked += walkAll(&rawLibraryWalk);
            rawWalks.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            walked += walkAll(&walk);
            bareWalks.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        if (walked != 2 * rounds * bundleCount)
            state.SkipWithError("a walk did not find every bundle");
        const double scan = median(scans);
        state.SetIterationTime(scan / 1000);
        state.counters["scan_ms"] = scan;
        state.counters["raw_walk_ms"] = median(rawWalks);
        state.counters["bare_walk_ms"] = median(bareWalks);
        state.counters["scan_to_raw_walk"] = scan / median(rawWalks);
    }
}
BENCHMARK(fullScanWarmInterleaved)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void bareWalkCold(benchmark::State &state)
{
    const Tree &tree = sharedTree();
    for (auto _ : state) {
        state.PauseTiming();
        tree.dropFromPageCache();
        state.ResumeTiming();
        int found = 0;
        for (const QString &root : tree.roots)
            walk(QFile::encodeName(root), found);
        if (found != bundleCount)
            state.SkipWithError("the walk did not find every bundle");
    }
}
BENCHMARK(bareWalkCold)->Unit(benchmark::kMillisecond)->Iterations(5);

// One bundle's Info.plist changes; its folder alone is rescanned and reconciled into the stored catalog.
void incrementalRescanAfterOneChange(benchmark::State &state)
{
    const Tree &tree = sharedTree();
    const QTemporaryDir databaseDirectory;
    const BerthixAppCatalogStore store(databaseDirectory.filePath(QStringLiteral("app-catalog.sqlite3")),
                                       QZDefaultAppSchedulers::live());
    const BerthixAppScanner scanner = tree.scanner();
    QCoro::waitFor(store.apply(scanner.scan(tree.roots).rootResults, tree.roots));
    const int changedNumber = 7;
    const QString changedRoot = tree.roots.at(changedNumber % rootCount);
    const QByteArray changed =
        QFile::encodeName(tree.bundlePath(changedNumber) + QStringLiteral("/Contents/Info.plist"));
    long step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        struct stat info
        {
        };
        ::stat(changed.constData(), &info);
        timespec times[2] = {info.st_atim, info.st_mtim};
        times[1].tv_sec += ++step;
        ::utimensat(AT_FDCWD, changed.constData(), times, 0);
        state.ResumeTiming();
        const BerthixAppCatalogUpdate update = QCoro::waitFor(store.apply({scanner.scanRoot(changedRoot)}, tree.roots));
        if (update.diff != BerthixAppCatalogDiff{0, 1, 0} || update.apps.size() != bundleCount)
            state.SkipWithError("the rescan did not update exactly the changed bundle");
    }
}
BENCHMARK(incrementalRescanAfterOneChange)->Unit(benchmark::kMillisecond);

void catalogLoad(benchmark::State &state)
{
    const Tree &tree = sharedTree();
    const QTemporaryDir databaseDirectory;
    const BerthixAppCatalogStore store(databaseDirectory.filePath(QStringLiteral("app-catalog.sqlite3")),
                                       QZDefaultAppSchedulers::live());
    QCoro::waitFor(store.apply(tree.scanner().scan(tree.roots).rootResults, tree.roots));
    for (auto _ : state) {
        const QList<BerthixDockApp> apps = QCoro::waitFor(store.loadCachedApps(tree.roots));
        if (apps.size() != bundleCount)
            state.SkipWithError("the load did not return every record");
    }
}
BENCHMARK(catalogLoad)->Unit(benchmark::kMillisecond);

} // namespace
