/*
 * Watches the scan folders through inotify on a reader thread and hands the handler set by
 * setOnEvents one batch of raw events per wake-up. start turns the roots into file-system bytes
 * and starts a Reader, whose thread first watches each root's parent, the root, the visible
 * non-package folders below it and three entries of each .app bundle, then polls the inotify
 * descriptor beside an eventfd. Events extend the watches as folders appear. deliver reads the
 * handler under m_lock and calls it outside, and stop takes the reader out under the lock and
 * destroys it outside, which wakes and joins the thread.
 */
#include "InotifyAppDirectoryEventSource.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// IN_DONT_FOLLOW watches a symbolic link as the link, not its target; the two self events let a
// root report its own removal or move.
constexpr std::uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB
                                    | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;
constexpr std::uint32_t entryChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// Compares the text after the last dot case-insensitively: "Mail.APP" matches "app", while ".app"
// (dot at 0) and "app" (no dot, -1) do not.
bool hasExtension(const QByteArray &name, const char *extension)
{
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 && qstricmp(name.constData() + dot + 1, extension) == 0;
}

// Folders whose contents the scanner never looks at, apart from the application bundles themselves.
bool isPackage(const QByteArray &name)
{
    for (const char *extension : {"bundle", "framework", "plugin", "appex", "xpc"}) {
        if (hasExtension(name, extension))
            return true;
    }
    return false;
}

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? QByteArray(folder + name) : QByteArray(folder + '/' + name);
}

} // namespace

class BerthixInotifyAppDirectoryEventSource::Reader
{
public:
    Reader(QList<QByteArray> roots, BerthixInotifyAppDirectoryEventSource *source)
        : m_roots(std::move(roots))
        , m_source(source)
    {
    }

    // The eventfd write wakes a poll that has no timeout, and m_stopping also cuts short a folder
    // walk in progress. The descriptors close only after the join, so the thread never uses a
    // closed one.
    ~Reader()
    {
        if (m_thread.joinable()) {
            m_stopping = true;
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
            m_thread.join();
        }
        if (m_inotifyFd >= 0)
            ::close(m_inotifyFd);
        if (m_wakeFd >= 0)
            ::close(m_wakeFd);
    }

    bool start()
    {
        m_inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_inotifyFd < 0 || m_wakeFd < 0)
            return false;
        // Setting up the watches walks the folders, so it runs on the reader thread rather than the caller's.
        m_thread = std::thread([this] { run(); });
        return true;
    }

