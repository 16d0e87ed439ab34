/*
 * Stores the message as UTF-8 text for what() and records the kind alongside it.
 */
#include "WorkspaceError.h"

namespace HostPlatform {

WorkspaceError::WorkspaceError(Kind kind, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
{
}

} // namespace HostPlatform
