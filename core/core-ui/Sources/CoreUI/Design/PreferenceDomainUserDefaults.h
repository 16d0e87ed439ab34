#pragma once

#include <HostPlatform/PreferenceDomain.h>

#include <CoreUI/Design/UserDefaults.h>

namespace CorvaneCoreUI {

// User defaults kept in a preference domain of the host root, as the application's standard defaults are.
// A domain that cannot be read reads as empty, and a value that cannot be written is dropped; both are recorded
// as diagnostics, and a damaged file is left in place.
class PreferenceDomainUserDefaults final : public UserDefaults
{
public:
    // The domain of the application's bundle identifier, which holds its standard defaults.
    static constexpr QLatin1String applicationDomain{"com.tzv.corvane.berthix"};

    explicit PreferenceDomainUserDefaults(HostPlatform::PreferenceDomain domain);

    std::optional<QString> string(const QString &key) const override;
    void setString(const QString &key, const QString &value) override;

private:
    HostPlatform::PreferenceDomain m_domain;
};

} // namespace CorvaneCoreUI
