#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace BerthixTesting {

// A connection to a local socket as any process of the user opens one, without Qt and without waiting on the other
// side: for tests that reach a program's socket as a stranger would.
class LocalConnection
{
public:
    explicit LocalConnection(const QString &path)
        : m_descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        std::copy_n(encoded.constData(), std::min<qsizetype>(encoded.size(), sizeof address.sun_path - 1),
                    address.sun_path);
        m_connected = m_descriptor >= 0
                      && ::connect(m_descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    ~LocalConnection()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    LocalConnection(const LocalConnection &) = delete;
    LocalConnection &operator=(const LocalConnection &) = delete;

    bool isConnected() const { return m_connected; }

    // Sends as much of `bytes` as the socket takes now; answers how much that was.
    qsizetype send(const QByteArray &bytes) const
    {
        const ssize_t sent = ::send(m_descriptor, bytes.constData(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        return sent > 0 ? sent : 0;
    }

    // The process that listens on the other side; none when unknown.
    std::optional<qint64> peerProcess() const
    {
        ucred credentials{};
        socklen_t size = sizeof credentials;
        if (!m_connected || ::getsockopt(m_descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
            return std::nullopt;
        return credentials.pid;
    }

    // The other side has closed or reset the connection.
    bool isHungUp() const
    {
        char byte = 0;
        const ssize_t read = ::recv(m_descriptor, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        return read == 0 || (read < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

private:
    const int m_descriptor;
    bool m_connected = false;
};

} // namespace BerthixTesting
