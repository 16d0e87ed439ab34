/*
 * Tests how BerthixIconResolver picks an icon, each test in its own host root. It recognises an
 * override path as any icon outside the bundle's own Contents/Resources, where path components
 * count after "." and ".." are resolved. The order runs from an override that loads, to a custom
 * icon set on the bundle, to the bundle's own icon, to the generic placeholder. A missing bundle
 * gets a question mark labelled with the app's name. A running instance lends its icon only when
 * its bundle path matches the configured one.
 */
#include <BerthixSystem/Icons/BerthixIconResolver.h>

#include <QDir>
#include <QFile>

#include <BerthixSystem/Icons/IconPlaceholders.h>
#include <BerthixSystem/Icons/IconWorkspace.h>

#include "IconFixtures.h"

using namespace IconTesting;

namespace {

using IconResolverTest = HostRootTest;

struct OverrideCase
{
    const char *name;
    // Relative rows are joined to the bundle path inside the test, because the bundle's location
    // is known only once it is created.
    std::optional<QString> iconPath; // relative to the bundle; absolute when it starts with "/"
    bool isOverride;
};

class OverridePathTest
    : public HostRootTest
    , public ::testing::WithParamInterface<OverrideCase>
{
};

TEST_P(OverridePathTest, OnlyIconsOutsideTheBundlesOwnResourcesAreOverrides)
{
    // The bundle has its own red icon in Contents/Resources, so each in-bundle row points at its
    // real resources folder.
    const QString bundle = createBundle(QStringLiteral("Maps"), QStringLiteral("com.example.maps"), Qt::red);
    const OverrideCase &row = GetParam();
    std::optional<QString> iconPath = row.iconPath;
    if (iconPath && !iconPath->startsWith(QLatin1Char('/')))
        *iconPath = bundle + QLatin1Char('/') + *iconPath;

    const std::optional<QString> override =
        BerthixIconResolver::fileBackedOverridePath(app(QStringLiteral("com.example.maps"), bundle, iconPath));

    // An override comes back as stored, without resolving any "." or ".." it contains.
    if (row.isOverride)
        EXPECT_EQ(override, iconPath) << "the path comes back exactly as stored";
    else
        EXPECT_EQ(override, std::nullopt);
}

// "Contents/./MacOS/../Resources/x.icns" resolves back inside Resources and so is not an override.
// "ResourcesOld" shares the text prefix but is a different folder, so only a component-wise check
// can refuse it.
INSTANTIATE_TEST_SUITE_P(
    IconPaths, OverridePathTest,
    ::testing::Values(OverrideCase{"none", std::nullopt, false},
                      OverrideCase{"ownResources", QStringLiteral("Contents/Resources/AppIcon.icns"), false},
                      OverrideCase{"ownResourcesNested", QStringLiteral("Contents/Resources/a/b.png"), false},
                      OverrideCase{"ownResourcesThroughDots", QStringLiteral("Contents/./MacOS/../Resources/x.icns"),
                                   false},
                      OverrideCase{"siblingWithSamePrefix", QStringLiteral("Contents/ResourcesOld/AppIcon.icns"), true},
                      OverrideCase{"leavingThroughDots", QStringLiteral("Contents/Resources/../Other/x.png"), true},
                      OverrideCase{"elsewhere", QStringLiteral("/tmp/icons/custom.png"), true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(IconResolverTest, AnOverrideThatLoadsWinsAndOneThatDoesNotFallsBackToTheBundle)
{
    const QString bundle = createBundle(QStringLiteral("Maps"), QStringLiteral("com.example.maps"), Qt::red);
    const QString blue = createImageFile(QStringLiteral("icons/blue.png"), Qt::blue);
    const QString notAnImage = temp.createFile(QStringLiteral("icons/notes.png"), "plain text");

    EXPECT_EQ(centreColour(BerthixIconResolver::icon(app(QStringLiteral("com.example.maps"), bundle, blue))),
              QColor(Qt::blue));
    // Both a text file named like a PNG and a path with no file fail to load, so each falls back
    // to the bundle's red icon.
    for (const QString &fallback : {notAnImage, temp.filePath(QStringLiteral("icons/missing.png"))}) {
        EXPECT_EQ(centreColour(BerthixIconResolver::icon(app(QStringLiteral("com.example.maps"), bundle, fallback))),
                  QColor(Qt::red))
            << fallback.toStdString();
    }
}

TEST_F(IconResolverTest, AMissingBundleGetsTheQuestionMarkDescribedByTheApplicationsName)
{
    // Gone.app is never created, so this goes straight to the placeholder.
    const QImage icon = BerthixIconResolver::defaultIcon(
        app(QStringLiteral("com.example.gone"), host().applicationsDirectory() + QStringLiteral("/Gone.app"), {},
            QStringLiteral("Gone Fishing")));

    EXPECT_FALSE(icon.isNull());
    // The question mark carries the app's display name as image text under the placeholder
    // description key.
    EXPECT_EQ(icon.text(QString::fromLatin1(BerthixSystem::IconPlaceholders::descriptionKey)),
              QStringLiteral("Gone Fishing"));
}

TEST_F(IconResolverTest, TheBundleShowsItsCustomIconElseItsOwnElseTheGenericOne)
{
    const QString own = createBundle(QStringLiteral("Own"), QStringLiteral("com.example.own"), Qt::red);
    const QString plain = createBundle(QStringLiteral("Plain"), QStringLiteral("com.example.plain"), std::nullopt);

    EXPECT_EQ(centreColour(BerthixIconResolver::defaultIcon(app(QStringLiteral("com.example.own"), own))),
              QColor(Qt::red));
    // A bundle with no icon file yields exactly the generic placeholder picture.
    EXPECT_EQ(BerthixIconResolver::defaultIcon(app(QStringLiteral("com.example.plain"), plain)),
              BerthixIconResolver::placeholderIcon());

    // A custom icon set through IconWorkspace on the bundle outranks the bundle's own red icon.
    ASSERT_TRUE(BerthixSystem::IconWorkspace::setIcon(solidImage(Qt::green), own));
    EXPECT_EQ(centreColour(BerthixIconResolver::defaultIcon(app(QStringLiteral("com.example.own"), own))),
              QColor(Qt::green));
}

TEST_F(IconResolverTest, OnlyTheRunningInstanceAtTheConfiguredPathLendsItsIcon)
{
    const QString installed = createBundle(QStringLiteral("Editor"), QStringLiteral("com.example.editor"), Qt::red);
    // This copy has the same name and bundle ID but lives under Users/Shared, so it differs from
    // the configured path.
    const QString copy = createBundle(QStringLiteral("Editor"), QStringLiteral("com.example.editor"), Qt::red,
                                      QStringLiteral("Users/Shared"));
    launch(QStringLiteral("com.example.editor"), copy, QColor(Qt::blue));

    // The running copy's blue icon is ignored, because its path is not the configured one.
    EXPECT_EQ(centreColour(BerthixIconResolver::defaultIcon(app(QStringLiteral("com.example.editor"), installed))),
              QColor(Qt::red));

    // The trailing slash still matches the installed path, so paths are compared after
    // normalising, and the running instance's green icon wins over the bundle's red one.
    launch(QStringLiteral("com.example.editor"), installed + QStringLiteral("/"), QColor(Qt::green));
    EXPECT_EQ(centreColour(BerthixIconResolver::defaultIcon(app(QStringLiteral("com.example.editor"), installed))),
              QColor(Qt::green));
}

} // namespace
