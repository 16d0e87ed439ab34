#pragma once

#include <QtCore/QStringList>

#include <BerthixCatalog/AppDirectoryEvents.h>

#include "EventLoop.h"

namespace BerthixCatalogTesting {

// Stands in for the kernel's file-system events: a test sends them by hand and reads how the source was driven.
class FakeEventSource final : public BerthixAppDirectoryEventSourcing
{
public:
    void setOnEvents(EventHandler handler) override { m_handler = std::move(handler); }
    void start(const QStringList &roots) override { calls.append(QStringLiteral("start ") + roots.join(u',')); }
    void stop() override { calls.append(QStringLiteral("stop")); }

    void send(QList<BerthixAppDirectoryRawEvent> events)
    {
        if (m_handler)
            m_handler(std::move(events));
        runPostedEvents();
    }

    QStringList calls;

private:
    EventHandler m_handler;
};

} // namespace BerthixCatalogTesting
