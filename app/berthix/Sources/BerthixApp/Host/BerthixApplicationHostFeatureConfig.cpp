#include <BerthixApp/Host/BerthixApplicationHost.h>

#include <BaseConfig/QZFeatureConfigRuntime.h>
#include <BaseTime/QZDate.h>
#include <HostPaths/HostPaths.h>
#include <HostPlatform/PreferenceDomainUserDefaults.h>

namespace {

// The account client hands these over from its own thread, possibly after the host is gone.
QCoro::Task<void> forwardPayload(std::weak_ptr<QZFeatureConfigRuntime> weakRuntime, std::optional<QByteArray> payload)
{
    if (const std::shared_ptr<QZFeatureConfigRuntime> runtime = weakRuntime.lock())
        co_await runtime->receivePayload(std::move(payload));
}

QCoro::Task<void> forwardNetworkFailure(std::weak_ptr<QZFeatureConfigRuntime> weakRuntime)
{
    if (const std::shared_ptr<QZFeatureConfigRuntime> runtime = weakRuntime.lock())
        co_await runtime->receiveNetworkFailure();
}

} // namespace

QCoro::Task<void> BerthixApplicationHost::installFeatureConfiguration(const QZAppEnvironment &environment)
{
    auto store = std::make_shared<QZUserDefaultsFeatureConfigStore>(
        HostPlatform::applicationDefaultsDomain(HostPaths::processDefault()));
    m_featureConfigRuntime =
        std::make_shared<QZFeatureConfigRuntime>(environment.identity().backendAppID, QList<QZFeatureConfigKey>(),
                                                 std::nullopt, std::move(store), [] { return BaseTime::now(); });
    // Resolved once so that a kept configuration is read before anything asks; the answer itself is not needed here.
    const std::shared_ptr<QZFeatureConfigRuntime> runtime = m_featureConfigRuntime;
    co_await runtime->resolve();
}

void BerthixApplicationHost::addFeatureConfigurationHandlers(ModAccountDefaultClient::Handlers &handlers) const
{
    const std::weak_ptr<QZFeatureConfigRuntime> runtime = m_featureConfigRuntime;
    handlers.featureConfigPayload = [runtime](std::optional<QByteArray> payload) {
        return forwardPayload(runtime, std::move(payload));
    };
    handlers.featureConfigNetworkFailure = [runtime] { return forwardNetworkFailure(runtime); };
}
