#pragma once

#include <QString>

#include <stdexcept>

namespace HostPlatform {

// Failures of the workspace stand-in: the registry of running applications, custom icons and the metadata store.
class WorkspaceError : public std::runtime_error
{
public:
    enum class Kind {
        attributeAccessFailed,
        iconWriteFailed,
        // A custom icon was to change on a folder that is no application bundle.
        notApplicationBundle,
        storeUnreadable,
        storeWriteFailed,
        bundleUnreadable,
        launchFailed,
    };

    WorkspaceError(Kind kind, const QString &message);

    Kind kind() const { return m_kind; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
};

} // namespace HostPlatform
