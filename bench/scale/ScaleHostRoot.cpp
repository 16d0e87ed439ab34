#include "ScaleHostRoot.h"

#include <BerthixDomain/Config.h>
#include <BerthixSystem/Config/BerthixConfigStore.h>
#include <HostPlatform/Workspace/ApplicationMetadataStore.h>
#include <HostRoots/HostRootGenerator.h>

#include <QDir>

#include <array>

namespace BerthixBenchmark {

namespace {

using HostRoots::IconArtwork::Mark;

constexpr std::array words{"Atlas",  "Beacon", "Cinder",  "Delta",   "Ember",  "Fathom", "Glade",
                           "Harbor", "Iris",   "Juniper", "Kestrel", "Lumen",  "Meadow", "Nimbus",
                           "Orbit",  "Pillar", "Quarry",  "Ridge",   "Summit", "Tundra"};
constexpr std::array marks{Mark::circle, Mark::triangle, Mark::bars, Mark::ring, Mark::diamond, Mark::grid};

// Picks a tile's application by stepping 97 per profile and 31 per tile, wrapped by
// applicationCount; for profile 1, tile 2 the sum is 97 + 62 = 159 before the wrap.
int tileApplication(int profile, int tile)
{
    return (profile * 97 + tile * 31) % ScaleHostRoot::applicationCount;
}

} // namespace

const ScaleHostRoot &ScaleHostRoot::shared()
{
    // A function-local static, built on the first call and shared by every benchmark in the run.
    static const ScaleHostRoot root;
    return root;
}

QString ScaleHostRoot::keptRootFolder()
{
    return qEnvironmentVariable("BERTHIX_SCALE_ROOT");
}

// m_folder must be constructed before m_paths, since the root is taken from it when
// BERTHIX_SCALE_ROOT is empty or unset.
ScaleHostRoot::ScaleHostRoot()
    : m_paths(keptRootFolder().isEmpty() ? m_folder.filePath(QStringLiteral("root"))
                                         : QDir(keptRootFolder()).absolutePath(),
              HostPaths::currentUserName())
{
    writeApplications();
    writeConfiguration();
}

ScaleHostRoot::~ScaleHostRoot()
{
    HostRoots::stopRootProcesses(m_paths);
}

QString ScaleHostRoot::bundleIdentifier(int number)
{
    return QStringLiteral("com.example.scale.app%1").arg(number);
}

QString ScaleHostRoot::name(int number)
{
    // The word is chosen by the number modulo the 20 words, followed by the number itself: 7 gives
    // "Harbor 7", and 27 gives "Harbor 27".
    return QStringLiteral("%1 %2").arg(QLatin1String(words[std::size_t(number) % words.size()])).arg(number);
}

QString ScaleHostRoot::profileName(int profile)
{
    return QStringLiteral("Profile %1").arg(profile + 1);
}

QStringList ScaleHostRoot::profileBundleIdentifiers(int profile)
{
    QStringList identifiers;
    for (int tile = 0; tile < tilesPerProfile; ++tile)
        identifiers.append(bundleIdentifier(tileApplication(profile, tile)));
    return identifiers;
}

QString ScaleHostRoot::bundlePath(int number) const
{
    QString folder = m_paths.applicationsDirectory();
    // The mod-8 test comes first, so 39 goes to the user's Applications folder although 39 % 5 ==
    // 4. Numbers such as 9 go to Utilities, and the rest go to the main Applications folder.
    if (number % 8 == 7)
        folder = m_paths.userApplicationsDirectory();
    else if (number % 5 == 4)
        folder += QStringLiteral("/Utilities");
    return folder + QLatin1Char('/') + name(number) + QStringLiteral(".app");
}

void ScaleHostRoot::writeApplications()
{
    const HostRoots::HostRootGenerator generator(m_paths, QStringLiteral(BERTHIX_STAND_IN_DIR));
    generator.createSkeleton();
    generator.installStandIns();
    HostPlatform::ApplicationMetadataStore usage(m_paths);
    QStringList usersDock;
    for (int number = 0; number < applicationCount; ++number) {
        HostRoots::ApplicationSpec spec{name(number), bundleIdentifier(number)};
        spec.color = QColor::fromHsv((number * 37) % 360, 160, 210);
        spec.mark = marks[std::size_t(number) % marks.size()];
        const QString bundle = bundlePath(number);
        // The generator receives the bundle's parent folder. bundlePath is recomputed from the
        // number here and in writeConfiguration, so both agree.
        generator.createApplication(bundle.section(QLatin1Char('/'), 0, -2), spec);
        m_names.append(spec.name);
        // Usage metadata is written only for numbers ending in 3, with the time stepping 600
        // seconds per number.
        if (number % 10 == 3)
            usage.setMetadata(bundle, {BaseTime::fromSecondsSince1970(1'700'000'000 + number * 600), number % 97});
        if (number < 12)
            usersDock.append(bundle);
    }
    // The user's Dock holds the first twelve bundles, in number order.
    generator.writeDockDomain(usersDock);
}

void ScaleHostRoot::writeConfiguration() const
{
    const QString firstProfile = profileName(0);
    BerthixConfig config = BerthixConfig::defaults(firstProfile);
    config.gridSortMode = QStringLiteral("name_az");
    // Cleared so that the order lists the generated profiles in creation order.
    config.profileOrder.clear();
    for (int profile = 0; profile < profileCount; ++profile) {
        BerthixProfile layout;
        for (int tile = 0; tile < tilesPerProfile; ++tile) {
            const int number = tileApplication(profile, tile);
            layout.dockLayout.append(BerthixDockLayoutItem::fromApp(
                BerthixDockApp(bundleIdentifier(number), bundlePath(number), name(number), std::nullopt, std::nullopt,
                               0, std::nullopt)));
        }
        config.profiles.insert(profileName(profile), layout);
        config.profileOrder.append(profileName(profile));
    }
    const QString pictures = m_paths.homeDirectory() + QStringLiteral("/Pictures/Icons");
    QDir().mkpath(pictures);
    // Custom icons go to numbers 0, customIconEvery, 2 × customIconEvery and so on, each a
    // rendered PNG under the home folder's Pictures/Icons.
    for (int number = 0; number < applicationCount; number += customIconEvery) {
        const QString picture = pictures + QStringLiteral("/%1.png").arg(number);
        HostRoots::IconArtwork::render(QColor::fromHsv((number * 53) % 360, 200, 180), Mark::ring).save(picture);
        config.globalIcons.customIcons.insert(bundleIdentifier(number), picture);
    }
    config.activeProfile = firstProfile;
    config.ensureProfiles();
    // Saved into the root's state directory.
    BerthixConfigStore(std::nullopt, QZAppEnvironment(m_paths.stateDirectory())).save(config);
}

} // namespace BerthixBenchmark
