#include "BerthixSingleInstance.h"

#include <HostPaths/HostPaths.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace {

const QByteArray reopenRequest = QByteArrayLiteral("reopen\n");
const QByteArray requestTaken = QByteArrayLiteral("ok\n");
const QByteArray requestRefused = QByteArrayLiteral("ending\n");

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
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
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
    if (!m_lock.tryLock(0))
        return m_lock.error() == QLockFile::LockFailedError ? Claim::heldByAnother : Claim::failed;
    // Whatever socket is left under the name belongs to an instance that is gone: the lock says so.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &BerthixSingleInstance::serve);
    m_server->listen(m_serverName);
    return Claim::claimed;
}

void BerthixSingleInstance::serve()
{
    while (QLocalSocket *connection = m_server->nextPendingConnection()) {
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] {
            if (!connection->canReadLine())
                return;
            if (connection->readLine() == reopenRequest) {
                // Decided before answering: an instance that is ending refuses rather than say "ok" and end.
                connection->write(onReopen() ? requestTaken : requestRefused);
                connection->flush();
            }
            connection->disconnectFromServer();
        });
    }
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
