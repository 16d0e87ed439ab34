#pragma once

#include <BaseInject/QZAppEnvironment.h>
#include <BaseLogging/QZDiagnosticRecorder.h>
#include <ModAccount/ModAccountEmailCredentialVault.h>
#include <ModAccount/ModAccountEmailLoginBackend.h>
#include <ModAccount/ModAccountEmailLoginPrompt.h>
#include <ModAccount/ModAccountLoginCompletionHandling.h>
#include <ModAccountAPI/ModAccountInterfaces.h>

#include <functional>
#include <memory>
#include <optional>

class QZHTTPClient;
class QZLocalizationCenter;
class QZSecureValueStore;

// Signs users in by e-mail: the account status of an address, then a password, or a code sent by e-mail for a new
// account or a new password; every page through the prompt closure. It remembers the e-mail and password in the
// keychain when asked, and commits such a change only once the account client has accepted the session it led to.
// Main thread only, re-entrant at its awaits; made by create() and kept in shared pointers.
class ModAccountEmailLoginProvider final
    : public ModAccountLoginProvider
    , public ModAccountLoginCompletionHandling
    , public std::enable_shared_from_this<ModAccountEmailLoginProvider>
{
public:
    using PromptState = ModAccountEmailPromptState;
    using PromptResult = ModAccountEmailPromptResult;
    // Shows a page and answers what the user did there; it cannot fail.
    using Prompt = std::function<QCoro::Task<PromptResult>(QString productName, PromptState state)>;

    // Without a credential store the provider keeps the remembered credential in a keychain store of the namespace
    // "<identifier>.<backend app id>.account.email-credential". Requests follow the language of `localization`
    // (none: the process-wide centre).
    static std::shared_ptr<ModAccountEmailLoginProvider> create(
        QZAppEnvironment environment, std::shared_ptr<QZHTTPClient> httpClient, QZDiagnosticRecorder diagnostics,
        std::shared_ptr<QZSecureValueStore> credentialStore, Prompt prompt,
        std::shared_ptr<QZLocalizationCenter> localization = nullptr);

    static inline const QString credentialStoreSuffix = QStringLiteral("account.email-credential");

    QString providerID() const override;
    QCoro::Task<ModAccountLoginProviderAvailability> availability() override;
    // Throws only ModAccountLoginProviderError's unavailable (backend disabled, before any page) and cancelled cases.
    QCoro::Task<ModAccountSession> login() override;
    QCoro::Task<ModAccountSession> refresh(ModAccountSession session) override;
    // Sends nothing; the remembered credential stays.
    QCoro::Task<void> logout(ModAccountSession session) override;
    bool supportsAccountDeletion() const override { return true; }
    QCoro::Task<void> deleteAccount(ModAccountSession session) override;
    QCoro::Task<void> loginDidFinish(ModAccountSession session, bool succeeded) override;

private:
    struct PassKey
    {
    };

public:
    ModAccountEmailLoginProvider(PassKey, QZAppEnvironment environment, std::shared_ptr<QZHTTPClient> httpClient,
                                 QZDiagnosticRecorder diagnostics, std::shared_ptr<QZSecureValueStore> credentialStore,
                                 Prompt prompt, std::shared_ptr<QZLocalizationCenter> localization);

private:
    // The change to the remembered credential that waits for the account client's verdict on its session.
    struct PendingCredentialMutation
    {
        QString accountNo;
        QString email;
        QString password;
        bool rememberPassword = false;
    };

    // How a password, registration or password-reset step ended: with a session, or back to the e-mail step.
    using StepOutcome = std::optional<ModAccountSession>;

    bool ownsSession(const ModAccountSession &session) const;
    QCoro::Task<PromptResult> ask(PromptState state);
    void recordCredentialVaultFailure(const QString &operation) const;
    // The remembered credential; a failure is recorded as "load" and reads as none.
    QCoro::Task<std::optional<ModAccountRememberedEmailCredential>> rememberedCredential();
    // Removes the remembered credential when it is the address's; a failure is recorded under `operation`.
    QCoro::Task<void> forgetRemembered(QString email, QString operation);

    // The flow's steps.
    QCoro::Task<StepOutcome> passwordLoginFlow(QString email,
                                               std::optional<ModAccountRememberedEmailCredential> remembered);
    QCoro::Task<StepOutcome> verificationFlow(ModAccountEmailLoginBackend::VerificationPurpose purpose, QString email,
                                              ModAccountEmailLoginBackend::CodeDelivery delivery,
                                              bool rememberPassword);

    const QString m_providerID = QStringLiteral("EMAIL");
    const QZAppEnvironment m_environment;
    const ModAccountEmailLoginBackend m_backend;
    const QZDiagnosticRecorder m_diagnostics;
    const ModAccountEmailCredentialVault m_credentialVault;
    const Prompt m_prompt;
    std::optional<PendingCredentialMutation> m_pendingCredentialMutation;
};
