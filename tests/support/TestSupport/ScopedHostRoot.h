/*
 * Saves BERTHIX_HOST_ROOT and whether it was set at all, points it at the given folder, and on
 * destruction restores the old value or unsets it.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace BerthixTesting {

// Points the process's host root at a folder while it lives.
class ScopedHostRoot
{
public:
    explicit ScopedHostRoot(const QString &root)
        : m_previous(qgetenv("BERTHIX_HOST_ROOT"))
        , m_hadPrevious(qEnvironmentVariableIsSet("BERTHIX_HOST_ROOT"))
    {
        qputenv("BERTHIX_HOST_ROOT", QFile::encodeName(root));
    }
    ~ScopedHostRoot()
    {
        // Presence is kept apart from the value so that a variable set to an empty string is
        // restored as empty rather than removed.
        if (m_hadPrevious)
            qputenv("BERTHIX_HOST_ROOT", m_previous);
        else
            qunsetenv("BERTHIX_HOST_ROOT");
    }
    ScopedHostRoot(const ScopedHostRoot &) = delete;
    ScopedHostRoot &operator=(const ScopedHostRoot &) = delete;

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

} // namespace BerthixTesting
