/*
 * Builds the account client and keeps its shared state: the published ModAccountState with its
 * subscriber sinks, and the account-context revision and owner that asynchronous operations
 * compare after each await to learn they were overtaken. Construction puts a session vault over a
 * secure value store and gives the backend client a provider that reads the session from that
 * vault. The local state is restored lazily, once, from the vault before an operation first needs
 * it. Every state change goes through updateState, which pushes the new state to each subscriber.
 */
#include "ModAccountDefaultClient.h"

#include <QCoreApplication>
#include <QDir>

#include <BaseLocalization/QZLocalizationCenter.h>
#include <BaseSecureStorage/QZKeychainSecureValueStore.h>
#include <ModAccount/ModAccountErrorMapping.h>
#include <ModAccount/ModAccountSessionVault.h>
#include <ModAccount/ModAccountStores.h>

namespace {

const QString category = QStringLiteral("mod.account");

// A configured store is used as given; otherwise a keychain store in the account namespace,
// readable after the first unlock on this device only.
std::shared_ptr<QZSecureValueStore> accountStore(const ModAccountDefaultClient::Configuration &configuration)
{
    if (configuration.secureStore)
        return configuration.secureStore;
    return std::make_shared<QZKeychainSecureValueStore>(
        ModAccountStores::storeNamespace(configuration.environment, ModAccountStores::accountSuffix),
        QZSecureStorageAccessibility::afterFirstUnlockThisDeviceOnly, configuration.diagnostics);
}

// An empty state directory gives an empty marker path.
QString endedSessionMarker(const QZAppEnvironment &environment)
{
    if (environment.stateDirectory().isEmpty())
        return QString();
    return QDir(environment.stateDirectory()).filePath(ModAccountSessionVault::endedSessionMarkerName);
}

QZCMSBackendClient backendClient(const ModAccountDefaultClient::Configuration &configuration,
                                 const std::shared_ptr<ModAccountSessionVault> &vault)
{
    // The vault pointer is captured, so the session comes from the vault each time the backend
    // client calls the provider rather than being fixed here.
    auto sessionProvider = [vault] { return vault->backendSession(); };
    return QZCMSBackendClient(configuration.environment, configuration.httpClient, configuration.diagnostics,
                              ModAccountDefaultClient::acceptLanguageProvider(configuration.localization),
                              std::move(sessionProvider));
}

} // namespace

ModAccountDefaultClient::Handlers ModAccountDefaultClient::Handlers::none()
{
    // No-op handlers, in the order feature configuration payload, app update configuration and
    // network failure.
    return {[](std::optional<QByteArray>) -> QCoro::Task<void> { co_return; },
            [](std::optional<ModAccountServerAppUpdateConfiguration>) -> QCoro::Task<void> { co_return; },
            []() -> QCoro::Task<void> { co_return; }};
}

std::shared_ptr<ModAccountDefaultClient> ModAccountDefaultClient::create(Configuration configuration)
{
    // Methods call shared_from_this and weak_from_this, which need the instance to be owned by a
    // shared_ptr as made here.
    return std::make_shared<ModAccountDefaultClient>(PassKey{}, std::move(configuration));
}

// m_backendClient is built from m_vault, so m_vault must be declared before it for the member to
// be initialised at that point.
ModAccountDefaultClient::ModAccountDefaultClient(PassKey, Configuration configuration)
    : m_environment(configuration.environment)
    , m_loginProvider(configuration.loginProvider)
    , m_vault(std::make_shared<ModAccountSessionVault>(accountStore(configuration),
                                                       endedSessionMarker(configuration.environment)))
    , m_backendClient(backendClient(configuration, m_vault))
    , m_now(configuration.now)
    , m_diagnostics(configuration.diagnostics)
    , m_handlers(configuration.handlers)
{
}

ModAccountDefaultClient::~ModAccountDefaultClient()
{
    // Ends every subscriber stream so none waits on a destroyed client.
    finishStateUpdates();
}

QString ModAccountDefaultClient::operationText(const QUuid &operation)
{
    return operation.toString(QUuid::WithoutBraces).toUpper();
}

QString ModAccountDefaultClient::acceptLanguage(QZResolvedAppLanguage resolvedLanguage)
{
    // Both Chinese variants map to "zh-Hans"; every other language maps to "en".
    switch (resolvedLanguage) {
    case QZResolvedAppLanguage::simplifiedChinese:
    case QZResolvedAppLanguage::traditionalChinese:
        return QStringLiteral("zh-Hans");
    default:
        return QStringLiteral("en");
    }
}

