#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>

// The flag word of one file-system event. Only the bits that mean "the watcher lost track" are examined; the
// others are carried unchanged.
struct BerthixAppDirectoryEventFlags
{
    std::uint32_t rawValue = 0;

    constexpr bool containsAny(BerthixAppDirectoryEventFlags other) const { return (rawValue & other.rawValue) != 0; }
    constexpr BerthixAppDirectoryEventFlags operator|(BerthixAppDirectoryEventFlags other) const
    {
        return {rawValue | other.rawValue};
    }
    bool operator==(const BerthixAppDirectoryEventFlags &) const = default;
};

namespace BerthixAppDirectoryEventFlag {
inline constexpr BerthixAppDirectoryEventFlags mustScanSubdirectories{0x01};
inline constexpr BerthixAppDirectoryEventFlags userDropped{0x02};
inline constexpr BerthixAppDirectoryEventFlags kernelDropped{0x04};
inline constexpr BerthixAppDirectoryEventFlags eventIDsWrapped{0x08};
inline constexpr BerthixAppDirectoryEventFlags historyDone{0x10};
inline constexpr BerthixAppDirectoryEventFlags rootChanged{0x20};
// Any of these means that events were lost or a watched folder itself moved: every folder must be rescanned.
inline constexpr BerthixAppDirectoryEventFlags requiresFullReconciliation{0x2f};
} // namespace BerthixAppDirectoryEventFlag

struct BerthixAppDirectoryRawEvent
{
    QString path;
    BerthixAppDirectoryEventFlags flags;

    bool operator==(const BerthixAppDirectoryRawEvent &) const = default;
};

// What the directory monitor reports after a quiet period.
class BerthixAppDirectoryMonitorEvent
{
public:
    // The folders under which something changed: canonical, without repeats, never empty, in code-point order.
    static BerthixAppDirectoryMonitorEvent rootsChanged(QStringList roots);
    static BerthixAppDirectoryMonitorEvent fullReconciliationRequired();

    bool isFullReconciliation() const { return m_fullReconciliation; }
    const QStringList &roots() const { return m_roots; }

    bool operator==(const BerthixAppDirectoryMonitorEvent &) const = default;

private:
    BerthixAppDirectoryMonitorEvent(bool fullReconciliation, QStringList roots)
        : m_fullReconciliation(fullReconciliation)
        , m_roots(std::move(roots))
    {
    }

    bool m_fullReconciliation;
    QStringList m_roots;
};

// Turns the operating system's change notifications for a set of folders into batches of raw events.
class BerthixAppDirectoryEventSourcing
{
public:
    using EventHandler = std::function<void(QList<BerthixAppDirectoryRawEvent>)>;

    virtual ~BerthixAppDirectoryEventSourcing() = default;

    // The handler may be called on any thread.
    virtual void setOnEvents(EventHandler handler) = 0;
    // Watches the given folders from now on, replacing whatever was watched before.
    virtual void start(const QStringList &roots) = 0;
    virtual void stop() = 0;
};
