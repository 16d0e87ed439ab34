/*
 * Raw event batches from the source are posted to the monitor's thread and folded into a set of
 * changed roots or a full-reconciliation flag. After a quiet period, one report goes to the change
 * handler. receive, scheduleFlush and flush form this pipeline and share m_pendingRoots,
 * m_requiresFullReconciliation and m_pendingFlush. start, updateRoots, stop and the destructor
 * clear that state through resetPendingEvents. Batches are ignored until start has run.
 */
#include "AppDirectoryMonitor.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <chrono>

#include <BerthixCatalog/AppCatalogPath.h>
#include <BerthixCatalog/InotifyAppDirectoryEventSource.h>
#include <PlatformAsync/CancellationError.h>

using BerthixDomain::CanonicalText;
using BerthixDomain::TextSet;

namespace {

// These are the bounds, in seconds, for the debounce interval. The constructor clamps to them, so
// 0.1 becomes 0.3 and 2.0 becomes 0.5.
constexpr double shortestInterval = 0.3;
constexpr double longestInterval = 0.5;

// Canonicalizes each root and keeps only the first of any that share a canonical form, preserving
// input order.
QStringList normalizedRoots(const QStringList &roots)
{
    QStringList result;
    TextSet seen;
    for (const QString &root : roots) {
        QString canonical = BerthixAppCatalogPath::canonical(root);
        if (seen.contains(canonical))
            continue;
        seen.insert(canonical);
        result.append(std::move(canonical));
    }
    return result;
}

bool isAtOrBelow(const QString &path, const QString &root)
{
    if (BerthixDomain::textEquals(path, root))
        return true;
    // The trailing slash keeps root "/Apps" from matching the path "/Apps2/x".
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return BerthixDomain::canonicalForm(path).startsWith(BerthixDomain::canonicalForm(prefix));
}

} // namespace

// If no source is given, the inotify source is used; if no clock is given, the system clock is
// used.
BerthixAppDirectoryMonitor::BerthixAppDirectoryMonitor(std::shared_ptr<BerthixAppDirectoryEventSourcing> eventSource,
                                                       double debounceInterval,
                                                       std::shared_ptr<PlatformAsync::Clock> clock)
    : m_eventSource(eventSource ? std::move(eventSource) : std::make_shared<BerthixInotifyAppDirectoryEventSource>())
    , m_clock(clock ? std::move(clock) : std::make_shared<PlatformAsync::SystemClock>())
    , m_debounceInterval(std::clamp(debounceInterval, shortestInterval, longestInterval))
{
    // Batches may come from the source's own thread: each one is posted to this object's thread, where it is
    // dropped if the monitor is gone by then.
    QPointer<BerthixAppDirectoryMonitor> monitor(this);
    m_eventSource->setOnEvents([monitor](QList<BerthixAppDirectoryRawEvent> events) {
        BerthixAppDirectoryMonitor *target = monitor.data();
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target,
            [monitor, events = std::move(events)] {
                if (monitor)
                    monitor->receive(events);
            },
            Qt::QueuedConnection);
    });
}

// Clears the handler before stopping the source, so no further batches are posted during teardown.
BerthixAppDirectoryMonitor::~BerthixAppDirectoryMonitor()
{
    resetPendingEvents();
    m_eventSource->setOnEvents({});
    m_eventSource->stop();
}

void BerthixAppDirectoryMonitor::setOnChange(ChangeHandler handler)
{
    if (handler)
        m_onChange = std::move(handler);
    else
        m_onChange.reset();
}

// Pending state is dropped before the source starts, so nothing collected under the old roots is
// reported.
void BerthixAppDirectoryMonitor::start(const QStringList &roots)
{
    m_roots = normalizedRoots(roots);
    m_isRunning = true;
    resetPendingEvents();
    m_eventSource->start(m_roots);
}

void BerthixAppDirectoryMonitor::updateRoots(const QStringList &roots)
{
    m_roots = normalizedRoots(roots);
    resetPendingEvents();
    // While stopped, only the stored roots change; the next start uses them.
    if (m_isRunning) {
        m_eventSource->stop();
        m_eventSource->start(m_roots);
    }
}

