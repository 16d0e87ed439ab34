#pragma once

#include <CoreUI/Design/UserDefaults.h>

// The host stand-in stays private to the kit: only who makes a store over a domain sees it.
namespace HostPlatform {
class PreferenceDomain;
}

namespace CorvaneCoreUI {

// User defaults kept in a preference domain of the host root, as the application's standard defaults are. A domain that
// cannot be read reads as empty, and a value that cannot be written is dropped; both are recorded as diagnostics, and a
// damaged file is left in place.
class PreferenceDomainUserDefaults final : public UserDefaults
{
public:
    // The domain of the application's bundle identifier, which holds its standard defaults.
    static constexpr QLatin1String applicationDomain{"com.tzv.corvane.berthix"};

    explicit PreferenceDomainUserDefaults(HostPlatform::PreferenceDomain domain);
    ~PreferenceDomainUserDefaults() override;

    std::optional<QString> string(const QString &key) const override;
    void setString(const QString &key, const QString &value) override;

private:
    std::unique_ptr<HostPlatform::PreferenceDomain> m_domain;
};

} // namespace CorvaneCoreUI
