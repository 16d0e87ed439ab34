// The e-mail login flow, the body of ModAccountEmailLoginProvider::login(): the e-mail step asks the backend about
// the address and goes on to the password step or, for a new address, to registration by a mailed code; the password
// step may branch to a password reset by code. Input and backend failures are shown on the page where they happened;
// only a cancellation or a disabled backend end the flow with an error.
#include <ModAccount/ModAccountEmailLoginProvider.h>

#include <ModAccount/ModAccountEmailAddress.h>
#include <ModAccount/ModAccountL10n.h>
#include <PlatformAsync/CancellationError.h>

namespace {

using Key = ModAccountL10n::Key;
using Backend = ModAccountEmailLoginBackend;
using Purpose = ModAccountEmailLoginBackend::VerificationPurpose;
using Result = ModAccountEmailPromptResult;
using State = ModAccountEmailPromptState;

// Business code that, on a failed password exchange, removes the remembered credential for the
// address and clears the password the page shows again.
const QString wrongPasswordCode = QStringLiteral("20110");
// Business code that makes leavesStep return true: the step ends with no session, and login() goes
// back to the e-mail page.
const QString cannotGoOnCode = QStringLiteral("20112");

// Thrown to end the login; leavesStep, login() and the steps throw it for a Cancel answer or a
// backend cancellation.
ModAccountLoginProviderError cancelled()
{
    return ModAccountLoginProviderError::Kind::cancelled;
}

// What the page shows for a failure.
QString describe(const std::exception_ptr &failure)
{
    // A failed-kind error shows its own message; every other kind shows the text of what().
    const ModAccountLoginProviderError mapped = Backend::map(failure);
    return mapped.kind() == ModAccountLoginProviderError::Kind::failed ? mapped.message()
                                                                       : QString::fromUtf8(mapped.what());
}

QString text(Key key)
{
    return ModAccountL10n::resolve(key);
}

// What a password, registration or password-reset step does with an answer it did not handle itself, or with the
// failure of its request: a change of address, or an address that cannot go on, leaves the step (true); a
// cancellation ends the login; anything else sets the message the step's page shows next.
bool leavesStep(const Result &answer, const std::exception_ptr &failure, std::optional<QString> &message)
{
    // The answer is checked before the failure. A ChangeEmail or Cancel answer wins even when a
    // request also failed.
    if (std::holds_alternative<Result::ChangeEmail>(answer.value))
        return true;
    if (std::holds_alternative<Result::Cancel>(answer.value))
        throw cancelled();
    // No failure and an answer the step did not handle, for example a password-reset submission on
    // a registration page, gives the generic failure text.
    if (!failure) {
        message = text(Key::errorEmailLoginFailed);
        return false;
    }
    // Cancellation is checked before the business code, so a cancelled request ends the login
    // instead of being shown.
    if (Backend::isCancellation(failure))
        throw cancelled();
    // Comparing an empty optional with the code is false, so failures without a business code fall
    // through to describe().
    if (Backend::businessCode(failure) == cannotGoOnCode)
        return true;
    message = describe(failure);
    return false;
}

} // namespace

// Hands the product name and the state to the injected prompt callback. The prompt's task is
// awaited here, so the state lives inside this coroutine's frame.
QCoro::Task<ModAccountEmailPromptResult> ModAccountEmailLoginProvider::ask(PromptState state)
{
    QCoro::Task<PromptResult> answer = m_prompt(m_environment.identity().productName, std::move(state));
    co_return co_await std::move(answer);
}

// A storage or vault failure is recorded under "load" and then treated as no remembered
// credential. Any other exception passes through to the caller.
QCoro::Task<std::optional<ModAccountRememberedEmailCredential>> ModAccountEmailLoginProvider::rememberedCredential()
{
    std::optional<ModAccountRememberedEmailCredential> remembered;
    bool failed = false;
    try {
        remembered = co_await m_credentialVault.credential();
    } catch (const QZSecureStorageError &) {
        failed = true;
    } catch (const ModAccountEmailCredentialVaultError &) {
        failed = true;
    }
    if (failed)
        recordCredentialVaultFailure(QStringLiteral("load"));
    co_return remembered;
}

// Removes the stored credential only when its normalized address equals email. Callers pass an
// already normalized address. A failure is recorded under operation and is not thrown.
QCoro::Task<void> ModAccountEmailLoginProvider::forgetRemembered(QString email, QString operation)
{
    bool failed = false;
    try {
        const std::optional<ModAccountRememberedEmailCredential> stored = co_await m_credentialVault.credential();
        if (stored && ModAccountEmailAddress::normalized(stored->email) == email)
            co_await m_credentialVault.remove();
    } catch (const QZSecureStorageError &) {
        failed = true;
    } catch (const ModAccountEmailCredentialVaultError &) {
        failed = true;
    }
    if (failed)
        recordCredentialVaultFailure(operation);
}