QZCMSBackendClient::AcceptLanguageProvider ModAccountDefaultClient::acceptLanguageProvider(
    std::shared_ptr<QZLocalizationCenter> localization)
{
    // With no configured centre, the shared one is looked up on each call, so a later language
    // change reaches the next request.
    return [localization = std::move(localization)] {
        const std::shared_ptr<QZLocalizationCenter> centre =
            localization ? localization : QZLocalizationCenter::shared();
        return acceptLanguage(centre->snapshot().resolvedLanguage);
    };
}

QCoro::Task<ModAccountState> ModAccountDefaultClient::currentState()
{
    const auto self = shared_from_this();
    co_await restoreLocalStateIfNeeded();
    co_return stateCopy();
}

QCoro::Task<ModAccountLoginProviderAvailability> ModAccountDefaultClient::loginProviderAvailability()
{
    const std::shared_ptr<ModAccountLoginProvider> provider = m_loginProvider;
    if (!provider)
        co_return ModAccountLoginProviderAvailability::unavailable();
    co_return co_await provider->availability();
}

QCoro::Task<ModAccountStateStream> ModAccountDefaultClient::stateUpdates()
{
    const auto self = shared_from_this();
    co_await restoreLocalStateIfNeeded();
    auto [stream, sink] = ModAccountStateStream::make();
    const QUuid id = QUuid::createUuid();
    // The subscriber may drop its stream on any thread; the map is only touched here, on the client's thread.
    sink.setOnTermination([client = weak_from_this(), id] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [client, id] {
                if (const auto alive = client.lock())
                    alive->m_subscribers.erase(id);
            },
            Qt::QueuedConnection);
    });
    // A new subscriber first receives the current state; after finishStateUpdates its stream ends
    // right away and it is not kept.
    sink.yield(m_state);
    if (m_stateUpdatesFinished)
        sink.finish();
    else
        m_subscribers.emplace(id, sink);
    co_return std::move(stream);
}

void ModAccountDefaultClient::finishStateUpdates()
{
    m_stateUpdatesFinished = true;
    // The map is emptied before the sinks finish, so termination callbacks queued meanwhile find
    // nothing to erase.
    for (const auto &[id, sink] : std::exchange(m_subscribers, {}))
        sink.finish();
}

QCoro::Task<ModAccountDebugSnapshot> ModAccountDefaultClient::accountDebugSnapshot()
{
    co_return ModAccountDebugSnapshot(m_debugSnapshot);
}

void ModAccountDefaultClient::updateState(ModAccountState state)
{
    m_state = std::move(state);
    for (const auto &[id, sink] : m_subscribers)
        sink.yield(m_state);
}

ModAccountClientError ModAccountDefaultClient::updateFailure(const std::exception_ptr &error)
{
    const ModAccountClientError mapped = ModAccountErrorMapping::mapError(error);
    // Session and last refresh time stay as they are; an offline error wins over ready or
    // signedOut.
    ModAccountStatus status = m_state.session ? ModAccountStatus::ready : ModAccountStatus::signedOut;
    if (ModAccountErrorMapping::isOffline(error))
        status = ModAccountStatus::offline;
    updateState({status, m_state.session, m_state.lastRefreshedAt, mapped});
    return mapped;
}

bool ModAccountDefaultClient::ownsAccountContext(const QUuid &owner, std::uint64_t revision) const
{
    // Both must match: an owner that took the context again later holds a newer revision, so an
    // older revision no longer counts for it.
    return m_accountContextOwner == owner && m_accountContextRevision == revision;
}

std::uint64_t ModAccountDefaultClient::takeAccountContext(std::optional<QUuid> owner)
{
    // A nullopt owner means no operation owns the context, so ownsAccountContext is false for
    // every UUID.
    ++m_accountContextRevision; // unsigned: wraps around
    m_accountContextOwner = owner;
    return m_accountContextRevision;
}

void ModAccountDefaultClient::record(QZDiagnosticLevel level, const QString &name,
                                     const std::optional<QString> &operationID) const
{
    QZDiagnosticEvent event;
    event.level = level;
    event.category = category;
    event.name = name;
    event.operationID = operationID;
    m_diagnostics.record(event);
}

void ModAccountDefaultClient::recordFailure(const QString &operation, const std::optional<QString> &operationID,
                                            const std::exception_ptr &error) const
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::failure;
    event.category = category;
    event.name = operation + QStringLiteral(".failed");
    event.operationID = operationID;
    event.fields.insert(QStringLiteral("failure"),
                        QZDiagnosticFieldValue::text(ModAccountErrorMapping::failureCode(error)));
    m_diagnostics.record(event);
}

