#include <HostPlatform/AtomicFile.h>

#include <TestSupport/SmallFileSystem.h>
#include <TestSupport/TemporaryDirectory.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using HostPlatform::AtomicFileError;
using HostPlatform::writeFileAtomically;

class AtomicFile : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    QByteArray contents(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporaryBehind)
{
    const QString path = temp.createFile(QStringLiteral("journal.plist"), QByteArray(4096, 'o'));
    writeFileAtomically(path, "new");
    EXPECT_EQ(contents(path), QByteArray("new"));
    writeFileAtomically(temp.filePath(QStringLiteral("fresh.plist")), QByteArray());
    EXPECT_EQ(contents(temp.filePath(QStringLiteral("fresh.plist"))), QByteArray());
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("fresh.plist"), QStringLiteral("journal.plist")}));
}

TEST_F(AtomicFile, FolderInTheWayIsAnErrorAndStaysAsItWas)
{
    temp.createFile(QStringLiteral("state.plist/inside"), "kept");
    EXPECT_THROW(writeFileAtomically(temp.filePath(QStringLiteral("state.plist")), "new"), AtomicFileError);
    EXPECT_EQ(contents(temp.filePath(QStringLiteral("state.plist/inside"))), QByteArray("kept"));
}

TEST_F(AtomicFile, ATemporaryFileLeftByAKilledWriteIsRemovedByTheNextWrite)
{
    // A name is matched as it is, even where it reads like a pattern.
    for (const QString &name : {QStringLiteral("journal.plist"), QStringLiteral("App [1]*?.plist")}) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = name + QStringLiteral(" folder/");
        const QString path = temp.createFile(folder + name, "old");
        temp.createFile(folder + name + QStringLiteral(".tmp-killed"), "half of a write");
        // One that a writer still holds is not abandoned.
        const QString held = temp.createFile(folder + name + QStringLiteral(".tmp-running"), "being written");
        const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        temp.createFile(folder + QStringLiteral("other.plist.tmp-killed"), "another file's");

        writeFileAtomically(path, "new");
        ::close(holder);

        EXPECT_EQ(contents(path), QByteArray("new"));
        EXPECT_EQ(QDir(temp.filePath(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{name, name + QStringLiteral(".tmp-running"), QStringLiteral("other.plist.tmp-killed")}));
    }
}

// Reads of the folder show as access events on the folder itself, which carry no name. Events alike are merged until
// they are read, so the events are read after each write.
TEST_F(AtomicFile, ManyWritesIntoOneFolderReadItOnce)
{
    const QString folder = temp.filePath(QStringLiteral("thumbnails"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(::inotify_add_watch(watcher, QFile::encodeName(folder).constData(), IN_ACCESS), 0);
    const auto readTheFolder = [watcher] {
        bool read = false;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t size; (size = ::read(watcher, buffer, sizeof buffer)) > 0;) {
            for (ssize_t offset = 0; offset < size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
                read = read || event->len == 0;
                offset += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return read;
    };

    writeFileAtomically(folder + QStringLiteral("/0.png"), "icon");
    const bool firstWriteRead = readTheFolder();
    int laterWritesThatRead = 0;
    for (int file = 1; file < 40; ++file) {
        writeFileAtomically(folder + QStringLiteral("/%1.png").arg(file), "icon");
        laterWritesThatRead += readTheFolder() ? 1 : 0;
    }
    ::close(watcher);

    EXPECT_TRUE(firstWriteRead);
    EXPECT_EQ(laterWritesThatRead, 0);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 40);
}

TEST(AtomicFileOnAFullDisk, SaysSoAndKeepsTheOldFile)
{
    const BerthixTesting::SmallFileSystem disk(64 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a small file system needs privileges";
    const QString path = disk.filePath(QStringLiteral("journal.plist"));
    writeFileAtomically(path, "old");
    disk.fill();

    // A small write fails only when it is flushed, a large one at once.
    for (const qsizetype size : {qsizetype(8 * 1024), qsizetype(256 * 1024)}) {
        SCOPED_TRACE(size);
        try {
            writeFileAtomically(path, QByteArray(size, 'n'));
            ADD_FAILURE() << "a full disk took the write";
        } catch (const AtomicFileError &error) {
            EXPECT_EQ(error.detail(), QStringLiteral("No space left on device"));
        }
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("filler"), QStringLiteral("journal.plist")}));
}

TEST_F(AtomicFile, FirstWritesOnSeveralThreadsKeepTheUmaskAndGetItsModes)
{
    const mode_t before = ::umask(027);
    constexpr int threads = 8;
    constexpr int filesEach = 150;
    std::vector<std::thread> writers;
    for (int thread = 0; thread < threads; ++thread) {
        writers.emplace_back([this, thread] {
            for (int file = 0; file < filesEach; ++file)
                writeFileAtomically(temp.filePath(QStringLiteral("%1-%2.png").arg(thread).arg(file)), "icon");
        });
    }
    for (std::thread &writer : writers)
        writer.join();
    const mode_t after = ::umask(before);

    EXPECT_EQ(after, mode_t(027));
    const QFileInfoList files = QDir(temp.path()).entryInfoList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), threads * filesEach);
    int openToOthers = 0;
    for (const QFileInfo &file : files) {
        struct stat status
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(file.filePath()).constData(), &status), 0);
        if ((status.st_mode & 07777) != 0640)
            ++openToOthers;
    }
    EXPECT_EQ(openToOthers, 0);
}

TEST_F(AtomicFile, MissingFolderIsAnError)
{
    EXPECT_THROW(writeFileAtomically(temp.filePath(QStringLiteral("no/such/folder/file")), "x"), AtomicFileError);
}

} // namespace
