#pragma once

#include <BaseDefaults/UserDefaults.h>
#include <HostPlatform/PreferenceDomain.h>

#include <functional>
#include <memory>

namespace HostPlatform {

// User defaults kept in a preference domain of the host root, as the application's standard defaults are. A domain that
// cannot be read reads as empty, and a value that cannot be written is dropped; both are recorded as diagnostics, a
// dropped write is told to the write-failure observers, and a damaged file stays on disk.
//
// Writing the file is slow work for the thread that changes a setting, so a value set is kept in memory and read back
// at once, while the file is written on a serial lane, one write after another in the order they were set.
class PreferenceDomainUserDefaults final : public BaseDefaults::UserDefaults
{
public:
    // The domain of the application's bundle identifier, which holds its standard defaults.
    static constexpr QLatin1String applicationDomain{"com.tzv.corvane.berthix"};

    // Runs one write job on the lane, in order, without waiting for it; safe to call from any thread.
    using EnqueueWrite = std::function<void(std::function<void()>)>;

    // Without a lane, the store writes on a thread of its own and waits for its writes when it goes.
    explicit PreferenceDomainUserDefaults(PreferenceDomain domain, EnqueueWrite enqueueWrite = {});
    ~PreferenceDomainUserDefaults() override;

    std::optional<QString> string(const QString &key) const override;
    void setString(const QString &key, const QString &value) override;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    EnqueueWrite m_enqueueWrite;
};

// The domain of the application's standard defaults in `paths`' root. Only the application writes it, so a file that
// has grown past what a domain may hold or is damaged is set aside and rebuilt rather than failing every setting.
PreferenceDomain applicationDefaultsDomain(const HostPaths &paths);

// The application's standard defaults, which the shared setting centres are made over: the application's domain of
// this process's host root.
std::shared_ptr<BaseDefaults::UserDefaults> standardUserDefaults();

} // namespace HostPlatform
