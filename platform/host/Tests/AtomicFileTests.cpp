/*
 * Checks writeFileAtomically, writeFileInsideFolder and writeFileInsideOpenFolder against real
 * files in a temporary directory. The tests cover whole-file replacement, removal of temporaries
 * left by killed writes, errors for a folder in the way, a missing folder and a full disk, modes
 * taken from the umask or kept, and links at the file or on the way to it. Each test writes
 * through the public functions and then inspects the result with Qt and POSIX calls. The umask
 * belongs to the whole process, so every test that changes it puts the old mask back before it
 * ends.
 */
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
using HostPlatform::AtomicWriteOptions;
using HostPlatform::writeFileAtomically;
using HostPlatform::writeFileInsideFolder;
using HostPlatform::writeFileInsideOpenFolder;

// lstat reports on a link itself rather than on what it leads to. Masking with 07777 drops the
// file-type bits and keeps the permission, setuid, setgid and sticky bits. A failed lstat gives 0,
// so a missing file fails any mode comparison instead of reading garbage.
mode_t permissionsOf(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(0);
}

// Sets the process's umask for its lifetime.
class ScopedUmask
{
public:
    // umask installs the new mask and returns the one it replaced, which is kept for the
    // destructor. The mask is process-wide, so it also holds on every other thread while the
    // object lives.
    explicit ScopedUmask(mode_t mask)
        : m_before(::umask(mask))
    {
    }
    ~ScopedUmask() { ::umask(m_before); }
    // Copying is deleted so that two objects can never restore the same saved mask.
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t m_before;
};

// Fixture whose contents helper returns "<missing>" when the file cannot be opened. That lets an
// expected empty file (QByteArray()) be told apart from no file at all.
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
    // The old file is 4096 bytes and the new contents only 3. An in-place overwrite that did not
    // truncate would leave old bytes behind, and the exact comparison below would catch them.
    const QString path = temp.createFile(QStringLiteral("journal.plist"), QByteArray(4096, 'o'));
    writeFileAtomically(path, "new");
    EXPECT_EQ(contents(path), QByteArray("new"));
    // Writing empty bytes must still create the file, with a size of zero.
    writeFileAtomically(temp.filePath(QStringLiteral("fresh.plist")), QByteArray());
    EXPECT_EQ(contents(temp.filePath(QStringLiteral("fresh.plist"))), QByteArray());
    // Hidden entries are listed as well, so a leftover temporary file would show up here even if
    // its name began with a dot.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("fresh.plist"), QStringLiteral("journal.plist")}));
}

TEST_F(AtomicFile, FolderInTheWayIsAnErrorAndStaysAsItWas)
{
    // This makes state.plist a directory holding one file, so the target name is taken by a
    // folder.
    temp.createFile(QStringLiteral("state.plist/inside"), "kept");
    EXPECT_THROW(writeFileAtomically(temp.filePath(QStringLiteral("state.plist")), "new"), AtomicFileError);
    // The failed write must leave the directory and the file inside it untouched.
    EXPECT_EQ(contents(temp.filePath(QStringLiteral("state.plist/inside"))), QByteArray("kept"));
}

