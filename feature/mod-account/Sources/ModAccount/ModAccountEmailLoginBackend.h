#pragma once

#include <BaseInject/QZAppEnvironment.h>
#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BaseNetwork/QZCMSBackendClient.h>
#include <ModAccount/ModAccountEmailLoginResponses.h>
#include <ModAccountAPI/ModAccountTypes.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

// The e-mail login's exchanges with the backend. A refused answer (a business code other than the exchange's success
// code) throws the backend client's HTTP failure with status 200, the code as business code and the answer's message
// or a fallback text; the flows steer by that code. Copies share what they were built from.
class ModAccountEmailLoginBackend
{
public:
    enum class VerificationPurpose { registration, passwordReset };

    // Both never negative.
    struct CodeDelivery
    {
        std::int64_t resendAfterSeconds = 0;
        std::int64_t expiresAfterSeconds = 0;
        bool operator==(const CodeDelivery &) const = default;
    };

    ModAccountEmailLoginBackend(QZAppEnvironment environment, std::shared_ptr<QZHTTPClient> httpClient,
                                QZDiagnosticRecorder diagnostics,
                                QZCMSBackendClient::AcceptLanguageProvider acceptLanguage);

    QCoro::Task<ModAccountEmailLoginResponses::NextAction> accountStatus(QString email) const;
    QCoro::Task<CodeDelivery> sendCode(VerificationPurpose purpose, QString email) const;
    QCoro::Task<ModAccountSession> exchangePassword(QString email, QString password) const;
    QCoro::Task<ModAccountSession> registerAccount(QString email, QString code, QString password) const;
    QCoro::Task<ModAccountSession> resetPassword(QString email, QString code, QString newPassword) const;
    // Sent with the session's credentials; code 0 is success, any other throws the provider's message case. Errors of
    // the backend client pass through unchanged.
    QCoro::Task<void> deleteAccount(ModAccountSession session) const;

    // Any error as the provider error whose description the login pages show.
    static ModAccountLoginProviderError map(const std::exception_ptr &error);
    // The business code of a backend HTTP failure as decimal text; nothing for any other error.
    static std::optional<QString> businessCode(const std::exception_ptr &error);
    // The provider's cancelled case or the backend client's cancellation.
    static bool isCancellation(const std::exception_ptr &error);

private:
    struct Core;
    static QCoro::Task<ModAccountEmailLoginResponses::NextAction> accountStatusWith(std::shared_ptr<const Core> core,
                                                                                    QString email);
    static QCoro::Task<CodeDelivery> sendCodeWith(std::shared_ptr<const Core> core, VerificationPurpose purpose,
                                                  QString email);
    static QCoro::Task<ModAccountSession> signInWith(std::shared_ptr<const Core> core, QString path, QString label,
                                                     QZCMSRequest::FieldBody body, QString email);
    static QCoro::Task<void> deleteAccountWith(std::shared_ptr<const Core> core, ModAccountSession session);

    std::shared_ptr<const Core> m_core;
};
