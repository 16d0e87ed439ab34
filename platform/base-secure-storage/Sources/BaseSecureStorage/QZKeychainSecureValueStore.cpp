/*
 * Keeps bytes in the desktop keychain through QtKeychain jobs filed under the namespace's service
 * name. Each operation builds a job with makeJob, awaits it through run(), then reads the job's
 * error: read turns a missing entry into an empty result, remove treats it as success, and any
 * other error becomes a QZSecureStorageError that is recorded as a diagnostic event and thrown.
 * storageError sorts errors into kinds and probes D-Bus for the Secret Service only when the error
 * gives no kind. The job is owned by a unique_ptr whose deleter defers deletion to the event loop.
 */
#include "QZKeychainSecureValueStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <qt6keychain/keychain.h>

#include <PlatformAsync/Continuation.h>

#include <memory>

namespace {

struct JobDeleter
{
    // deleteLater, so the job is not deleted while a slot of its own finished signal may still be
    // running.
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template<typename JobType>
std::unique_ptr<JobType, JobDeleter> makeJob(const QString &service, const QString &key)
{
    std::unique_ptr<JobType, JobDeleter> job(new JobType(service));
    // The unique_ptr owns the job; with auto delete on, QtKeychain would delete it after it
    // finishes, before the caller reads its error and data.
    job->setAutoDelete(false);
    // Secrets stay in the keychain or nowhere: never in the plain settings file QtKeychain could fall back to.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Asked only after a failure: QtKeychain reports a missing session bus or Secret Service as a plain error.
bool secretServiceReachable()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // No connected session bus counts as no reachable Secret Service.
    const QDBusConnectionInterface *const busInterface = bus.isConnected() ? bus.interface() : nullptr;
    if (!busInterface)
        return false;
    const QString service = QStringLiteral("org.freedesktop.secrets");
    // Registered now or startable on demand through D-Bus activation both count as reachable; both
    // queries are blocking D-Bus calls.
    return busInterface->isServiceRegistered(service).value()
           || busInterface->activatableServiceNames().value().contains(service);
}

QZSecureStorageError storageError(const QKeychain::Job &job)
{
    // Example: AccessDeniedByUser gives denied; OtherError gives failed while the Secret Service
    // is reachable and unavailable otherwise; codes not listed, such as EntryNotFound, fall to
    // failed.
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return QZSecureStorageError(QZSecureStorageError::Kind::unavailable, job.errorString());
    case QKeychain::OtherError:
        return QZSecureStorageError(secretServiceReachable() ? QZSecureStorageError::Kind::failed
                                                             : QZSecureStorageError::Kind::unavailable,
                                    job.errorString());
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return QZSecureStorageError(QZSecureStorageError::Kind::denied, job.errorString());
    default:
        return QZSecureStorageError(QZSecureStorageError::Kind::failed, job.errorString());
    }
}

// The event holds only the operation name and the kind's enum position (unavailable 0, denied 1,
// failed 2); the detail text and the key are left out. Example: a refused write records
// "write.failed" with kind 1.
void recordFailure(const QZDiagnosticRecorder &diagnostics, const QString &operation, const QZSecureStorageError &error)
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::failure;
    event.category = QStringLiteral("base.secure-storage");
    event.name = operation + QStringLiteral(".failed");
    event.fields.insert(QStringLiteral("kind"), QZDiagnosticFieldValue::integer(static_cast<int>(error.kind())));
    diagnostics.record(event);
}

// Connected before the start: a job without a keychain service may finish inside start().
QCoro::Task<void> run(QKeychain::Job *job)
{
    QCoro::Task<bool> finished = PlatformAsync::withContinuation(
        QStringLiteral("keychain job"), false, [job](PlatformAsync::Continuation<bool> done) {
            // Single-shot with the job as context, so the continuation is resumed at most once and
            // the connection goes away with the job.
            QObject::connect(
                job, &QKeychain::Job::finished, job, [done](QKeychain::Job *) { done.resume(true); },
                Qt::SingleShotConnection);
            job->start();
        });
    // The resumed value is not looked at; callers judge the outcome from job->error().
    co_await std::move(finished);
}

} // namespace

QString QZSecureStorageNamespace::serviceName() const
{
    // Example: parts "a", "b", "c" give "a.b.c"; an empty part still adds its separator, so an
    // empty suffix gives "a.b.".
    return QStringList{identifier, backendAppID, suffix}.join(QLatin1Char('.'));
}

QZKeychainSecureValueStore::QZKeychainSecureValueStore(QZSecureStorageNamespace storageNamespace,
                                                       QZSecureStorageAccessibility accessibility,
                                                       QZDiagnosticRecorder diagnostics)
    : m_namespace(std::move(storageNamespace))
    , m_accessibility(accessibility)
    , m_diagnostics(std::move(diagnostics))
{
}

QCoro::Task<std::optional<QByteArray>> QZKeychainSecureValueStore::read(QString key)
{
    // Everything used after the await lives in locals, so the coroutine does not touch members
    // once it has suspended.
    const QZDiagnosticRecorder diagnostics = m_diagnostics;
    const auto job = makeJob<QKeychain::ReadPasswordJob>(m_namespace.serviceName(), key);
    co_await run(job.get());
    // A missing entry is an empty result, not a failure, and records nothing.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError) {
        const QZSecureStorageError error = storageError(*job);
        recordFailure(diagnostics, QStringLiteral("read"), error);
        throw error;
    }
    // Binary data, so the bytes stored by write come back without any text conversion.
    co_return job->binaryData();
}

QCoro::Task<void> QZKeychainSecureValueStore::write(QByteArray value, QString key)
{
    const QZDiagnosticRecorder diagnostics = m_diagnostics;
    const auto job = makeJob<QKeychain::WritePasswordJob>(m_namespace.serviceName(), key);
    // Set before run() starts the job, which is when QtKeychain reads the data.
    job->setBinaryData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError) {
        const QZSecureStorageError error = storageError(*job);
        recordFailure(diagnostics, QStringLiteral("write"), error);
        throw error;
    }
}

QCoro::Task<void> QZKeychainSecureValueStore::remove(QString key)
{
    const QZDiagnosticRecorder diagnostics = m_diagnostics;
    const auto job = makeJob<QKeychain::DeletePasswordJob>(m_namespace.serviceName(), key);
    co_await run(job.get());
    // Deleting an entry that is absent succeeds, as the store's contract requires.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        const QZSecureStorageError error = storageError(*job);
        recordFailure(diagnostics, QStringLiteral("remove"), error);
        throw error;
    }
}
