/*
 * Tests for the application path classifier and for the capability resolver's item kinds, against
 * a host root created fresh for each test. Real bundle folders and symbolic links are made on
 * disk, so the classification is checked against resolved paths, not just against strings.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QtGlobal>

#include <gtest/gtest.h>

#include <optional>

#include <BerthixDomain/ApplicationPathClassifier.h>
#include <BerthixDomain/ItemCapabilities.h>
#include <HostPaths/HostPaths.h>
#include <TestSupport/TemporaryDirectory.h>

#include "LayoutFixtures.h"

using namespace Qt::StringLiterals;
using Kind = BerthixDockItemKind;

namespace {

// The classifier answers for the process's host root: each test points it at a root of its own and puts the
// earlier setting back.
class ApplicationPathClassifierTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    // The fixture records whether the variable was set at all, so that an unset variable and an
    // empty value are restored differently.
    ApplicationPathClassifierTest()
        : m_previousRoot(qEnvironmentVariableIsSet("BERTHIX_HOST_ROOT")
                             ? std::optional<QByteArray>(qgetenv("BERTHIX_HOST_ROOT"))
                             : std::nullopt)
    {
        // The base class has already created temp by this point. encodeName converts the path to
        // the file-system encoding the environment expects.
        qputenv("BERTHIX_HOST_ROOT", QFile::encodeName(temp.path()));
    }

    ~ApplicationPathClassifierTest() override
    {
        if (m_previousRoot)
            qputenv("BERTHIX_HOST_ROOT", *m_previousRoot);
        else
            qunsetenv("BERTHIX_HOST_ROOT");
    }

    // Built on each call rather than stored in the fixture.
    HostPaths host() const { return HostPaths::processDefault(); }

    // A bundle folder on disk.
    QString bundle(const QString &folder, const QString &name) const
    {
        const QString path = folder + u'/' + name;
        // mkpath also creates the missing parent folders. EXPECT is used because ASSERT cannot
        // appear in a function that returns a value.
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

private:
    std::optional<QByteArray> m_previousRoot;
};

TEST_F(ApplicationPathClassifierTest, ApplicationsInsideTheSystemFolderAreSystemApplications)
{
    const QString system = host().systemApplicationsDirectory();
    const QString user = host().applicationsDirectory();
    const QString systemApp = bundle(system, u"Mail.app"_s);
    const QString userApp = bundle(user, u"Editor.app"_s);
    const QString linkToSystem = user + u"/Mail Link.app"_s;
    const QString linkToUser = system + u"/Editor Link.app"_s;
    ASSERT_TRUE(QFile::link(systemApp, linkToSystem));
    ASSERT_TRUE(QFile::link(userApp, linkToUser));
    // The system prefix without its last character, used to check the folder itself and a sibling
    // whose name merely starts with it.
    const QString systemFolder = host().systemPrefix().chopped(1);

    // A path that does not exist still counts as system by its location. Links are judged by their
    // targets. A shared name prefix does not count, and ".." segments that climb out of the system
    // folder do not either.
    const struct
    {
        QString path;
        bool expected;
    } cases[] = {
        {systemApp, true},
        {system + u"/Not Installed.app"_s, true},
        {linkToSystem, true},
        {userApp, false},
        {linkToUser, false},
        {systemFolder, false},
        {systemFolder + u"X/Tool.app"_s, false},
        {system + u"/../../Applications/Editor.app"_s, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BerthixApplicationPathClassifier::isSystemApplication(c.path), c.expected) << c.path.toStdString();
    }
}

// Separators are classified by their type. Applications count as system ones only if they lie in
// the system folder and have a name.
TEST_F(ApplicationPathClassifierTest, KindOfAnItemIsItsSeparatorTypeOrWhereItsApplicationLies)
{
    using namespace BerthixLayoutTesting;
    const QString systemApp = bundle(host().systemApplicationsDirectory(), u"Mail.app"_s);
    const QString userApp = bundle(host().applicationsDirectory(), u"Editor.app"_s);
    const auto appTile = [](const QString &path, std::optional<QString> name) {
        return BerthixDockLayoutItem::persisted(u"com.example.app"_s, path, std::move(name), std::nullopt, u"app"_s);
    };
    const struct
    {
        const char *name;
        BerthixDockLayoutItem item;
        Kind expected;
    } cases[] = {
        {"spacer", spacer(), Kind::largeSeparator},
        {"small spacer", smallSpacer(), Kind::smallSeparator},
        {"item type spacer alone",
         BerthixDockLayoutItem::persisted(std::nullopt, std::nullopt, std::nullopt, std::nullopt, u"spacer"_s),
         Kind::largeSeparator},
        {"unknown separator type",
         BerthixDockLayoutItem::persisted(u"__separator:wide"_s, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt),
         Kind::smallSeparator},
        {"system application", appTile(systemApp, u"Mail"_s), Kind::systemApp},
        {"application", appTile(userApp, u"Editor"_s), Kind::app},
        {"system path without a name", appTile(systemApp, std::nullopt), Kind::app},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BerthixItemCapabilityResolver::kind(c.item), c.expected) << c.name;
    }
    // The overload for catalog records classifies a record on a system path as a system
    // application.
    EXPECT_EQ(BerthixItemCapabilityResolver::kind(BerthixDockApp(u"com.apple.mail"_s, systemApp, u"Mail"_s,
                                                                 std::nullopt, std::nullopt, 0, std::nullopt)),
              Kind::systemApp);
}

} // namespace
