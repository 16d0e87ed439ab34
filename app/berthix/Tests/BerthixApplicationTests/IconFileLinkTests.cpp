#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <HostPlatform/Workspace/CustomIcons.h>
#include <TestSupport/RunTask.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ostream>

#include "AppCoordinatorFixture.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;
namespace CustomIcons = HostPlatform::CustomIcons;

namespace {

enum class Road {
    customIcon,
    styleBatch,
};

struct LinkCase
{
    const char *name;
    bool absolute;
    Road road;
};

void PrintTo(const LinkCase &linkCase, std::ostream *stream)
{
    *stream << linkCase.name;
}

const LinkCase linkCases[] = {
    {"absoluteLinkGivenACustomIcon", true, Road::customIcon},
    {"relativeLinkGivenACustomIcon", false, Road::customIcon},
    {"absoluteLinkStyledInABatch", true, Road::styleBatch},
    {"relativeLinkStyledInABatch", false, Road::styleBatch},
};

// A started application over the user's Dock of Mail and Notes, where Mail came from an archive whose bundle holds its
// icon file as a link to a document of the user's.
class IconFileLinkTest
    : public OwnProfileOverMailAndNotesTest
    , public ::testing::WithParamInterface<LinkCase>
{
protected:
    QString mailPath() const { return mail.asDockApp()->path(); }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_P(IconFileLinkTest, TheDocumentIsNeverWrittenAndTheQuitPutsTheLinkBack)
{
    const LinkCase &linkCase = GetParam();
    const QString documents = host.homeDirectory() + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir().mkpath(documents));
    const QString thesis = documents + QStringLiteral("/thesis.txt");
    {
        QFile file(thesis);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("my thesis") == 9);
    }
    const QString link =
        linkCase.absolute ? thesis
                          : QStringLiteral("../../Users/") + host.userName() + QStringLiteral("/Documents/thesis.txt");
    ASSERT_TRUE(QFile::link(link, CustomIcons::iconFilePath(mailPath())));
    ASSERT_EQ(contents(CustomIcons::iconFilePath(mailPath())), QByteArray("my thesis"));

    switch (linkCase.road) {
    case Road::customIcon:
        ASSERT_EQ(runTask(coordinator->iconCoordinator()->applyCustomIcon(
                      iconFile(QStringLiteral("green.png"), Qt::green), *mail.asDockApp(), true, {})),
                  BerthixIconApplyResult::direct());
        break;
    case Road::styleBatch:
        ASSERT_EQ(runTask(coordinator->styleCoordinator()->apply(BerthixIconStyleID::sakura, {*mail.asDockApp()}))
                      .changedCount,
                  1);
        break;
    }
    EXPECT_EQ(contents(thesis), QByteArray("my thesis"));
    EXPECT_TRUE(CustomIcons::hasCustomIcon(mailPath()));
    EXPECT_EQ(CustomIcons::iconFileLink(mailPath()), std::nullopt) << "the link itself gave way to the icon";

    EXPECT_TRUE(runTask(coordinator->prepareForTermination()));

    EXPECT_EQ(contents(thesis), QByteArray("my thesis"));
    EXPECT_EQ(CustomIcons::iconFileLink(mailPath()), link);
    EXPECT_FALSE(CustomIcons::hasCustomIcon(mailPath()));
}

INSTANTIATE_TEST_SUITE_P(Links, IconFileLinkTest, ::testing::ValuesIn(linkCases),
                         [](const ::testing::TestParamInfo<LinkCase> &info) { return std::string(info.param.name); });

} // namespace
