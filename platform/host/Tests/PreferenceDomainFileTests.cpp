/*
 * Tests how PreferenceDomain puts its file on disk when it writes. A domain file that is a link is
 * written through to the file it leads to, so the link and the values already there survive. After
 * a write, the file's mode depends on the domain's UnusableFile setting. The fixture sets umask
 * 022 for each test and builds HostPaths on the temporary directory.
 */
#include <HostPlatform/PreferenceDomain.h>
#include <HostPlatform/PreferenceDomainUserDefaults.h>
#include <HostPlatform/PropertyListCodec.h>

#include <TestSupport/TemporaryDirectory.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using HostPlatform::PreferenceDomain;
using HostPlatform::PropertyList;

class PreferenceDomainFileTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    void SetUp() override { m_umaskBefore = ::umask(022); }
    void TearDown() override { ::umask(m_umaskBefore); }

    // HostPaths roots every domain file under the temporary directory, in the given user's
    // Preferences folder.
    HostPaths paths{temp.path(), QStringLiteral("ada")};

private:
    mode_t m_umaskBefore = 0;
};

// The user keeps the Dock's preferences in a folder of their own and links them into place.
TEST_F(PreferenceDomainFileTest, ADomainLinkedIntoPlaceIsWrittenWhereItIsKept)
{
    PreferenceDomain dock(paths, QStringLiteral("com.apple.dock"));
    PropertyList::Dictionary before;
    before.set(QStringLiteral("autohide"), PropertyList::boolean(true));
    const QString kept =
        temp.createFile(QStringLiteral("dotfiles/dock.plist"),
                        HostPlatform::PropertyListCodec::encode(before, HostPlatform::PropertyListFormat::Binary));
    QDir().mkpath(QFileInfo(dock.filePath()).absolutePath());
    // The link sits four levels down, in Users/<user>/Library/Preferences, so ../../../.. reaches
    // the temporary directory and from there dotfiles/dock.plist.
    ASSERT_TRUE(QFile::link(QStringLiteral("../../../../dotfiles/dock.plist"), dock.filePath()));

    dock.setValue(QStringLiteral("tilesize"), PropertyList::real(48));

    // The write went through the link and did not replace it.
    EXPECT_TRUE(QFileInfo(dock.filePath()).isSymLink());
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PropertyList contents = HostPlatform::PropertyListCodec::decode(file.readAll());
    const PropertyList *tileSize = contents.asDictionary()->value(QStringLiteral("tilesize"));
    ASSERT_NE(tileSize, nullptr);
    EXPECT_EQ(*tileSize, PropertyList::real(48));
    // The key written before the link was set up is still there, so the write read the linked file
    // and added to it.
    EXPECT_NE(contents.asDictionary()->value(QStringLiteral("autohide")), nullptr);
}

// A file an earlier write left writable by everyone: the application's own defaults get the umask's permissions
// again, the user's Dock keeps what it was given.
TEST_F(PreferenceDomainFileTest, OnlyTheApplicationsOwnDomainTakesTheUmasksPermissions)
{
    struct Case
    {
        const char *name;
        QString domain;
        PreferenceDomain::UnusableFile unusable;
        mode_t before;
        QFile::Permissions writableByOthersAfter;
    };
    // Under umask 022, the setAside domain's 0666 must lose group and other write (0666 & ~022 =
    // 0644). The refusing domain's 0664 keeps its group write.
    const QList<Case> cases = {
        {"the application's own",
         HostPlatform::PreferenceDomainUserDefaults::applicationDomain,
         PreferenceDomain::UnusableFile::setAside,
         0666,
         {}},
        {"the user's Dock", QStringLiteral("com.apple.dock"), PreferenceDomain::UnusableFile::refuse, 0664,
         QFile::WriteGroup},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PreferenceDomain domain(paths, c.domain, c.unusable);
        // The first write creates the file, so the chmod below has something to act on.
        domain.setValue(QStringLiteral("first"), PropertyList::boolean(true));
        ASSERT_EQ(::chmod(QFile::encodeName(domain.filePath()).constData(), c.before), 0);

        // The second write replaces the file, and its mode is then compared.
        domain.setValue(QStringLiteral("second"), PropertyList::boolean(true));

        EXPECT_EQ(QFileInfo(domain.filePath()).permissions() & (QFile::WriteGroup | QFile::WriteOther),
                  c.writableByOthersAfter);
    }
}

} // namespace