TEST_F(AtomicFile, ATemporaryFileLeftByAKilledWriteIsRemovedByTheNextWrite)
{
    // A name is matched as it is, even where it reads like a pattern.
    for (const QString &name : {QStringLiteral("journal.plist"), QStringLiteral("App [1]*?.plist")}) {
        // The second name contains [ ] * ?, which glob matching would treat as a pattern.
        // Leftovers therefore have to be recognised by an exact prefix and not by wildcard
        // matching.
        SCOPED_TRACE(name.toStdString());
        // Each name gets a folder of its own, so the two iterations never see each other's files.
        const QString folder = name + QStringLiteral(" folder/");
        const QString path = temp.createFile(folder + name, "old");
        // This stands for a temporary left by a killed write: it has the target's name plus
        // ".tmp-" and nobody holds a lock on it.
        temp.createFile(folder + name + QStringLiteral(".tmp-killed"), "half of a write");
        // One that a writer still holds is not abandoned.
        const QString held = temp.createFile(folder + name + QStringLiteral(".tmp-running"), "being written");
        // An exclusive flock on this temporary marks it as held by a live writer. The test expects
        // a locked temporary to be left alone.
        const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        // This temporary belongs to a different target name, so the write to this target must not
        // touch it.
        temp.createFile(folder + QStringLiteral("other.plist.tmp-killed"), "another file's");

        // The lock is still held during the write and is released only after it.
        writeFileAtomically(path, "new");
        ::close(holder);

        EXPECT_EQ(contents(path), QByteArray("new"));
        // Only the unlocked leftover of this name is gone. The held temporary and the other file's
        // temporary remain, and no new temporary is left.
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
    // A non-blocking descriptor makes read fail with no data once the queue is empty, which ends
    // the drain loop instead of blocking.
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    // With IN_ACCESS on the folder, a listing of the folder produces an event with len 0. An
    // access to a file inside it carries the file's name.
    ASSERT_GE(::inotify_add_watch(watcher, QFile::encodeName(folder).constData(), IN_ACCESS), 0);
    // Drains every pending event and returns true if any of them had no name, meaning the folder
    // itself was read since the last drain.
    const auto readTheFolder = [watcher] {
        bool read = false;
        // The alignment lets the cast at each offset produce a properly aligned inotify_event.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t size; (size = ::read(watcher, buffer, sizeof buffer)) > 0;) {
            for (ssize_t offset = 0; offset < size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
                read = read || event->len == 0;
                // Each record is the fixed header followed by len bytes of name, padding included,
                // so that sum is the step to the next record.
                offset += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return read;
    };

    // The first write into this folder is expected to list it once.
    writeFileAtomically(folder + QStringLiteral("/0.png"), "icon");
    const bool firstWriteRead = readTheFolder();
    int laterWritesThatRead = 0;
    // Each of the 39 later writes goes to a new name in the same folder, and none of them may list
    // the folder again. Whether a folder was already read has to be remembered across calls.
    for (int file = 1; file < 40; ++file) {
        writeFileAtomically(folder + QStringLiteral("/%1.png").arg(file), "icon");
        laterWritesThatRead += readTheFolder() ? 1 : 0;
    }
    ::close(watcher);

    EXPECT_TRUE(firstWriteRead);
    EXPECT_EQ(laterWritesThatRead, 0);
    // There are 40 files, 0.png to 39.png, and no temporary is left behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 40);
}

TEST(AtomicFileOnAFullDisk, SaysSoAndKeepsTheOldFile)
{
    // The file system is 64 KiB. The test is skipped where mounting it needs privileges the
    // process lacks.
    const BerthixTesting::SmallFileSystem disk(64 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a small file system needs privileges";
    const QString path = disk.filePath(QStringLiteral("journal.plist"));
    // "old" is written before the disk is filled, so it is the contents that must survive both
    // failed writes.
    writeFileAtomically(path, "old");
    disk.fill();

    // A small write fails only when it is flushed, a large one at once.
    for (const qsizetype size : {qsizetype(8 * 1024), qsizetype(256 * 1024)}) {
        SCOPED_TRACE(size);
        try {
            writeFileAtomically(path, QByteArray(size, 'n'));
            ADD_FAILURE() << "a full disk took the write";
        } catch (const AtomicFileError &error) {
            // detail() carries the system's message for ENOSPC.
            EXPECT_EQ(error.detail(), QStringLiteral("No space left on device"));
        }
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
    // Only the filler and the target remain, so each failed write removed its temporary.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("filler"), QStringLiteral("journal.plist")}));
}

TEST_F(AtomicFile, FirstWritesOnSeveralThreadsKeepTheUmaskAndGetItsModes)
{
    // The umask is set directly and not through ScopedUmask, so that its value after the threads
    // finish can be read at 196.
    const mode_t before = ::umask(027);
    constexpr int threads = 8;
    constexpr int filesEach = 150;
    std::vector<std::thread> writers;
    // 8 threads times 150 files gives the 1200 first writes counted at 200.
    for (int thread = 0; thread < threads; ++thread) {
        writers.emplace_back([this, thread] {
            for (int file = 0; file < filesEach; ++file)
                writeFileAtomically(temp.filePath(QStringLiteral("%1-%2.png").arg(thread).arg(file)), "icon");
        });
    }
    for (std::thread &writer : writers)
        writer.join();
    // umask hands back the mask in effect while restoring the old one. A writer that changed the
    // mask and left it changed would show up here.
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
        // The expected mode is 0666 with the umask's bits cleared: 0666 & ~027 = 0640. A file
        // created while another thread's write had briefly changed the mask would miss it.
        if ((status.st_mode & 07777) != 0640)
            ++openToOthers;
    }
    EXPECT_EQ(openToOthers, 0);
}

// A link in a folder of the user's, as an archive unpacks it, to a file the user can write.
TEST_F(AtomicFile, ALinkAtThePathIsReplacedUnlessTheCallerFollowsIt)
{
    // There are four cases: absolute and relative links, each written once with default options
    // and once with followLink and keepPermissions.
    struct Case
    {
        const char *name;
        bool absolute;
        AtomicWriteOptions options;
    };
    // Followed as a user's preferences are, keeping their permissions.
    const AtomicWriteOptions usersFile{.followLink = true, .keepPermissions = true};
    const Case cases[] = {
        {"absolute link, replaced", true, {}},
        {"relative link, replaced", false, {}},
        {"absolute link, followed", true, usersFile},
        {"relative link, followed", false, usersFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QString::fromLatin1(c.name);
        // Each case has its own folder holding Documents/thesis.txt, which is made private (0600)
        // at 234.
        const QString thesis = temp.createFile(folder + QStringLiteral("/Documents/thesis.txt"), "the thesis");
        ASSERT_TRUE(QFile::setPermissions(thesis, QFile::ReadOwner | QFile::WriteOwner));
        const QString path = temp.createDirectory(folder + QStringLiteral("/Settings")) + QStringLiteral("/state");
        // The relative target is resolved from Settings, so ../Documents/thesis.txt reaches the
        // same file as the absolute path.
        ASSERT_TRUE(QFile::link(c.absolute ? thesis : QStringLiteral("../Documents/thesis.txt"), path));

        writeFileAtomically(path, "new", c.options);

        EXPECT_EQ(contents(path), QByteArray("new"));
        // The path stays a link only when the caller follows it. Otherwise the link is replaced by
        // a plain file.
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.options.followLink);
        EXPECT_EQ(contents(thesis), c.options.followLink ? QByteArray("new") : QByteArray("the thesis"));
        // The target keeps 0600 in every case. When the link is replaced the target is never
        // touched, and when it is followed keepPermissions keeps its old mode.
        EXPECT_EQ(permissionsOf(thesis), mode_t(0600));
    }
}

// An earlier write that raced the umask left files open to everyone; the program's own files get the umask's
// permissions again at their next write, and a file of the user's keeps what it has.
TEST_F(AtomicFile, PermissionsComeFromTheUmaskUnlessTheCallerKeepsTheOldOnes)
{
    struct Case
    {
        const char *name;
        mode_t before;
        AtomicWriteOptions options;
        mode_t after;
    };
    // Under umask 027, the default options give 0640 whatever the file had, so 0666 and 0755 are
    // narrowed and 0600 is widened. With keepPermissions the old mode stays, even 0664, which the
    // umask would not allow.
    const Case cases[] = {
        {"own file left writable by everyone", 0666, {}, 0640},
        {"own file left executable", 0755, {}, 0640},
        {"own file the user narrowed", 0600, {}, 0640},
        {"user's file writable by the group", 0664, {.keepPermissions = true}, 0664},
        {"user's private file", 0600, {.keepPermissions = true}, 0600},
    };
    const ScopedUmask umask(027);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own file, named after the case.
        const QString path = temp.createFile(QString::fromLatin1(c.name), "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);

        writeFileAtomically(path, "new", c.options);

        EXPECT_EQ(contents(path), QByteArray("new"));
        EXPECT_EQ(permissionsOf(path), c.after);
    }
}

// What a bundle unpacked from an archive can hold: links at the file written or at a folder on the way to it.
TEST_F(AtomicFile, AWriteInsideAFolderFollowsNoLinkBelowIt)
{
    const QString thesis = temp.createFile(QStringLiteral("Documents/thesis.txt"), "the thesis");
    const QString outside = temp.createDirectory(QStringLiteral("Documents/Outside"));
    // writeFileInsideFolder takes a root folder and a path relative to it. A link at the final
    // name is replaced, while a link at any folder below the root, or a path that climbs out with
    // "..", is refused.
    struct Case
    {
        const char *name;
        QString linkAt; // inside the bundle; none when empty
        QString linkTo;
        QString written; // inside the bundle
        bool refused;
    };
    const QList<Case> cases = {
        {"plain", {}, {}, QStringLiteral("Contents/Resources/Icon.icns"), false},
        {"absolute link at the file", QStringLiteral("Icon\r"), thesis, QStringLiteral("Icon\r"), false},
        {"relative link at the file", QStringLiteral("Contents/Info.plist"),
         QStringLiteral("../../../Documents/thesis.txt"), QStringLiteral("Contents/Info.plist"), false},
        {"absolute link at a folder", QStringLiteral("Contents"), outside, QStringLiteral("Contents/Info.plist"), true},
        {"relative link at an inner folder", QStringLiteral("Contents/Resources"), QStringLiteral("../../../Documents"),
         QStringLiteral("Contents/Resources/thesis.txt"), true},
        {"a way out of the bundle", {}, {}, QStringLiteral("Contents/../../Documents/thesis.txt"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case builds its own bundle under a folder named after the case.
        const QString bundle = temp.createDirectory(QString::fromLatin1(c.name) + QStringLiteral("/Mail.app"));
        QDir().mkpath(bundle + QStringLiteral("/Contents"));
        if (!c.linkAt.isEmpty()) {
            // Whatever stands at linkAt is removed first, a file or a folder. For the "Contents"
            // case this is the folder made just above.
            QFile::remove(bundle + u'/' + c.linkAt);
            QDir(bundle + u'/' + c.linkAt).removeRecursively();
            // Relative targets resolve from the link's own folder. From bundle/Contents, ../../..
            // reaches the temporary directory, so both relative cases point into its Documents.
            ASSERT_TRUE(QFile::link(c.linkTo, bundle + u'/' + c.linkAt));
        } else {
            // Resources is made only in the cases without a link, so the plain write has its
            // folder.
            QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
        }

        if (c.refused) {
            EXPECT_THROW(writeFileInsideFolder(bundle, c.written, "icon"), AtomicFileError);
        } else {
            writeFileInsideFolder(bundle, c.written, "icon");
            EXPECT_EQ(contents(bundle + u'/' + c.written), QByteArray("icon"));
            EXPECT_FALSE(QFileInfo(bundle + u'/' + c.written).isSymLink());
        }
        // After every case, refused or not, the outside file and folder are unchanged, so nothing
        // was written past a link.
        EXPECT_EQ(contents(thesis), QByteArray("the thesis"));
        EXPECT_TRUE(QDir(outside).isEmpty());
    }
}

TEST_F(AtomicFile, ABundleReachedThroughALinkIsWrittenWhereTheLinkLeads)
{
    const QString bundle = temp.createDirectory(QStringLiteral("opt/Mail.app"));
    const QString linked = temp.filePath(QStringLiteral("Mail.app"));
    ASSERT_TRUE(QFile::link(bundle, linked));

    // The root passed in is itself a link. It is followed, because the refusal covers only links
    // below the root.
    writeFileInsideFolder(linked, QStringLiteral("Icon\r"), "icon");

    EXPECT_EQ(contents(bundle + QStringLiteral("/Icon\r")), QByteArray("icon"));
}

// A folder checked and then swapped for a link to another one: the write goes into the folder that was checked.
TEST_F(AtomicFile, AnOpenFolderIsWrittenWhateverStandsAtItsPathByThen)
{
    const QString bundle = temp.createDirectory(QStringLiteral("Mail.app"));
    const QString documents = temp.createDirectory(QStringLiteral("Documents"));
    // The descriptor is opened before the swap, so it keeps referring to the original folder after
    // the rename.
    const int opened = ::open(QFile::encodeName(bundle).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    ASSERT_TRUE(QDir().rename(bundle, temp.filePath(QStringLiteral("Mail.app.old"))));
    ASSERT_TRUE(QFile::link(documents, bundle));

    // The write goes through the descriptor. The folder now at the given path, a link to
    // Documents, is not used for it.
    writeFileInsideOpenFolder(opened, bundle, QStringLiteral("Icon\r"), "icon");
    ::close(opened);

    EXPECT_TRUE(QDir(documents).isEmpty());
    EXPECT_EQ(contents(temp.filePath(QStringLiteral("Mail.app.old/Icon\r"))), QByteArray("icon"));
}

TEST_F(AtomicFile, MissingFolderIsAnError)
{
    // Missing parent folders are not created: the write throws.
    EXPECT_THROW(writeFileAtomically(temp.filePath(QStringLiteral("no/such/folder/file")), "x"), AtomicFileError);
}

} // namespace
