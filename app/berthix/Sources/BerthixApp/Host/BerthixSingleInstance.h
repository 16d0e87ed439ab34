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
class QLocalSocket;

// One running application per user and host root, as the platform's applications are single by nature: the first
// launch holds a lock in the root's run folder and listens on a local socket named after the root and the user; a
// later launch finds the lock held and hands the first a request to show its main window. An instance that is ending
// refuses the request, and the later launch waits for its lock instead and runs in its place. A lock that no living
// process holds is taken over whatever it says: one left behind by a killed instance, and one that a power loss or a
// damaged disk left empty or unreadable. A lock that cannot be written at all (a read-only root, a full disk) is no
// other instance: that launch is told so, and nothing is handed over. Anyone with the user's rights can reach the
// socket: a connection gets a few seconds and a few bytes to ask, and only a few wait at once. Main thread only.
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
        // The instance holding the lock took the request to show its main window: this launch is done.
        handedOver,
        // Another instance of the root holds the lock (and, after a hand-over, neither took the request nor ended).
        heldByAnother,
        // The lock file could not be created or written: no instance can run on this root as it is.
        failed,
    };

    // Takes the lock and listens for later launches; answers at once.
    Claim claim();
    // Called for each request to show the main window that reaches the instance holding the lock; answers whether the
    // instance takes it. An instance that is ending answers false, and the launch that asked waits for it to end.
    std::function<bool()> onReopen = [] { return true; };

    // What a launch that found the lock held does: asks the instance holding it to show its main window. While that
    // instance refuses (it is ending) or cannot answer (it is past its event loop), the launch asks again until it
    // takes the request or ends and leaves the lock, which this launch then claims: a quit may also be taken back.
    // Gives up after `patience` (the instance hangs, or its quit never ends): a quit restores the Dock and every
    // icon, which takes seconds with a large Dock.
    Claim handOver(std::chrono::milliseconds patience = std::chrono::seconds(30));

    QString lockFilePath() const { return m_lock.fileName(); }
    QString serverName() const { return m_serverName; }

private:
    BerthixSingleInstance(const HostPaths &paths, QObject *parent);
    bool takeOverUnheldLock();
    void listen();
    void serve();
    void answer(QLocalSocket *connection);

    QLockFile m_lock;
    const QString m_serverName;
    QLocalServer *m_server = nullptr;
    int m_waitingConnections = 0;
};
