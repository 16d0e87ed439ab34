#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class HostPaths;
class QLocalServer;

// One running application per user and host root, as the platform's applications are single by nature: the first
// launch holds a lock in the root's run folder and listens on a local socket named after the root and the user; a
// later launch finds the lock held and hands the first a request to show its main window. A lock left behind by a
// killed instance is taken over. A lock that cannot be written at all (a read-only root, a full disk) is no other
// instance: that launch is told so, and nothing is handed over. Main thread only.
class BerthixSingleInstance final : public QObject
{
public:
    // None: the process's own host root.
    explicit BerthixSingleInstance(const std::optional<QString> &hostRoot = std::nullopt, QObject *parent = nullptr);
    ~BerthixSingleInstance() override;
    BerthixSingleInstance(const BerthixSingleInstance &) = delete;
    BerthixSingleInstance &operator=(const BerthixSingleInstance &) = delete;

    enum class Claim {
        claimed,
        // Another instance of the root holds the lock: hand it a reopen.
        heldByAnother,
        // The lock file could not be created or written: no instance can run on this root as it is.
        failed,
    };

    // Takes the lock and listens for later launches.
    Claim claim();
    // Called for each request to show the main window that reaches the instance holding the lock.
    std::function<void()> onReopen;

    // What a later launch does: asks the instance holding the lock to show its main window. True once that instance
    // has taken the request; false when none answers within `patience` (it may still be starting, or hang).
    bool requestReopen(std::chrono::milliseconds patience = std::chrono::seconds(20)) const;

    QString lockFilePath() const { return m_lock.fileName(); }
    QString serverName() const { return m_serverName; }

private:
    BerthixSingleInstance(const HostPaths &paths, QObject *parent);
    void serve();

    QLockFile m_lock;
    const QString m_serverName;
    QLocalServer *m_server = nullptr;
};
