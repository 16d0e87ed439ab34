/*
 * Keeps kind, domain and detail apart; what() reads "<domain>: <detail>", e.g. "com.apple.dock:
 * the top level is not a dictionary".
 */
#include "PreferenceDomainError.h"

namespace HostPlatform {

PreferenceDomainError::PreferenceDomainError(Kind kind, const QString &domain, const QString &detail)
    : std::runtime_error(QString(domain + QStringLiteral(": ") + detail).toStdString())
    , m_kind(kind)
    , m_domain(domain)
    , m_detail(detail)
{
}

} // namespace HostPlatform
