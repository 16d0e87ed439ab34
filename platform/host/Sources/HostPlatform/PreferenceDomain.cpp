/*
 * Reads and writes one preference domain's file. Reads go through readUnlocked without a lock.
 * Only an error that would set the file aside makes read take the lock and try again, so an
 * ordinary read never waits on writers. Every change takes the lock, reads with readLocked and
 * writes atomically. A file set aside is renamed, recorded as a diagnostic and added to a
 * process-wide list, and takeSetAsideFiles empties that list one domain at a time.
 */
#include "PreferenceDomain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/SetAsidePath.h>
#include <HostPlatform/SuppliedFile.h>
#include <HostPlatform/SystemError.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace HostPlatform {

namespace {

// The event's name carries the reason, for example "preferences.damaged.set_aside", and its detail
// is the error that made the file unusable.
void recordSetAside(const QString &domain, const QString &reason, const QString &asidePath, const QString &detail)
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::degraded;
    event.category = QStringLiteral("host.preferences");
    event.name = QStringLiteral("preferences.%1.set_aside").arg(reason);
    event.fields = {{QStringLiteral("domain"), QZDiagnosticFieldValue::text(domain)},
                    {QStringLiteral("path"), QZDiagnosticFieldValue::text(asidePath)},
                    {QStringLiteral("detail"), QZDiagnosticFieldValue::text(detail)}};
    QZDiagnosticRuntime::recorder().record(event);
}

// The files set aside in this process and not taken yet, with the domain each belonged to.
struct SetAsideFiles
{
    std::mutex lock;
    QList<std::pair<QString, QString>> files;
};

// A function-local static, built on first use and shared by every PreferenceDomain in the process.
SetAsideFiles &setAsideFiles()
{
    static SetAsideFiles files;
    return files;
}

void rememberSetAside(const QString &domain, const QString &asidePath)
{
    SetAsideFiles &record = setAsideFiles();
    const std::lock_guard guard(record.lock);
    record.files.append({domain, asidePath});
}

} // namespace

// An exclusive flock on "<domain>.plist.lock". The lock file is never removed: removing it would let two writers
// lock two different files. Each Lock opens the file anew, so threads of one process exclude each other too.
class PreferenceDomain::Lock
{
public:
    // The folder is made first because the lock file sits beside a domain file that may not exist
    // yet. flock is retried when a signal interrupts it. On failure the descriptor is closed
    // before throwing, because a constructor that throws never runs the destructor.
    explicit Lock(const PreferenceDomain &domain)
    {
        const QString directory = QFileInfo(domain.m_filePath).absolutePath();
        if (!QDir().mkpath(directory))
            throw PreferenceDomainError(PreferenceDomainError::Kind::LockFailed, domain.m_name,
                                        QStringLiteral("cannot create ") + directory);
        const QByteArray lockPath = QFile::encodeName(domain.m_filePath + QStringLiteral(".lock"));
        m_descriptor = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_descriptor < 0)
            throw PreferenceDomainError(PreferenceDomainError::Kind::LockFailed, domain.m_name, systemErrorText(errno));
        int result = 0;
        do {
            result = ::flock(m_descriptor, LOCK_EX);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            const int error = errno;
            ::close(m_descriptor);
            throw PreferenceDomainError(PreferenceDomainError::Kind::LockFailed, domain.m_name, systemErrorText(error));
        }
    }
    // Closing the descriptor releases the flock.
    ~Lock() { ::close(m_descriptor); }

    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

private:
    int m_descriptor = -1;
};

PreferenceDomain::PreferenceDomain(const HostPaths &paths, const QString &domain, UnusableFile unusable)
    : m_name(domain)
    , m_filePath(paths.preferencesFile(domain))
    , m_unusable(unusable)
{
}

// Only TooLarge and Damaged can be set aside, and only for a setAside domain. Unreadable,
// WriteFailed and LockFailed always reach the caller.
bool PreferenceDomain::setsAside(const PreferenceDomainError &error) const
{
    return m_unusable == UnusableFile::setAside
           && (error.kind() == PreferenceDomainError::Kind::TooLarge
               || error.kind() == PreferenceDomainError::Kind::Damaged);
}

qsizetype PreferenceDomain::maximumFileBytes()
{
    return SuppliedFileLimits::propertyList;
}

// Entries of `domain` are handed out in the order they were added, and all others are kept. A
// second call for the same domain returns an empty list until another file is set aside.
QStringList PreferenceDomain::takeSetAsideFiles(const QString &domain)
{
    SetAsideFiles &record = setAsideFiles();
    const std::lock_guard guard(record.lock);
    QStringList taken;
    QList<std::pair<QString, QString>> others;
    for (const auto &file : std::as_const(record.files)) {
        if (file.first == domain)
            taken.append(file.second);
        else
            others.append(file);
    }
    record.files = std::move(others);
    return taken;
}

