/*
 * Builds the error with its detail also as the standard exception message.
 */
#include "PropertyListError.h"

namespace HostPlatform {

PropertyListError::PropertyListError(Kind kind, const QString &detail)
    : std::runtime_error(detail.toStdString())
    , m_kind(kind)
    , m_detail(detail)
{
}

} // namespace HostPlatform
