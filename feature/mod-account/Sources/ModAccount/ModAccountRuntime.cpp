/*
 * Builds the account library's object graph from a login-parts factory and a set of dependencies.
 * create() asks the factory for a login provider and a flow-end callback. It configures one
 * ModAccountDefaultClient with them and wraps that client in a refresh coordinator and a login
 * coordinator. It then awaits the client's login-provider availability before returning the
 * runtime. The same client object fills the account-client, state-observer and debug-snapshot
 * slots of Services. The runtime also keeps typed handles to the coordinator and the client, which
 * startAfterFirstPresentation(), cancel() and the destructor use, because Services holds them only
 * behind interfaces.
 */
#include "ModAccountRuntime.h"

#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <ModAccount/ModAccountEmailLoginPagePresenter.h>
#include <ModAccount/ModAccountRefreshCoordinator.h>

namespace {

// Both validities are passed positionally to ModAccountRefreshCoordinator::create, activation
// first, so the order of the arguments in that call is what gives each constant its meaning.
constexpr double activationCacheValidity = 900;
constexpr double accountSurfaceCacheValidity = 30;

} // namespace

ModAccountRuntime::Dependencies ModAccountRuntime::Dependencies::live()
{
    // Only the HTTP client and the recorder are set; the credential store, account store and
    // localization stay null, which the header documents as the "absent" case for each.
    Dependencies dependencies;
    dependencies.httpClient = std::make_shared<QZURLSessionHTTPClient>();
    dependencies.diagnostics = QZDiagnosticRuntime::recorder();
    return dependencies;
}

ModAccountRuntime::LoginPartsFactory ModAccountRuntime::emailLogin(ModAccountEmailLoginProvider::Prompt prompt,
                                                                   std::function<void(bool succeeded)> flowDidFinish)
{
    // Each call of the returned factory creates a new provider. The lambda is not mutable, so the
    // captured prompt is const and is copied into every provider rather than moved, which leaves
    // the factory usable again.
    return [prompt = std::move(prompt), flowDidFinish = std::move(flowDidFinish)](const QZAppEnvironment &environment,
                                                                                  const Dependencies &dependencies) {
        return LoginParts{
            ModAccountEmailLoginProvider::create(environment, dependencies.httpClient, dependencies.diagnostics,
                                                 dependencies.credentialStore, prompt, dependencies.localization),
            flowDidFinish};
    };
}

ModAccountRuntime::LoginPartsFactory ModAccountRuntime::emailLogin(QZPageStackWindowController &pageStack)
{
    // The prompt and the flow's end share the presenter, which lives as long as either does.
    const auto presenter = std::make_shared<ModAccountEmailLoginPagePresenter>(pageStack);
    // Delegates to the prompt-based overload, so both overloads configure the provider the same
    // way and differ only in where the prompt and the flow end go.
    return emailLogin(
        [presenter](QString productName, ModAccountEmailPromptState state) {
            return presenter->prompt(std::move(productName), std::move(state));
        },
        [presenter](bool succeeded) { presenter->loginFlowDidFinish(succeeded); });
}

// Private: create() is the only way to build a runtime, so the coordinator and client passed here
// are always the ones also held in Services.
ModAccountRuntime::ModAccountRuntime(Services services, InitialSnapshot initialSnapshot,
                                     std::shared_ptr<ModAccountRefreshCoordinator> coordinator,
                                     std::shared_ptr<ModAccountDefaultClient> client)
    : m_services(std::move(services))
    , m_initialSnapshot(std::move(initialSnapshot))
    , m_accountRefreshCoordinator(std::move(coordinator))
    , m_client(std::move(client))
{
}

ModAccountRuntime::~ModAccountRuntime()
{
    // m_client is always set, because create() always passes the client it built.
    m_client->finishStateUpdates();
}

QCoro::Task<std::unique_ptr<ModAccountRuntime>> ModAccountRuntime::create(QZAppEnvironment environment,
                                                                          LoginPartsFactory loginParts,
                                                                          bool backendEnabled,
                                                                          ModAccountDefaultClient::Handlers handlers,
                                                                          Dependencies dependencies)
{
    // An empty factory yields a default LoginParts, which gives the client a null login provider
    // and the login coordinator an empty flow-end callback.
    LoginParts parts = loginParts ? loginParts(environment, dependencies) : LoginParts{};
    ModAccountDefaultClient::Configuration configuration{.environment = environment,
                                                         .loginProvider = parts.provider,
                                                         .httpClient = dependencies.httpClient,
                                                         .diagnostics = dependencies.diagnostics,
                                                         .secureStore = dependencies.accountStore,
                                                         .now = &BaseTime::now,
                                                         .handlers = std::move(handlers),
                                                         .localization = dependencies.localization};
    const std::shared_ptr<ModAccountDefaultClient> client = ModAccountDefaultClient::create(std::move(configuration));
    const std::shared_ptr<ModAccountRefreshCoordinator> coordinator = ModAccountRefreshCoordinator::create(
        client, backendEnabled, activationCacheValidity, accountSurfaceCacheValidity);
    // The login coordinator receives the flow-end callback that the factory returned, so the page
    // presenter hears about the end of each flow through this object.
    auto loginCoordinator = std::make_shared<ModAccountLoginCoordinator>(client, std::move(parts.flowDidFinish));

    // Awaited only after every object exists; the returned availability is captured once into the
    // initial snapshot and is never refreshed by the runtime.
    const ModAccountLoginProviderAvailability availability = co_await client->loginProviderAvailability();
    Services services{client, client, client, coordinator, std::move(loginCoordinator)};
    // Uses new rather than std::make_unique, because make_unique cannot reach the private
    // constructor.
    co_return std::unique_ptr<ModAccountRuntime>(
        new ModAccountRuntime(std::move(services), InitialSnapshot{availability}, coordinator, client));
}

void ModAccountRuntime::startAfterFirstPresentation()
{
    m_accountRefreshCoordinator->startAfterFirstPresentation();
}

void ModAccountRuntime::cancel()
{
    m_accountRefreshCoordinator->cancel();
}