// The first try takes no lock. When it fails in a way that sets the file aside, the read is
// repeated under the lock, because another writer may have replaced the file in between.
// readLocked then returns the new contents or moves the file aside. Every other error is rethrown
// unchanged.
PropertyListDictionary PreferenceDomain::read() const
{
    try {
        return readUnlocked();
    } catch (const PreferenceDomainError &error) {
        if (!setsAside(error))
            throw;
    }
    const Lock lock(*this);
    return readLocked();
}

PropertyListDictionary PreferenceDomain::readLocked() const
{
    try {
        return readUnlocked();
    } catch (const PreferenceDomainError &error) {
        if (!setsAside(error))
            throw;
        // The reason goes into both the set-aside name and the diagnostic's name.
        const QString reason = error.kind() == PreferenceDomainError::Kind::TooLarge ? QStringLiteral("oversized")
                                                                                     : QStringLiteral("damaged");
        const QString asidePath = setAsidePath(m_filePath, reason);
        // If the rename fails, the file stays where it is, and the caller gets the original kind
        // with the system error appended.
        if (::rename(QFile::encodeName(m_filePath).constData(), QFile::encodeName(asidePath).constData()) != 0)
            throw PreferenceDomainError(error.kind(), m_name,
                                        error.detail() + QStringLiteral("; not set aside: ") + systemErrorText(errno));
        recordSetAside(m_name, reason, asidePath, error.detail());
        rememberSetAside(m_name, asidePath);
        // After the move the domain reads as empty, and the next write starts a fresh file.
        return {};
    }
}

// A missing file gives an empty dictionary. A file past the limit gives TooLarge, and any other
// read failure gives Unreadable. A decode failure or a top level that is not a dictionary gives
// Damaged.
PropertyListDictionary PreferenceDomain::readUnlocked() const
{
    QByteArray bytes;
    try {
        bytes = SuppliedFile::read(m_filePath, SuppliedFileLimits::propertyList).bytes;
    } catch (const SuppliedFileError &error) {
        if (error.kind() == SuppliedFileError::Kind::missing)
            return {};
        const auto kind = error.kind() == SuppliedFileError::Kind::tooLarge ? PreferenceDomainError::Kind::TooLarge
                                                                            : PreferenceDomainError::Kind::Unreadable;
        throw PreferenceDomainError(kind, m_name, error.detail());
    }
    try {
        const PropertyList contents = PropertyListCodec::decode(bytes);
        // A file that decodes to an array, for example, falls through to the throw below.
        if (const PropertyListDictionary *dictionary = contents.asDictionary())
            return *dictionary;
    } catch (const PropertyListError &error) {
        throw PreferenceDomainError(PreferenceDomainError::Kind::Damaged, m_name, error.detail());
    }
    throw PreferenceDomainError(PreferenceDomainError::Kind::Damaged, m_name,
                                QStringLiteral("the top level is not a dictionary"));
}

// The size check uses the same limit as readUnlocked, so every file this writes can be read back.
// Encoding errors, such as text holding U+0000, and atomic-write errors both become WriteFailed.
void PreferenceDomain::write(const PropertyListDictionary &contents)
{
    try {
        const QByteArray bytes = PropertyListCodec::encode(contents, PropertyListFormat::Binary);
        if (bytes.size() > maximumFileBytes())
            throw PreferenceDomainError(PreferenceDomainError::Kind::WriteFailed, m_name,
                                        QStringLiteral("%1 bytes is more than a domain may hold").arg(bytes.size()));
        // A domain kept elsewhere and linked into place is written where it is kept, as the system's own tools do.
        // The user's domains keep the permissions they were given; the application's own gets the umask's.
        writeFileAtomically(m_filePath, bytes,
                            {.followLink = true, .keepPermissions = m_unusable == UnusableFile::refuse});
    } catch (const PropertyListError &error) {
        throw PreferenceDomainError(PreferenceDomainError::Kind::WriteFailed, m_name, error.detail());
    } catch (const AtomicFileError &error) {
        throw PreferenceDomainError(PreferenceDomainError::Kind::WriteFailed, m_name, error.detail());
    }
}

// The lock is held across the read and the write, so no other writer can slip in between.
// readLocked may throw Damaged before `change` runs. Comparing entries skips the write when
// nothing changed, for example when a key is set to the value it already has.
void PreferenceDomain::update(const std::function<void(PropertyListDictionary &)> &change)
{
    const Lock lock(*this);
    const PropertyListDictionary before = readLocked();
    PropertyListDictionary after = before;
    change(after);
    if (after.entries() != before.entries())
        write(after);
}

void PreferenceDomain::setValue(const QString &key, const PropertyList &value)
{
    update([&](PropertyListDictionary &contents) { contents.set(key, value); });
}

void PreferenceDomain::removeValue(const QString &key)
{
    update([&](PropertyListDictionary &contents) { contents.remove(key); });
}

// Nothing is read, so a damaged or oversized file is replaced rather than refused or set aside.
void PreferenceDomain::replace(const PropertyListDictionary &contents)
{
    const Lock lock(*this);
    write(contents);
}

} // namespace HostPlatform
