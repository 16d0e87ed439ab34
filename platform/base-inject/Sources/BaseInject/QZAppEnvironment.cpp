/*
 * Builds the application's environment from the product identity, the host's state folder and a
 * backend read from "backend.url" in the run folder. Any failure to read or parse that file leaves
 * the backend disabled. withBundleVersion returns a copy with the version set and leaves the
 * original unchanged.
 */
#include "QZAppEnvironment.h"

#include <QFile>

#include <HostPaths/HostPaths.h>

namespace {

// The backend stand-in writes its address into the root when it starts; no file means no backend.
QZBackendConfiguration backendOfRoot(const HostPaths &paths)
{
    // A missing or unreadable file disables the backend.
    QFile file(paths.runDirectory() + QStringLiteral("/backend.url"));
    if (!file.open(QIODevice::ReadOnly))
        return QZBackendConfiguration::disabled();
    // Trimming drops a trailing newline that would spoil the URL. StrictMode rejects malformed
    // text, and a URL without a host, such as a bare path, also disables the backend.
    const QUrl url(QString::fromUtf8(file.readAll().trimmed()), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QZBackendConfiguration::disabled();
    return QZBackendConfiguration::enabledAt(url);
}

} // namespace

QZAppIdentity QZAppIdentity::product()
{
    return {QStringLiteral("Berthix"), QStringLiteral("com.corvane.berthix"), QStringLiteral("berthix"),
            QStringLiteral("berthix.linux")};
}

QZAppEnvironment::QZAppEnvironment(QString stateDirectory, QZAppIdentity identity, QZBackendConfiguration backend)
    : m_stateDirectory(std::move(stateDirectory))
    , m_identity(std::move(identity))
    , m_backend(std::move(backend))
{
}

QZAppEnvironment QZAppEnvironment::withBundleVersion(QZBundleVersion version) const
{
    // The copy keeps environments as values: callers holding the original see no change.
    QZAppEnvironment environment = *this;
    environment.m_bundleVersion = std::move(version);
    return environment;
}

QZAppEnvironment QZAppEnvironment::live()
{
    const HostPaths paths = HostPaths::processDefault();
    // Each call reads the run folder afresh, so the backend reflects the file as it is at that
    // moment.
    return QZAppEnvironment(paths.stateDirectory(), QZAppIdentity::product(), backendOfRoot(paths));
}