QCoro::Task<void> ModAccountDefaultClient::restoreLocalStateIfNeeded()
{
    if (m_didRestoreLocalState)
        co_return;
    // Set before the first await: a caller arriving meanwhile goes on with the state of that moment.
    m_didRestoreLocalState = true;
    // A sign-in or sign-out during the vault read changes the revision, and then that newer state
    // is left alone.
    const std::uint64_t revision = m_accountContextRevision;
    std::optional<ModAccountSession> stored;
    bool unreadable = false;
    bool keychainUnusable = false;
    try {
        stored = co_await m_vault->account();
    } catch (const QZSecureStorageError &) {
        keychainUnusable = true;
    } catch (...) {
        unreadable = true;
    }
    if (keychainUnusable) {
        // Said at start-up, before the user tries: a sign-in cannot be kept without the desktop's keyring.
        if (m_accountContextRevision == revision) {
            takeAccountContext(std::nullopt);
            updateState({ModAccountStatus::signedOut, std::nullopt, std::nullopt,
                         ModAccountClientError(ModAccountClientError::Kind::secureStorage)});
        }
        co_return;
    }
    if (unreadable) {
        if (m_accountContextRevision == revision)
            co_await publishStoredDataInvalid();
        co_return;
    }
    if (!stored || m_accountContextRevision != revision)
        co_return;
    const std::shared_ptr<ModAccountLoginProvider> provider = m_loginProvider;
    // A stored session of another app, with no provider or for another provider's channel, is
    // removed rather than restored.
    if (stored->appID != m_environment.identity().backendAppID || !provider
        || stored->channel != provider->providerID()) {
        co_await discardStoredSession(*stored);
        co_return;
    }
    const ModAccountLoginProviderAvailability availability = co_await provider->availability();
    if (m_accountContextRevision != revision)
        co_return;
    if (!availability.isAvailable()) {
        co_await discardStoredSession(*stored);
        co_return;
    }
    // Restored as ready with no owner and no refresh time yet.
    takeAccountContext(std::nullopt);
    updateState({ModAccountStatus::ready, stored, std::nullopt, std::nullopt});
}

QCoro::Task<void> ModAccountDefaultClient::discardStoredSession(ModAccountSession stored)
{
    // Takes the context first so overtaken operations drop their results. A successful clear
    // removes only this account's cached responses; a failed clear publishes storedDataInvalid
    // unless another operation changed the account meanwhile.
    const std::uint64_t revision = takeAccountContext(std::nullopt);
    bool cleared = true;
    try {
        co_await m_vault->clear();
    } catch (...) {
        cleared = false;
    }
    if (cleared) {
        co_await m_backendClient.removeCachedResponses(stored.accountNo);
        co_return;
    }
    if (m_accountContextRevision == revision)
        co_await publishStoredDataInvalid();
}

QCoro::Task<void> ModAccountDefaultClient::publishStoredDataInvalid()
{
    takeAccountContext(std::nullopt);
    // Every cached response goes, since the account they belong to cannot be known.
    co_await m_backendClient.removeAllCachedResponses();
    updateState({ModAccountStatus::signedOut, std::nullopt, std::nullopt,
                 ModAccountClientError(ModAccountClientError::Kind::storedDataInvalid)});
}

// Vault errors propagate, and nothing is published; the result tells whether this owner still
// holds the context after the save or clear.
QCoro::Task<bool> ModAccountDefaultClient::restorePersistedAccount(ModAccountState state, QUuid owner)
{
    const std::uint64_t revision = takeAccountContext(owner);
    if (state.session)
        co_await m_vault->save(*state.session);
    else
        co_await m_vault->clear();
    co_return ownsAccountContext(owner, revision);
}

QCoro::Task<void> ModAccountDefaultClient::clearSession()
{
    // Read before updateState replaces the session.
    std::optional<QString> accountNo;
    if (m_state.session)
        accountNo = m_state.session->accountNo;
    takeAccountContext(std::nullopt);
    updateState(ModAccountState::signedOut());
    // Marks the restore done so a later restore does not load the vault contents being cleared.
    m_didRestoreLocalState = true;
    std::exception_ptr failure;
    try {
        co_await m_vault->clear();
    } catch (...) {
        failure = std::current_exception();
    }
    // Cached responses are removed even when the vault clear failed, and the failure is rethrown
    // afterwards.
    if (accountNo)
        co_await m_backendClient.removeCachedResponses(*accountNo);
    if (failure)
        std::rethrow_exception(failure);
}

void ModAccountDefaultClient::validate(const ModAccountSession &session, const QString &providerID) const
{
    if (session.appID != m_environment.identity().backendAppID || session.channel != providerID
        || session.accountNo.isEmpty() || session.appAccountSession.isEmpty())
        throw ModAccountClientError(ModAccountClientError::Kind::invalidProviderSession);
}

QCoro::Task<void> ModAccountDefaultClient::reportNetworkFailure() const
{
    // Awaits the host's network failure handler.
    QCoro::Task<void> told = m_handlers.featureConfigNetworkFailure();
    co_await std::move(told);
}
