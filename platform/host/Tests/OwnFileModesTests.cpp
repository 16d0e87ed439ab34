#include <HostPlatform/OwnFileModes.h>

#include <TestSupport/TemporaryDirectory.h>

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeAt(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(0);
}

class OwnFileModes : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    void SetUp() override { m_umaskBefore = ::umask(027); }
    void TearDown() override { ::umask(m_umaskBefore); }

private:
    mode_t m_umaskBefore = 0;
};

// What an earlier start left open is narrowed to the umask's permissions, what is narrower already keeps them, and a
// link planted where the program keeps its files leads nowhere the program changes.
TEST_F(OwnFileModes, NarrowingTakesAwayWhatTheUmaskForbidsAndFollowsNoLink)
{
    const QString shared = temp.createDirectory(QStringLiteral("Documents/Shared"));
    const QString notes = temp.createFile(QStringLiteral("Documents/notes.txt"), "notes");
    struct Case
    {
        const char *name;
        QString path;
        QString linkTo; // a link stands at the path when set
        mode_t before; // of the path, or of what the link leads to
        mode_t after;
    };
    const QList<Case> cases = {
        {"a folder open to everyone", temp.createDirectory(QStringLiteral("State")), {}, 0777, 0750},
        {"a database writable by everyone", temp.createFile(QStringLiteral("State/state.sqlite3"), ""), {}, 0666, 0640},
        {"a file narrower than the umask", temp.createFile(QStringLiteral("State/private"), ""), {}, 0600, 0600},
        {"a link to a folder of the user's", temp.filePath(QStringLiteral("State/cache")), shared, 0777, 0777},
        {"a link to a file of the user's", temp.filePath(QStringLiteral("State/other.sqlite3")), notes, 0666, 0666},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString changed = c.linkTo.isEmpty() ? c.path : c.linkTo;
        ASSERT_EQ(::chmod(QFile::encodeName(changed).constData(), c.before), 0);
        if (!c.linkTo.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.linkTo, c.path));
        }

        HostPlatform::narrowToUmask(c.path);

        EXPECT_EQ(modeAt(changed), c.after);
    }
}

} // namespace
