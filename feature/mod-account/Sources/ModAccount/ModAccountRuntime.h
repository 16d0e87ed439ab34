#pragma once

#include <BaseInject/QZAppEnvironment.h>
#include <BaseLogging/QZDiagnosticRecorder.h>
#include <ModAccount/ModAccountDefaultClient.h>
#include <ModAccount/ModAccountEmailLoginProvider.h>
#include <ModAccountAPI/ModAccountInterfaces.h>
#include <ModAccountAPI/ModAccountLoginCoordinator.h>

#include <functional>
#include <memory>

class ModAccountRefreshCoordinator;
class QZHTTPClient;
class QZPageStackWindowController;
class QZSecureValueStore;

// The composition root of the account library: the login provider and its pages, the account client, the refresh
// coordinator and the login coordinator, built once by the host with one awaited call. Main thread only.
class ModAccountRuntime
{
public:
    // What a host may replace.
    struct Dependencies
    {
        std::shared_ptr<QZHTTPClient> httpClient;
        QZDiagnosticRecorder diagnostics;
        // Absent: the login provider keeps its remembered credential in a keychain store of its own.
        std::shared_ptr<QZSecureValueStore> credentialStore;
        // Absent: the account client keeps the session in a keychain store of its own.
        std::shared_ptr<QZSecureValueStore> accountStore;
        // Absent: the process-wide localization centre (see ModAccountDefaultClient).
        std::shared_ptr<QZLocalizationCenter> localization;

        // Qt's network access and the process-wide recorder; no stores.
        static Dependencies live();
    };

    // The login provider and the end of a login flow on the pages that prompt for it, made for this runtime. The
    // e-mail login plugs in here; tests plug in scripted ones.
    struct LoginParts
    {
        std::shared_ptr<ModAccountLoginProvider> provider;
        std::function<void(bool succeeded)> flowDidFinish;
    };
    using LoginPartsFactory = std::function<LoginParts(const QZAppEnvironment &, const Dependencies &)>;

    // The e-mail login asking its pages through `prompt`, with `flowDidFinish` told when each login flow has ended.
    // The provider keeps the remembered credential in the dependencies' credential store, or in a keychain store of
    // its own when there is none.
    static LoginPartsFactory emailLogin(ModAccountEmailLoginProvider::Prompt prompt,
                                        std::function<void(bool succeeded)> flowDidFinish);
    // The e-mail login on its pages in the window; the window must outlive the runtime.
    static LoginPartsFactory emailLogin(QZPageStackWindowController &pageStack);

    struct Services
    {
        std::shared_ptr<ModAccountClient> accountClient;
        std::shared_ptr<ModAccountStateObserving> accountStateObserver;
        std::shared_ptr<ModAccountDebugSnapshotProviding> debugSnapshotProvider;
        std::shared_ptr<ModAccountRefreshCoordinating> accountRefreshCoordinator;
        std::shared_ptr<ModAccountLoginCoordinator> loginCoordinator;
    };

    struct InitialSnapshot
    {
        ModAccountLoginProviderAvailability loginProviderAvailability;
        bool operator==(const InitialSnapshot &) const = default;
    };

    // Builds everything without input or output; the only await asks the client whether sign-in is available.
    static QCoro::Task<std::unique_ptr<ModAccountRuntime>> create(
        QZAppEnvironment environment, LoginPartsFactory loginParts, bool backendEnabled,
        ModAccountDefaultClient::Handlers handlers = ModAccountDefaultClient::Handlers::none(),
        Dependencies dependencies = Dependencies::live());

    const Services &services() const { return m_services; }
    const InitialSnapshot &initialSnapshot() const { return m_initialSnapshot; }

    // Starts the refresh that follows the first window presentation; cancel() stops every refresh.
    void startAfterFirstPresentation();
    void cancel();

    // Ends the client's state updates: its services may outlive the runtime in other hands, but the tasks watching
    // the account state end with it.
    ~ModAccountRuntime();
    ModAccountRuntime(const ModAccountRuntime &) = delete;
    ModAccountRuntime &operator=(const ModAccountRuntime &) = delete;

private:
    ModAccountRuntime(Services services, InitialSnapshot initialSnapshot,
                      std::shared_ptr<ModAccountRefreshCoordinator> coordinator,
                      std::shared_ptr<ModAccountDefaultClient> client);

    Services m_services;
    InitialSnapshot m_initialSnapshot;
    std::shared_ptr<ModAccountRefreshCoordinator> m_accountRefreshCoordinator;
    std::shared_ptr<ModAccountDefaultClient> m_client;
};
