/*
 * A string-only UserDefaults over a PreferenceDomain. setString puts the value in a pending map
 * and enqueues a job that writes it through the domain. string answers from that map first, so a
 * value reads back before its write has run. The map and the domain live in a Shared object that
 * the store and every job hold through a shared_ptr, so a job that outlives the store still has
 * them. Read and write failures are recorded as diagnostics and never thrown.
 */
#include "PreferenceDomainUserDefaults.h"

#include <QHash>
#include <QThreadPool>

#include <BaseLogging/QZDiagnosticRecorder.h>

#include <mutex>

namespace HostPlatform {

namespace {

// The kind goes in as the enum's integer: Damaged 0, Unreadable 1, TooLarge 2, WriteFailed 3,
// LockFailed 4.
void recordFailure(const QString &name, const QString &key, const PreferenceDomainError &error)
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::degraded;
    event.category = QStringLiteral("corvane.ui");
    event.name = name;
    event.fields = {{QStringLiteral("domain"), QZDiagnosticFieldValue::text(error.domain())},
                    {QStringLiteral("key"), QZDiagnosticFieldValue::text(key)},
                    {QStringLiteral("kind"), QZDiagnosticFieldValue::integer(int(error.kind()))},
                    {QStringLiteral("detail"), QZDiagnosticFieldValue::text(error.detail())}};
    QZDiagnosticRuntime::recorder().record(event);
}

} // namespace

// What the writes on the lane share with the store: the domain, and the values set but not yet written.
struct PreferenceDomainUserDefaults::Shared
{
    explicit Shared(PreferenceDomain domain)
        : domain(std::move(domain))
    {
    }

    PreferenceDomain domain;
    std::mutex lock;
    // Per key, the value last set and how many writes of it are still to run.
    QHash<QString, std::pair<QString, int>> pending;
    // The store's own lane, when none was given: one thread, so writes keep their order.
    std::unique_ptr<QThreadPool> ownLane;
};

PreferenceDomainUserDefaults::PreferenceDomainUserDefaults(PreferenceDomain domain, EnqueueWrite enqueueWrite)
    : m_shared(std::make_shared<Shared>(std::move(domain)))
    , m_enqueueWrite(std::move(enqueueWrite))
{
    // With no lane given, a one-thread pool runs the jobs one after another. The lambda holds a
    // raw pointer to the pool, which lives in Shared.
    if (!m_enqueueWrite) {
        m_shared->ownLane = std::make_unique<QThreadPool>();
        m_shared->ownLane->setMaxThreadCount(1);
        m_enqueueWrite = [lane = m_shared->ownLane.get()](std::function<void()> job) { lane->start(std::move(job)); };
    }
}

// The destructor waits only for the store's own lane. Jobs on a lane that was passed in may run
// after the store is gone, kept alive by their copy of Shared.
PreferenceDomainUserDefaults::~PreferenceDomainUserDefaults()
{
    if (m_shared->ownLane)
        m_shared->ownLane->waitForDone();
}

// A pending value wins over the file. Otherwise every call reads the whole domain, and a missing
// key or a failed read gives none.
std::optional<QString> PreferenceDomainUserDefaults::string(const QString &key) const
{
    {
        const std::lock_guard guard(m_shared->lock);
        if (const auto pending = m_shared->pending.constFind(key); pending != m_shared->pending.cend())
            return pending->first;
    }
    try {
        const PropertyListDictionary contents = m_shared->domain.read();
        const PropertyList *value = contents.value(key);
        return value ? value->asText() : std::nullopt;
    } catch (const PreferenceDomainError &error) {
        recordFailure(QStringLiteral("user_defaults.read.failed"), key, error);
        return std::nullopt;
    }
}

void PreferenceDomainUserDefaults::setString(const QString &key, const QString &value)
{
    {
        const std::lock_guard guard(m_shared->lock);
        // A count per key, not a flag. For example, two sets of "a" before either write runs give
        // a count of 2 and keep the second value. After the first job finishes the count is 1, and
        // "a" still reads the second value. After the second job it is 0, the entry is erased and
        // "a" reads from the file.
        auto &[pendingValue, writes] = m_shared->pending[key];
        pendingValue = value;
        ++writes;
    }
    // The job captures copies of the key, the value and the shared state, so it does not depend on
    // the caller or the store.
    m_enqueueWrite([shared = m_shared, report = writeFailureReporter(), key, value] {
        try {
            // The file write runs outside the lock, so reads and sets on other threads do not wait
            // for it.
            shared->domain.setValue(key, PropertyList::text(value));
        } catch (const PreferenceDomainError &error) {
            recordFailure(QStringLiteral("user_defaults.write.failed"), key, error);
            report(key);
        }
        // Once its last write has run, the key reads from the file again.
        const std::lock_guard guard(shared->lock);
        // The count drops after a failed write too, so a dropped value stops reading back and the
        // file's value shows again.
        if (const auto pending = shared->pending.find(key); pending != shared->pending.end() && --pending->second == 0)
            shared->pending.erase(pending);
    });
}

PreferenceDomain applicationDefaultsDomain(const HostPaths &paths)
{
    return PreferenceDomain(paths, PreferenceDomainUserDefaults::applicationDomain,
                            PreferenceDomain::UnusableFile::setAside);
}

std::shared_ptr<BaseDefaults::UserDefaults> standardUserDefaults()
{
    // Built once on first call. It has no lane given, so it writes on its own thread and lives for
    // the rest of the process.
    static const std::shared_ptr<BaseDefaults::UserDefaults> store =
        std::make_shared<PreferenceDomainUserDefaults>(applicationDefaultsDomain(HostPaths::processDefault()));
    return store;
}

} // namespace HostPlatform
