/*
 * Reads and writes string values through a host preference domain that the object owns. Every
 * PreferenceDomainError is turned into a degraded diagnostic instead of reaching the caller. A
 * failed read answers as if the key held nothing, and a failed write is dropped once it has been
 * recorded.
 */
#include "PreferenceDomainUserDefaults.h"

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <HostPlatform/PreferenceDomain.h>

namespace CorvaneCoreUI {

namespace {

// Builds one degraded event in the "corvane.ui" category and hands it to the process recorder. The
// event carries the failing domain, the key, the error kind as an integer and the error's detail.
void recordFailure(const QString &name, const QString &key, const HostPlatform::PreferenceDomainError &error)
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::degraded;
    event.category = QStringLiteral("corvane.ui");
    event.name = name;
    event.fields = {{QStringLiteral("domain"), QZDiagnosticFieldValue::text(error.domain())},
                    {QStringLiteral("key"), QZDiagnosticFieldValue::text(key)},
                    {QStringLiteral("kind"), QZDiagnosticFieldValue::integer(int(error.kind()))},
                    {QStringLiteral("detail"), QZDiagnosticFieldValue::text(error.detail())}};
    QZDiagnosticRuntime::recorder().record(event);
}

} // namespace

PreferenceDomainUserDefaults::PreferenceDomainUserDefaults(HostPlatform::PreferenceDomain domain)
    : m_domain(std::make_unique<HostPlatform::PreferenceDomain>(std::move(domain)))
{}

PreferenceDomainUserDefaults::~PreferenceDomainUserDefaults() = default;

std::optional<QString> PreferenceDomainUserDefaults::string(const QString &key) const
{
    try {
        // read() is called on every lookup, and no contents are kept between calls.
        const HostPlatform::PropertyListDictionary contents = m_domain->read();
        const HostPlatform::PropertyList *value = contents.value(key);
        // A key absent from the contents answers nullopt without a diagnostic; only a thrown error
        // is recorded.
        return value ? value->asText() : std::nullopt;
    } catch (const HostPlatform::PreferenceDomainError &error) {
        recordFailure(QStringLiteral("user_defaults.read.failed"), key, error);
        return std::nullopt;
    }
}

void PreferenceDomainUserDefaults::setString(const QString &key, const QString &value)
{
    try {
        // The value is always stored as text, so only string() reads it back.
        m_domain->setValue(key, HostPlatform::PropertyList::text(value));
    } catch (const HostPlatform::PreferenceDomainError &error) {
        recordFailure(QStringLiteral("user_defaults.write.failed"), key, error);
    }
}

} // namespace CorvaneCoreUI
