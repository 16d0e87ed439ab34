#pragma once

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include <BerthixCatalog/AppDirectoryEvents.h>
#include <BerthixDomain/CanonicalText.h>
#include <PlatformAsync/Clock.h>
#include <PlatformAsync/TaskHandle.h>

// Watches the scan folders and tells its owner, once changes have been quiet for the debounce interval, which
// folders changed or that all of them must be rescanned. Confined to the thread that made it (the main thread):
// events from the source's thread are posted to it. Releasing the monitor stops the source and withdraws a waiting
// report.
class BerthixAppDirectoryMonitor : public QObject
{
    Q_OBJECT

public:
    using ChangeHandler = std::function<QCoro::Task<void>(BerthixAppDirectoryMonitorEvent)>;

    // Without a source the monitor watches the file system itself; the interval is kept within 0.3 to 0.5 seconds.
    explicit BerthixAppDirectoryMonitor(std::shared_ptr<BerthixAppDirectoryEventSourcing> eventSource = nullptr,
                                        double debounceInterval = 0.4,
                                        std::shared_ptr<PlatformAsync::Clock> clock = nullptr);
    ~BerthixAppDirectoryMonitor() override;

    double debounceInterval() const { return m_debounceInterval; }
    const QStringList &roots() const { return m_roots; }
    bool isRunning() const { return m_isRunning; }

    // Installs, replaces or (with an empty handler) removes the handler; it is awaited for each report.
    void setOnChange(ChangeHandler handler);
    void start(const QStringList &roots);
    // Replaces the folders and drops what was waiting; the source restarts only while running.
    void updateRoots(const QStringList &roots);
    void stop();

private:
    void receive(const QList<BerthixAppDirectoryRawEvent> &events);
    void scheduleFlush();
    QCoro::Task<void> flush();
    void resetPendingEvents();

    std::optional<ChangeHandler> m_onChange;
    std::shared_ptr<BerthixAppDirectoryEventSourcing> m_eventSource;
    std::shared_ptr<PlatformAsync::Clock> m_clock;
    double m_debounceInterval;
    QStringList m_roots;
    bool m_isRunning = false;
    BerthixDomain::TextSet m_pendingRoots;
    bool m_requiresFullReconciliation = false;
    std::optional<PlatformAsync::TaskHandle<void>> m_pendingFlush;
};