void BerthixAppDirectoryMonitor::stop()
{
    m_isRunning = false;
    resetPendingEvents();
    m_eventSource->stop();
}

void BerthixAppDirectoryMonitor::receive(const QList<BerthixAppDirectoryRawEvent> &events)
{
    // Batches that arrive after stop, or that are empty, are dropped.
    if (!m_isRunning || events.isEmpty())
        return;
    for (const BerthixAppDirectoryRawEvent &event : events) {
        // Once any event carries a loss bit, tracking individual roots no longer matters. Pending
        // roots are cleared, and every later event is ignored until the flush resets the flag.
        if (event.flags.containsAny(BerthixAppDirectoryEventFlag::requiresFullReconciliation)) {
            m_requiresFullReconciliation = true;
            m_pendingRoots.clear();
            continue;
        }
        if (m_requiresFullReconciliation)
            continue;
        // An event counts for every watched root that contains it, so nested roots are both
        // reported. For example, with roots /A and /A/B, an event at /A/B/x.app marks both.
        const QString path = BerthixAppCatalogPath::canonical(event.path);
        for (const QString &root : std::as_const(m_roots)) {
            if (isAtOrBelow(path, root))
                m_pendingRoots.insert(root);
        }
    }
    if (m_requiresFullReconciliation || !m_pendingRoots.isEmpty())
        scheduleFlush();
}

// A trailing-edge debounce: every batch that leaves something pending restarts the quiet period.
void BerthixAppDirectoryMonitor::scheduleFlush()
{
    if (m_pendingFlush)
        m_pendingFlush->cancel();
    // The interval is truncated to whole milliseconds; 0.4 gives 400 ms.
    const auto interval = std::chrono::milliseconds(qint64(m_debounceInterval * 1000));
    QPointer<BerthixAppDirectoryMonitor> monitor(this);
    std::shared_ptr<PlatformAsync::Clock> clock = m_clock;
    m_pendingFlush = PlatformAsync::spawn([monitor, clock, interval](std::stop_token token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(interval, token);
        } catch (const PlatformAsync::CancellationError &) {
            co_return;
        }
        // A cancel that arrives without a CancellationError still shows up in the token, so the
        // flush is skipped either way.
        if (token.stop_requested() || !monitor)
            co_return;
        co_await monitor->flush();
    });
}

QCoro::Task<void> BerthixAppDirectoryMonitor::flush()
{
    // The handle is cleared first, so a batch arriving while the handler is awaited schedules a
    // fresh flush instead of cancelling this running one.
    m_pendingFlush.reset();
    // A timer that fires after stop only clears state.
    if (!m_isRunning) {
        resetPendingEvents();
        co_return;
    }
    std::optional<BerthixAppDirectoryMonitorEvent> event;
    // Full reconciliation wins, and any roots collected before the flag was set are discarded.
    if (m_requiresFullReconciliation) {
        m_requiresFullReconciliation = false;
        m_pendingRoots.clear();
        event = BerthixAppDirectoryMonitorEvent::fullReconciliationRequired();
    } else {
        QList<CanonicalText> pending(m_pendingRoots.cbegin(), m_pendingRoots.cend());
        m_pendingRoots.clear();
        if (pending.isEmpty())
            co_return;
        // Sorting gives the report a fixed order that does not depend on how the set iterates.
        std::sort(pending.begin(), pending.end());
        QStringList roots;
        for (const CanonicalText &root : std::as_const(pending))
            roots.append(root.text());
        event = BerthixAppDirectoryMonitorEvent::rootsChanged(std::move(roots));
    }
    // With no handler, the report is lost; pending state has already been cleared.
    if (!m_onChange)
        co_return;
    // The handler may outlive this monitor's turn: it runs from a copy, and nothing here is touched afterwards.
    const ChangeHandler handler = *m_onChange;
    co_await handler(std::move(*event));
}

// Shared by start, updateRoots, stop, flush and the destructor to cancel a waiting flush and
// forget everything pending.
void BerthixAppDirectoryMonitor::resetPendingEvents()
{
    if (m_pendingFlush) {
        m_pendingFlush->cancel();
        m_pendingFlush.reset();
    }
    m_pendingRoots.clear();
    m_requiresFullReconciliation = false;
}