QCoro::Task<ModAccountSession> ModAccountEmailLoginProvider::login()
{
    // Holding the shared pointer keeps the provider alive across every suspension below.
    const auto self = shared_from_this();
    // A disabled backend fails before any page is shown.
    if (!m_environment.backend().isEnabled)
        throw ModAccountLoginProviderError(ModAccountLoginProviderError::Kind::unavailable);
    // Cleared here; only a step that returns a session sets it again, so a failed or cancelled
    // login leaves it empty.
    m_pendingCredentialMutation.reset();
    std::optional<ModAccountRememberedEmailCredential> remembered = co_await rememberedCredential();
    QString address = remembered ? remembered->email : QString();
    std::optional<QString> message;

    while (true) {
        State state{State::Email{address, message}};
        const PromptResult answer = co_await ask(std::move(state));
        message.reset();
        // On the e-mail page, ChangeEmail just shows the page again with the same address.
        if (std::holds_alternative<Result::ChangeEmail>(answer.value))
            continue;
        if (std::holds_alternative<Result::Cancel>(answer.value))
            throw cancelled();
        const auto *continued = std::get_if<Result::ContinueEmail>(&answer.value);
        // Any other answer kind counts as an invalid address.
        if (!continued) {
            message = text(Key::errorInvalidEmail);
            continue;
        }
        // Normalized before the plausibility check and before the comparisons with the remembered
        // address below.
        address = ModAccountEmailAddress::normalized(continued->email);
        if (!ModAccountEmailAddress::isPlausible(address)) {
            message = text(Key::errorInvalidEmail);
            continue;
        }

        std::exception_ptr failure;
        StepOutcome outcome;
        try {
            const ModAccountEmailLoginResponses::NextAction next = co_await m_backend.accountStatus(address);
            if (next == ModAccountEmailLoginResponses::NextAction::passwordLogin) {
                // The remembered password is offered only for the address it belongs to.
                std::optional<ModAccountRememberedEmailCredential> known;
                if (remembered && remembered->email == address)
                    known = remembered;
                outcome = co_await passwordLoginFlow(address, known);
            } else {
                // A remembered credential for an address the backend sends to registration is
                // removed from the vault and dropped here, so it is not offered again in this
                // loop.
                if (remembered && remembered->email == address) {
                    co_await forgetRemembered(address, QStringLiteral("clear_incomplete_registration"));
                    remembered.reset();
                }
                // The code is sent before the verification page opens. If sending fails, the
                // failure is shown on the e-mail page.
                const Backend::CodeDelivery delivery = co_await m_backend.sendCode(Purpose::registration, address);
                outcome = co_await verificationFlow(Purpose::registration, address, delivery, false);
            }
        } catch (const PlatformAsync::CancellationError &) {
            throw;
        } catch (const std::exception &) {
            failure = std::current_exception();
        }
        if (failure) {
            if (Backend::isCancellation(failure))
                throw cancelled();
            message = describe(failure);
            continue;
        }
        // An empty outcome means the step was left: the e-mail page shows again. The credential is
        // re-read because the step may have removed it.
        if (outcome)
            co_return *outcome;
        remembered = co_await rememberedCredential();
    }
}

