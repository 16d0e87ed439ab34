#pragma once

#include <memory>
#include <mutex>

#include <BerthixCatalog/AppDirectoryEvents.h>

// The file-system event source of Linux: inotify watches on every visible folder under each scan folder and on the
// entries of each application bundle that its fingerprint reads, kept up to date as folders appear. A reader thread
// turns the kernel's events into batches. A lost-events condition (queue overflow) is reported as kernelDropped,
// and a scan folder that is removed, moved or appears as rootChanged, so that the monitor rescans everything.
// Nothing is reported when the watches cannot be set up.
class BerthixInotifyAppDirectoryEventSource final : public BerthixAppDirectoryEventSourcing
{
public:
    BerthixInotifyAppDirectoryEventSource();
    // Stops the reader thread and waits for it.
    ~BerthixInotifyAppDirectoryEventSource() override;

    void setOnEvents(EventHandler handler) override;
    void start(const QStringList &roots) override;
    void stop() override;

private:
    class Reader;

    void deliver(QList<BerthixAppDirectoryRawEvent> events);

    std::mutex m_lock; // guards the two fields below
    EventHandler m_handler;
    std::unique_ptr<Reader> m_reader;
};
