/*
 * Keeps the management session in one property-list file, plus a ".baseline" copy that is written
 * once per session id. If the record fails to decode, load renames it aside, rebuilds the session
 * from the copy and writes it back. persist writes the copy before the record, and clear removes
 * both files. The coroutine entry points call these synchronous helpers.
 */
#include "BerthixDockManagementSessionStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>
#include <utility>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/PropertyListError.h>

#include <BerthixSystem/DockSync/DockManagementSessionCoding.h>

namespace {

std::filesystem::path fileSystemPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

bool fileExists(const QString &path)
{
    std::error_code error;
    // symlink_status makes a dangling link count as present; a status that cannot be read counts
    // as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(fileSystemPath(path), error));
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    // Open and read failures both surface as filesystem_error with io_error, which load lets
    // through and sessionFromBaselineCopy swallows.
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::filesystem::filesystem_error("cannot read the Dock management session", fileSystemPath(path),
                                                std::make_error_code(std::errc::io_error));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw std::filesystem::filesystem_error("cannot read the Dock management session", fileSystemPath(path),
                                                std::make_error_code(std::errc::io_error));
    }
    return bytes;
}

void recordDamagedSession(QZDiagnosticLevel level, const QString &name)
{
    QZDiagnosticEvent event;
    event.level = level;
    event.category = QStringLiteral("berthix.dock");
    event.name = name;
    // Every event here reports a failed decode; only the level and name tell a file set aside from
    // one kept.
    event.fields.insert(QStringLiteral("failure"), QZDiagnosticFieldValue::text(QStringLiteral("file_decode_failed")));
    QZDiagnosticRuntime::recorder().record(event);
}

} // namespace

BerthixDockManagementSessionStore::BerthixDockManagementSessionStore(QString recordPath,
                                                                     const BerthixSystem::FileManager &fileManager)
    : m_recordPath(std::move(recordPath))
    , m_fileManager(fileManager)
{
}

// The file operations run directly in the call and never suspend, so one store's operations cannot interleave.

QCoro::Task<std::optional<BerthixDockManagementSession>> BerthixDockManagementSessionStore::loadDockManagementSession()
{
    co_return load();
}

QCoro::Task<void> BerthixDockManagementSessionStore::persistDockManagementSession(BerthixDockManagementSession session)
{
    persist(session);
    co_return;
}

QCoro::Task<void> BerthixDockManagementSessionStore::clearDockManagementSession()
{
    clear();
    co_return;
}

std::optional<BerthixDockManagementSession> BerthixDockManagementSessionStore::load() const
{
    if (!fileExists(m_recordPath))
        return std::nullopt;
    // Only decoding failures lead to setting the file aside; a read error propagates and leaves
    // the file in place.
    const QByteArray bytes = readWholeFile(m_recordPath);
    try {
        return BerthixSystem::DockManagementSessionCoding::decode(bytes);
    } catch (const HostPlatform::PropertyListError &) {
        // When the file cannot be set aside the decode error is rethrown, so the damaged record is
        // not overwritten by the recovery below.
        if (!setAsideDamagedFile())
            throw;
    } catch (const BerthixSystem::DockManagementSessionDecodingError &) {
        if (!setAsideDamagedFile())
            throw;
    }
    // The recovered session is written back so the next load finds a whole record. Without a
    // usable copy the result is none, with the damaged file already moved away.
    std::optional<BerthixDockManagementSession> recovered = sessionFromBaselineCopy();
    if (recovered)
        persist(*recovered);
    return recovered;
}

QString BerthixDockManagementSessionStore::baselineCopyPath() const
{
    return m_recordPath + QStringLiteral(".baseline");
}

std::optional<BerthixDockManagementSession> BerthixDockManagementSessionStore::sessionFromBaselineCopy() const
{
    if (!fileExists(baselineCopyPath()))
        return std::nullopt;
    try {
        // Any read or decode failure of an existing copy falls through to a failure event; a
        // missing copy returns none without one.
        return BerthixSystem::DockManagementSessionCoding::decodeBaselineCopy(readWholeFile(baselineCopyPath()));
    } catch (const std::filesystem::filesystem_error &) {
    } catch (const HostPlatform::PropertyListError &) {
    } catch (const BerthixSystem::DockManagementSessionDecodingError &) {
    }
    recordDamagedSession(QZDiagnosticLevel::failure, QStringLiteral("session.baseline_copy_unreadable"));
    return std::nullopt;
}

bool BerthixDockManagementSessionStore::setAsideDamagedFile() const
{
    // Milliseconds keep two damaged files of one second apart; the bytes are kept for whoever looks into it.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    const QString asidePath = m_recordPath + QStringLiteral(".damaged-") + stamp;
    // An existing file at the aside path is never overwritten; the damaged record then stays where
    // it is.
    if (fileExists(asidePath) || !QFile::rename(m_recordPath, asidePath)) {
        recordDamagedSession(QZDiagnosticLevel::failure, QStringLiteral("session.damaged_kept"));
        return false;
    }
    recordDamagedSession(QZDiagnosticLevel::degraded, QStringLiteral("session.damaged_set_aside"));
    return true;
}

void BerthixDockManagementSessionStore::persist(const BerthixDockManagementSession &session) const
{
    std::filesystem::create_directories(fileSystemPath(QFileInfo(m_recordPath).absolutePath()));
    const QByteArray bytes = BerthixSystem::DockManagementSessionCoding::encode(session);
    // The copy first, and once per session: every later write of the session leaves it alone.
    const std::optional<BerthixDockManagementSession> copied = sessionFromBaselineCopy();
    if (!copied || copied->id != session.id)
        HostPlatform::writeFileAtomically(baselineCopyPath(),
                                          BerthixSystem::DockManagementSessionCoding::encodeBaselineCopy(session));
    // The record is written after the copy, so a stored record of this session has its baseline
    // copy beside it.
    HostPlatform::writeFileAtomically(m_recordPath, bytes);
}

void BerthixDockManagementSessionStore::clear() const
{
    // Each file is removed only if present, so clearing with no session stored removes nothing.
    if (fileExists(m_recordPath))
        m_fileManager.removeItem(m_recordPath);
    if (fileExists(baselineCopyPath()))
        m_fileManager.removeItem(baselineCopyPath());
}
