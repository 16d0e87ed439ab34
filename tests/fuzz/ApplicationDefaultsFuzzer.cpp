#include "FuzzInput.h"

#include <HostPlatform/PreferenceDomainUserDefaults.h>

// The application's own preference domain, which anyone with the user's rights can edit: the settings read a domain
// they cannot decode as empty, never crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const HostPaths paths(FuzzInput::scratchFolder(), QStringLiteral("fuzz"));
    HostPlatform::PreferenceDomain domain(paths, HostPlatform::PreferenceDomainUserDefaults::applicationDomain);
    FuzzInput::replaceScratchFile(domain.filePath(), FuzzInput::bytes(data, size));
    const HostPlatform::PreferenceDomainUserDefaults defaults(std::move(domain),
                                                              [](const std::function<void()> &write) { write(); });
    for (const char *key : {"corvane.localization.language", "corvane.appearance.selection"})
        defaults.string(QLatin1String(key));
    return 0;
}
