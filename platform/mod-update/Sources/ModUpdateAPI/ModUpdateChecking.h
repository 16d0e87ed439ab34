#pragma once

#include <ModAccountAPI/ModAccountTypes.h>

#include <QString>

#include <optional>

// Who asks for updates: the product, its identifier at the backend and the platform it runs on.
struct ModUpdateClientIdentity
{
    QString productName;
    QString applicationID;
    QString platform;

    bool operator==(const ModUpdateClientIdentity &) const = default;
};

// The update checker as the application sees it. Main thread only.
class ModUpdateChecking
{
public:
    virtual ~ModUpdateChecking() = default;

    // Whether a check the user asks for may start now.
    virtual bool canCheckForUpdates() const = 0;
    // True while an update the backend requires has not been installed: only quitting is left to the user.
    virtual bool isUsageBlocked() const = 0;
    // A check the user asked for; whatever it has to say, the checker shows itself.
    virtual void checkForUpdatesNow() = 0;
    // The backend's app-update configuration as the account refresh received it; none when it sent none.
    virtual void applyServerConfiguration(std::optional<ModAccountServerAppUpdateConfiguration> configuration) = 0;
    virtual void applicationDidBecomeActive() = 0;
};