QCoro::Task<ModAccountEmailLoginProvider::StepOutcome> ModAccountEmailLoginProvider::passwordLoginFlow(
    QString email, std::optional<ModAccountRememberedEmailCredential> remembered)
{
    // Password and checkbox start from the remembered credential, if any. Otherwise the password
    // is empty and the checkbox is off.
    QString password = remembered ? remembered->password : QString();
    bool remember = remembered.has_value();
    std::optional<QString> message;

    while (true) {
        State state{State::Password{email, password, remember, message}};
        const PromptResult answer = co_await ask(std::move(state));
        message.reset();
        std::exception_ptr failure;
        bool signingIn = false;
        try {
            if (const auto *submitted = std::get_if<Result::SubmitPassword>(&answer.value)) {
                password = submitted->password;
                remember = submitted->rememberPassword;
                // An invalid password sends nothing; continue re-prompts with the message and
                // skips leavesStep.
                if (!ModAccountEmailInputRules::isValidPassword(password)) {
                    message = text(Key::errorInvalidPassword);
                    continue;
                }
                // Marks that a failure came from exchangePassword, so the wrong-password handling
                // does not apply to a failed sendCode.
                signingIn = true;
                ModAccountSession session = co_await m_backend.exchangePassword(email, password);
                // Records account, address, password and checkbox choice. login() cleared this at
                // its start.
                m_pendingCredentialMutation = PendingCredentialMutation{session.accountNo, email, password, remember};
                co_return session;
            }
            if (const auto *forgot = std::get_if<Result::ForgotPassword>(&answer.value)) {
                // The checkbox choice on the password page carries over to the reset page.
                remember = forgot->rememberPassword;
                const Backend::CodeDelivery delivery = co_await m_backend.sendCode(Purpose::passwordReset, email);
                // The verification step's outcome is returned as is. An empty one leads back to
                // the e-mail page, not the password page.
                co_return co_await verificationFlow(Purpose::passwordReset, email, delivery, remember);
            }
        } catch (const PlatformAsync::CancellationError &) {
            throw;
        } catch (const std::exception &) {
            failure = std::current_exception();
        }
        // Done after the try block because co_await is not allowed inside a catch handler.
        // leavesStep then shows the described failure on the password page with an empty password.
        if (signingIn && failure && Backend::businessCode(failure) == wrongPasswordCode) {
            co_await forgetRemembered(email, QStringLiteral("invalid_password"));
            password.clear();
        }
        if (leavesStep(answer, failure, message))
            co_return std::nullopt;
    }
}

QCoro::Task<ModAccountEmailLoginProvider::StepOutcome> ModAccountEmailLoginProvider::verificationFlow(
    Purpose purpose, QString email, Backend::CodeDelivery delivery, bool rememberPassword)
{
    const bool registration = purpose == Purpose::registration;
    // Counts deliveries: 1 for the code sent before this step, plus one for each successful
    // resend.
    int sequence = 1;
    bool remember = rememberPassword;
    std::optional<QString> message;

    while (true) {
        State::CodeEntry entry{email,  delivery.resendAfterSeconds, delivery.expiresAfterSeconds, sequence, remember,
                               message};
        // The same entry is shown as a registration page or a password-reset page, depending on
        // purpose.
        State state = registration ? State{State::Registration{entry}} : State{State::PasswordReset{entry}};
        const PromptResult answer = co_await ask(std::move(state));
        message.reset();

        // The submission of this page: code, password and confirmation, whichever of the two code pages it is.
        std::optional<std::tuple<QString, QString, QString>> submission;
        // A submission counts only when its kind matches the purpose. A mismatched kind falls
        // through to leavesStep's generic message.
        if (const auto *submitted = std::get_if<Result::SubmitRegistration>(&answer.value); submitted && registration) {
            submission.emplace(submitted->code, submitted->password, submitted->confirmation);
            remember = submitted->rememberPassword;
        } else if (const auto *reset = std::get_if<Result::SubmitPasswordReset>(&answer.value);
                   reset && !registration) {
            submission.emplace(reset->code, reset->newPassword, reset->confirmation);
            remember = reset->rememberPassword;
        }

        std::exception_ptr failure;
        try {
            if (submission) {
                const auto &[typedCode, password, confirmation] = *submission;
                // The code is trimmed before it is checked and sent.
                const QString code = ModAccountEmailInputRules::trimmedCode(typedCode);
                // Checks run in order: code, then password, then confirmation. Only the first
                // failing check sets the message, and continue re-prompts without sending
                // anything.
                if (!ModAccountEmailInputRules::isValidCode(code))
                    message = text(Key::errorInvalidCode);
                else if (!ModAccountEmailInputRules::isValidPassword(password))
                    message = text(Key::errorInvalidPassword);
                else if (password != confirmation)
                    message = text(Key::errorPasswordMismatch);
                if (message)
                    continue;
                QCoro::Task<ModAccountSession> signingIn = registration
                                                               ? m_backend.registerAccount(email, code, password)
                                                               : m_backend.resetPassword(email, code, password);
                ModAccountSession session = co_await std::move(signingIn);
                // Same record as the password step. The password is the new one, and the choice is
                // the code page's checkbox.
                m_pendingCredentialMutation = PendingCredentialMutation{session.accountNo, email, password, remember};
                co_return session;
            }
            // A resend replaces both timings and advances the sequence. If it fails, the previous
            // delivery stays on the page next to the message.
            if (std::holds_alternative<Result::ResendCode>(answer.value)) {
                delivery = co_await m_backend.sendCode(purpose, email);
                ++sequence;
                continue;
            }
        } catch (const PlatformAsync::CancellationError &) {
            throw;
        } catch (const std::exception &) {
            failure = std::current_exception();
        }
        if (leavesStep(answer, failure, message))
            co_return std::nullopt;
    }
}