private:
    struct Watch
    {
        QByteArray path;
        bool isRoot = false;
        bool isTree = false; // a folder under a root whose new subfolders are watched too
        QByteArray bundle; // set for a bundle's own entries
    };

    // A parent watch has neither isTree nor a bundle, so handle passes on only root changes from
    // it. Readiness of the wake descriptor ends the thread even with inotify events pending.
    void run()
    {
        for (const QByteArray &root : std::as_const(m_roots)) {
            m_rootPaths.insert(root);
            // A root that is removed, moved or created shows up in its parent.
            addWatch(parentOf(root), Watch{parentOf(root), false, false, {}});
            watchRoot(root);
        }
        pollfd descriptors[2] = {{m_inotifyFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        while (!m_stopping) {
            if (::poll(descriptors, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (descriptors[1].revents != 0)
                return;
            if (descriptors[0].revents & POLLIN)
                readEvents();
        }
    }

    // A root that does not exist yet fails here and is not walked; it is watched once its creation
    // shows up in the parent watch.
    void watchRoot(const QByteArray &root)
    {
        if (addWatch(root, Watch{root, true, true, {}}) >= 0)
            addTree(root, false);
    }

    // inotify returns the same descriptor for an inode already watched, so the entry is merged:
    // ORed flags let a folder that is both a root and another root's parent keep both roles, and
    // only a non-empty bundle replaces the stored one.
    int addWatch(const QByteArray &path, const Watch &watch)
    {
        const int descriptor = ::inotify_add_watch(m_inotifyFd, path.constData(), watchMask);
        if (descriptor < 0)
            return descriptor;
        Watch &entry = m_watches[descriptor];
        entry.path = path;
        entry.isRoot = entry.isRoot || watch.isRoot;
        entry.isTree = entry.isTree || watch.isTree;
        if (!watch.bundle.isEmpty())
            entry.bundle = watch.bundle;
        return descriptor;
    }

    // watchRoot passes false because the root's watch is already set. An .app gets only its bundle
    // watches and is not descended into, package folders are left out, and any other visible
    // folder is watched and walked.
    void addTree(const QByteArray &folder, bool watchFolder)
    {
        if (watchFolder && addWatch(folder, Watch{folder, false, true, {}}) < 0)
            return;
        DIR *directory = ::opendir(folder.constData());
        if (!directory)
            return;
        while (const dirent *entry = ::readdir(directory)) {
            if (m_stopping)
                break;
            const QByteArray name(entry->d_name);
            if (name.startsWith('.'))
                continue;
            const QByteArray path = joined(folder, name);
            if (!isRealFolder(entry, path))
                continue;
            if (hasExtension(name, "app"))
                addBundle(path);
            else if (!isPackage(name))
                addTree(path, true);
        }
        ::closedir(directory);
    }

    // The entries that a bundle's fingerprint reads: the bundle folder, its property list and its resources.
    void addBundle(const QByteArray &bundle)
    {
        // "" is the bundle folder itself. An entry that does not exist yet fails silently and is
        // added when a folder is later created under any of the bundle's watches.
        for (const char *relative : {"", "/Contents", "/Contents/Resources"})
            addWatch(bundle + relative, Watch{bundle + relative, false, false, bundle});
    }

    static bool isRealFolder(const dirent *entry, const QByteArray &path)
    {
        if (entry->d_type != DT_UNKNOWN)
            return entry->d_type == DT_DIR;
        struct stat info
        {
        };
        return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    // Reads until read returns zero or fails, which the non-blocking descriptor does once empty,
    // so everything queued goes out as one batch. Each record is the fixed header plus len bytes
    // of zero-padded name.
    void readEvents()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        QList<BerthixAppDirectoryRawEvent> batch;
        for (;;) {
            const ssize_t length = ::read(m_inotifyFd, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t offset = 0; offset < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
                offset += ssize_t(sizeof(inotify_event) + event->len);
                handle(*event, batch);
            }
        }
        if (!batch.isEmpty())
            m_source->deliver(std::move(batch));
    }

    void handle(const inotify_event &event, QList<BerthixAppDirectoryRawEvent> &batch)
    {
        if (event.mask & IN_Q_OVERFLOW) {
            batch.append({QString(), BerthixAppDirectoryEventFlag::kernelDropped});
            return;
        }
        if (event.mask & IN_IGNORED) {
            m_watches.remove(event.wd);
            return;
        }
        const auto found = m_watches.constFind(event.wd);
        if (found == m_watches.cend())
            return;
        // Copied, not referenced: watchRoot, addBundle and addTree below insert into m_watches,
        // which can rehash and invalidate the found entry.
        const Watch watch = found.value();
        const QByteArray name = event.len > 0 ? QByteArray(event.name) : QByteArray();
        const QByteArray path = name.isEmpty() ? watch.path : joined(watch.path, name);

        if (watch.isRoot && (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF))) {
            batch.append({QFile::decodeName(watch.path), BerthixAppDirectoryEventFlag::rootChanged});
            return;
        }
        // A root's name appearing or vanishing in a watched folder, such as "Apps" created under
        // the "/opt" watch for root "/opt/Apps"; a new root gets its watches and tree set up
        // again.
        if (!name.isEmpty() && (event.mask & entryChanges) && m_rootPaths.contains(path)) {
            if (event.mask & (IN_CREATE | IN_MOVED_TO))
                watchRoot(path);
            batch.append({QFile::decodeName(path), BerthixAppDirectoryEventFlag::rootChanged});
            return;
        }
        if (!watch.isTree && watch.bundle.isEmpty())
            return; // a root's parent: only the root itself matters there
        // A new folder inside a bundle re-adds the bundle's three watches, so a Contents or
        // Resources created later is covered; elsewhere it is handled as in addTree.
        if ((event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO)) && !name.startsWith('.')) {
            if (!watch.bundle.isEmpty())
                addBundle(watch.bundle);
            else if (hasExtension(name, "app"))
                addBundle(path);
            else if (!isPackage(name))
                addTree(path, true);
        }
        // Each remaining event is reported by full path with no flags; an event on the watched
        // folder itself carries that folder's path.
        batch.append({QFile::decodeName(path), BerthixAppDirectoryEventFlags{}});
    }

    const QList<QByteArray> m_roots;
    BerthixInotifyAppDirectoryEventSource *const m_source;
    int m_inotifyFd = -1;
    int m_wakeFd = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    // Touched only on the reader thread.
    QHash<int, Watch> m_watches;
    QSet<QByteArray> m_rootPaths;
};

BerthixInotifyAppDirectoryEventSource::BerthixInotifyAppDirectoryEventSource() = default;

BerthixInotifyAppDirectoryEventSource::~BerthixInotifyAppDirectoryEventSource()
{
    stop();
}

void BerthixInotifyAppDirectoryEventSource::setOnEvents(EventHandler handler)
{
    const std::lock_guard lock(m_lock);
    m_handler = std::move(handler);
}

void BerthixInotifyAppDirectoryEventSource::start(const QStringList &roots)
{
    // Only one reader runs at a time. Empty roots leave the source stopped, and so does a failed
    // Reader::start, whose descriptors close as the local reader is destroyed.
    stop();
    if (roots.isEmpty())
        return;
    QList<QByteArray> encoded;
    for (const QString &root : roots)
        encoded.append(QFile::encodeName(root));
    auto reader = std::make_unique<Reader>(std::move(encoded), this);
    if (!reader->start())
        return;
    const std::lock_guard lock(m_lock);
    m_reader = std::move(reader);
}

void BerthixInotifyAppDirectoryEventSource::stop()
{
    std::unique_ptr<Reader> reader;
    {
        const std::lock_guard lock(m_lock);
        reader = std::move(m_reader);
    }
    // Joined outside the lock: the reader may be delivering a batch, which takes the lock to read the handler.
    reader.reset();
}

// Runs on the reader thread. The handler is copied so that it runs without m_lock held and
// setOnEvents is not blocked while a batch is handled.
void BerthixInotifyAppDirectoryEventSource::deliver(QList<BerthixAppDirectoryRawEvent> events)
{
    EventHandler handler;
    {
        const std::lock_guard lock(m_lock);
        handler = m_handler;
    }
    if (handler)
        handler(std::move(events));
}
