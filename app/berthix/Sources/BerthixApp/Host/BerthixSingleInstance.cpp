#include "BerthixSingleInstance.h"

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <HostPaths/HostPaths.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

const QByteArray reopenRequest = QByteArrayLiteral("reopen\n");
const QByteArray requestTaken = QByteArrayLiteral("ok\n");
const QByteArray requestRefused = QByteArrayLiteral("ending\n");

// Anyone with the user's rights can connect: a launch sends its request as soon as it is connected, in a few bytes,
// so a connection that sends more or takes longer is no launch and is closed, and past a few connections at once the
// next are closed unheard. A launch turned away asks again until its patience runs out.
constexpr qint64 longestRequest = 64;
constexpr std::chrono::seconds requestTimeLimit(5);
constexpr int mostWaitingConnections = 8;

QString lockFileIn(const HostPaths &paths)
{
    QDir().mkpath(paths.runDirectory());
    return QDir(paths.runDirectory()).filePath(QStringLiteral("Berthix.lock"));
}

// A socket path inside the root could pass the system's limit on its length: the name is a digest of the root and
// the user, in the user's own runtime folder, where no other user can put a socket of that name first.
QString serverNameFor(const HostPaths &paths)
{
    const QByteArray scope = (QDir(paths.root()).absolutePath() + u'\n' + HostPaths::currentUserName()).toUtf8();
    const QString name =
        QStringLiteral("berthix-")
        + QString::fromLatin1(QCryptographicHash::hash(scope, QCryptographicHash::Sha256).toHex().left(24));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime.isEmpty() ? QDir::tempPath() : runtime).filePath(name);
}

void recordListenFailure(const QString &serverName, const QString &reason)
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::degraded;
    event.category = QStringLiteral("berthix.instance");
    event.name = QStringLiteral("handover.listen_failed");
    event.fields.insert(QStringLiteral("path"), QZDiagnosticFieldValue::text(serverName));
    event.fields.insert(QStringLiteral("reason"), QZDiagnosticFieldValue::text(reason));
    QZDiagnosticRuntime::recorder().record(event);
}

// What stands at the socket's name while the root's lock says no instance runs: a socket left by a killed instance,
// or anything else put there. Only a link itself goes, never what it leads to.
void removeWhatStandsAt(const QString &serverName)
{
    QLocalServer::removeServer(serverName);
    const QFileInfo standing(serverName);
    if (standing.isDir() && !standing.isSymLink())
        QDir(serverName).removeRecursively();
}

void hangUp(QLocalSocket *connection)
{
    connection->abort();
    connection->deleteLater();
}

int remainingMilliseconds(const QDeadlineTimer &deadline)
{
    return int(std::max<qint64>(deadline.remainingTime(), 0));
}

// Whether the instance holding the lock took the request before the deadline. No answer at all (no one listens yet
// or any more, or the connection ends unanswered) is no more a hand-over than a refusal is.
bool reopenTaken(const QString &serverName, const QDeadlineTimer &deadline)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(remainingMilliseconds(deadline)))
        return false;
    socket.write(reopenRequest);
    if (!socket.waitForBytesWritten(remainingMilliseconds(deadline)))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(remainingMilliseconds(deadline)))
            return false;
    }
    return socket.readLine() == requestTaken;
}

} // namespace

BerthixSingleInstance::BerthixSingleInstance(const std::optional<QString> &hostRoot, QObject *parent)
    : BerthixSingleInstance(hostRoot ? HostPaths(*hostRoot, HostPaths::currentUserName()) : HostPaths::processDefault(),
                            parent)
{
}

BerthixSingleInstance::BerthixSingleInstance(const HostPaths &paths, QObject *parent)
    : QObject(parent)
    , m_lock(lockFileIn(paths))
    , m_serverName(serverNameFor(paths))
{
    // Only a lock whose process has gone is stale: a running instance keeps its lock however long it runs.
    m_lock.setStaleLockTime(0);
}

BerthixSingleInstance::~BerthixSingleInstance()
{
    if (m_server)
        m_server->close();
}

BerthixSingleInstance::Claim BerthixSingleInstance::claim()
{
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() != QLockFile::LockFailedError)
            return Claim::failed;
        if (!takeOverUnheldLock())
            return Claim::heldByAnother;
    }
    listen();
    return Claim::claimed;
}

// The instance holding the lock keeps the file locked for as long as it lives; what the file says may be anything a
// power loss or a damaged disk left. Removed only while no process holds that lock, and claimed before any other
// launch may remove it: a launch that found the same file could otherwise remove the lock this one has just made.
bool BerthixSingleInstance::takeOverUnheldLock()
{
    QLockFile removing(m_lock.fileName() + QStringLiteral(".rmlock"));
    return removing.tryLock(0) && m_lock.removeStaleLockFile() && m_lock.tryLock(0);
}

void BerthixSingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &BerthixSingleInstance::serve);
    // Whatever is left under the name is no living instance's: the lock says so.
    removeWhatStandsAt(m_serverName);
    if (m_server->listen(m_serverName))
        return;
    // Later launches find the lock held and nobody to answer them; they say so once their patience runs out.
    recordListenFailure(m_serverName, m_server->errorString());
}

void BerthixSingleInstance::serve()
{
    while (QLocalSocket *connection = m_server->nextPendingConnection()) {
        if (m_waitingConnections >= mostWaitingConnections) {
            hangUp(connection);
            continue;
        }
        ++m_waitingConnections;
        connect(connection, &QObject::destroyed, this, [this] { --m_waitingConnections; });
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        connection->setReadBufferSize(longestRequest);
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] { answer(connection); });
        QTimer::singleShot(requestTimeLimit, connection, [connection] { hangUp(connection); });
    }
}

void BerthixSingleInstance::answer(QLocalSocket *connection)
{
    if (!connection->canReadLine()) {
        if (connection->bytesAvailable() >= longestRequest)
            hangUp(connection);
        return;
    }
    if (connection->readLine() == reopenRequest) {
        // Decided before answering: an instance that is ending refuses rather than say "ok" and end.
        connection->write(onReopen() ? requestTaken : requestRefused);
        connection->flush();
    }
    connection->disconnectFromServer();
}

BerthixSingleInstance::Claim BerthixSingleInstance::handOver(std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (reopenTaken(m_serverName, deadline))
            return Claim::handedOver;
        if (const Claim claimed = claim(); claimed != Claim::heldByAnother)
            return claimed;
        if (deadline.hasExpired())
            return Claim::heldByAnother;
        QThread::msleep(50);
    }
}
