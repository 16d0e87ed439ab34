// The login page's side of the user: what typing, Return, the checkbox and the four buttons do, when the primary
// button is enabled, the local checks that show inline errors instead of sending anything, the answers the page gives
// with the busy state it shows until the provider replies, and the resend countdown of the code pages.
#include <ModAccount/ModAccountEmailLoginPageSession.h>

#include <QLineEdit>

#include <CoreUI/Components/BusyButton.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/OneTimeCodeInputView.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Content/CheckboxView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <ModAccount/ModAccountEmailAddress.h>
#include <ModAccount/ModAccountL10n.h>
#include <PlatformAsync/CancellationError.h>

namespace {

using Key = ModAccountL10n::Key;
using Result = ModAccountEmailPromptResult;

} // namespace

// Every callback holds a QPointer, so a callback that fires after the session is destroyed does
// nothing. Edits made while the provider is working are ignored.
void ModAccountEmailLoginPageSession::configureActions()
{
    const QPointer<ModAccountEmailLoginPageSession> self(this);
    m_emailField->onChange = [self](const QString &value) {
        if (!self || self->m_isWaitingForProvider)
            return;
        // The e-mail error is only cleared here, once the address is plausible; primaryPressed
        // sets it.
        if (ModAccountEmailAddress::isPlausible(value))
            self->m_showsEmailValidationError = false;
        self->updateActions();
        self->updateInputStyles();
    };
    m_codeField->onChange = [self](const QString &) {
        if (self && !self->m_isWaitingForProvider)
            self->updateActions();
    };
    m_passwordField->onChange = [self](const QString &value) {
        if (!self || self->m_isWaitingForProvider)
            return;
        const bool valid = ModAccountEmailInputRules::isValidPassword(value);
        if (valid)
            self->m_showsPasswordValidationError = false;
        const QString confirmation = self->m_confirmPasswordField->stringValue();
        // The mismatch shows only for a valid password with a non-empty, different confirmation.
        // For example, a valid password with an empty confirmation shows no error.
        self->m_showsConfirmationError = valid && !confirmation.isEmpty() && confirmation != value;
        self->updateActions();
        self->updateInputStyles();
    };
    m_confirmPasswordField->onChange = [self](const QString &value) {
        if (!self || self->m_isWaitingForProvider)
            return;
        if (value == self->m_passwordField->stringValue())
            self->m_showsConfirmationError = false;
        self->updateActions();
        self->updateInputStyles();
    };
    // Return in any field acts like the primary button.
    const auto submit = [self](const QString &) {
        if (self)
            self->primaryPressed();
    };
    m_emailField->onSubmit = submit;
    m_codeField->onSubmit = submit;
    m_passwordField->onSubmit = submit;
    m_confirmPasswordField->onSubmit = submit;
    m_rememberPasswordView->onChange = [self](bool) {
        if (self)
            self->updateActions();
    };
    // The session is the context object, so these connections end with it.
    connect(m_changeEmailButton, &QAbstractButton::clicked, this, &ModAccountEmailLoginPageSession::changeEmail);
    connect(m_resendButton, &QAbstractButton::clicked, this, &ModAccountEmailLoginPageSession::resendCode);
    connect(m_forgotPasswordButton, &QAbstractButton::clicked, this, &ModAccountEmailLoginPageSession::forgotPassword);
    connect(m_primaryButton, &QAbstractButton::clicked, this, &ModAccountEmailLoginPageSession::primaryPressed);

    // Only the e-mail field, the resend button and the primary button stay visible.
    m_statusBanner->hide();
    m_codeField->hide();
    m_passwordField->hide();
    m_confirmPasswordField->hide();
    m_changeEmailButton->hide();
    m_rememberPasswordView->hide();
    m_forgotPasswordButton->hide();
}

// The primary button is enabled per state. On the e-mail page it needs a plausible address; on the
// password page a valid password. Any other state needs a complete code, a valid password and an
// equal confirmation. With no state it is disabled, and the other buttons are left unchanged.
void ModAccountEmailLoginPageSession::updateActions()
{
    bool primaryEnabled = false;
    if (m_promptState && !m_isWaitingForProvider) {
        const bool passwordValid = ModAccountEmailInputRules::isValidPassword(m_passwordField->stringValue());
        if (std::holds_alternative<PromptState::Email>(m_promptState->value))
            primaryEnabled = ModAccountEmailAddress::isPlausible(m_emailField->stringValue());
        else if (std::holds_alternative<PromptState::Password>(m_promptState->value))
            primaryEnabled = passwordValid;
        else
            primaryEnabled = m_codeField->isComplete() && passwordValid
                             && m_confirmPasswordField->stringValue() == m_passwordField->stringValue();
    }
    m_primaryButton->setEnabled(primaryEnabled);
    if (!m_promptState)
        return;
    m_changeEmailButton->setEnabled(!m_isWaitingForProvider);
    m_forgotPasswordButton->setEnabled(!m_isWaitingForProvider);
    updateResendButton();
}

// The waiting flag and the disabled buttons are set before complete() hands the result over. That
// way the page is already busy when the provider resumes.
void ModAccountEmailLoginPageSession::answer(LastAction action, const QString &busyTitle, PromptResult result)
{
    m_lastAction = action;
    m_isWaitingForProvider = true;
    m_primaryButton->setBusy(true, busyTitle);
    updateInputStyles(false);
    m_changeEmailButton->setEnabled(false);
    m_forgotPasswordButton->setEnabled(false);
    m_resendButton->setEnabled(false);
    complete(std::move(result));
}

void ModAccountEmailLoginPageSession::primaryPressed()
{
    // Does nothing with no pending prompt, while waiting, or with no state.
    if (!m_continuation || m_isWaitingForProvider || !m_promptState)
        return;
    const bool remember = m_rememberPasswordView->isOn();
    if (std::holds_alternative<PromptState::Email>(m_promptState->value)) {
        const QString address = ModAccountEmailAddress::normalized(m_emailField->stringValue());
        if (!ModAccountEmailAddress::isPlausible(address)) {
            m_showsEmailValidationError = true;
            updateInputStyles();
            updateActions();
            focus(m_emailField, false);
            return;
        }
        m_showsEmailValidationError = false;
        // The field shows the normalized address that is sent.
        m_emailField->setStringValue(address);
        answer(LastAction::continueEmail, ModAccountL10n::resolve(Key::progressCheckingEmail),
               {Result::ContinueEmail{address}});
        return;
    }
    if (std::holds_alternative<PromptState::Password>(m_promptState->value)) {
        if (validatePasswordFields(false))
            answer(LastAction::submitPassword, ModAccountL10n::resolve(Key::progressSigningIn),
                   {Result::SubmitPassword{m_passwordField->stringValue(), remember}});
        return;
    }
    // An incomplete code only moves focus; it sets no error flag.
    if (!m_codeField->isComplete()) {
        focusCode(false);
        return;
    }
    if (!validatePasswordFields(true))
        return;
    const QString code = m_codeField->stringValue();
    const QString password = m_passwordField->stringValue();
    const QString confirmation = m_confirmPasswordField->stringValue();
    if (std::holds_alternative<PromptState::Registration>(m_promptState->value))
        answer(LastAction::submitRegistration, ModAccountL10n::resolve(Key::progressCreatingAccount),
               {Result::SubmitRegistration{code, password, confirmation, remember}});
    else
        answer(LastAction::submitPasswordReset, ModAccountL10n::resolve(Key::progressResettingPassword),
               {Result::SubmitPasswordReset{code, password, confirmation, remember}});
}

// The password is checked before its confirmation, and only the first failure is flagged. Focus
// moves only when the page stack has a window. On success both errors are cleared.
bool ModAccountEmailLoginPageSession::validatePasswordFields(bool requiresConfirmation)
{
    const QString password = m_passwordField->stringValue();
    const bool hasWindow = m_pageStack.window() != nullptr;
    if (!ModAccountEmailInputRules::isValidPassword(password)) {
        m_showsPasswordValidationError = true;
        updateInputStyles();
        updateActions();
        if (hasWindow)
            m_passwordField->preferredFirstResponder()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_showsPasswordValidationError = false;
    if (requiresConfirmation && m_confirmPasswordField->stringValue() != password) {
        m_showsConfirmationError = true;
        updateInputStyles();
        updateActions();
        if (hasWindow)
            m_confirmPasswordField->preferredFirstResponder()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_showsConfirmationError = false;
    updateInputStyles();
    updateActions();
    return true;
}

// Unlike the other actions, this bypasses answer(): the primary button shows no busy title. The
// countdown is stopped because the code pages are being left.
void ModAccountEmailLoginPageSession::changeEmail()
{
    if (!m_continuation || m_isWaitingForProvider)
        return;
    m_lastAction = LastAction::changeEmail;
    cancelCountdown();
    m_isWaitingForProvider = true;
    complete({Result::ChangeEmail{}});
}

void ModAccountEmailLoginPageSession::forgotPassword()
{
    if (!m_continuation || m_isWaitingForProvider)
        return;
    answer(LastAction::forgotPassword, ModAccountL10n::resolve(Key::progressSendingCode),
           {Result::ForgotPassword{m_rememberPasswordView->isOn()}});
}

void ModAccountEmailLoginPageSession::resendCode()
{
    // Resend is refused while the countdown runs.
    if (!m_continuation || m_isWaitingForProvider || m_resendRemainingSeconds > 0)
        return;
    answer(LastAction::resendCode, ModAccountL10n::resolve(Key::progressResendingCode), {Result::ResendCode{}});
}

void ModAccountEmailLoginPageSession::resetVerificationState()
{
    cancelCountdown();
    m_currentDeliverySequence.reset();
    m_verificationMode.reset();
    m_resendRemainingSeconds = 0;
    m_codeDetailMessage.reset();
}

void ModAccountEmailLoginPageSession::cancelCountdown()
{
    // The member is emptied before cancel() runs, so cancelCountdown never cancels the same task
    // twice.
    if (m_countdownTask)
        std::exchange(m_countdownTask, std::nullopt)->cancel();
}

void ModAccountEmailLoginPageSession::startCountdown(std::int64_t seconds)
{
    cancelCountdown();
    // Clamped into int: for example, 90 stays 90, a negative value gives 0, and a value above the
    // int range gives the int maximum. Under 1 no task starts and resend is available at once.
    m_resendRemainingSeconds = int(std::clamp<std::int64_t>(seconds, 0, std::numeric_limits<int>::max()));
    updateResendButton();
    if (m_resendRemainingSeconds < 1)
        return;
    // The task gets a QPointer and a copy of the clock instead of this, so it can outlive the
    // session safely.
    m_countdownTask =
        PlatformAsync::spawn([self = QPointer<ModAccountEmailLoginPageSession>(this), clock = m_clock](
                                 std::stop_token token) { return countDown(self, clock, std::move(token)); });
}

// Sleeps one second for each remaining second. For example, starting at 3 it ticks to 2, 1 and 0,
// and the button then reads "resend" again. A cancellation, a stop request or a destroyed session
// ends it early.
QCoro::Task<void> ModAccountEmailLoginPageSession::countDown(QPointer<ModAccountEmailLoginPageSession> self,
                                                             std::shared_ptr<PlatformAsync::Clock> clock,
                                                             std::stop_token token)
{
    while (self && self->m_resendRemainingSeconds > 0) {
        try {
            co_await clock->sleep(std::chrono::seconds(1), token);
        } catch (const PlatformAsync::CancellationError &) {
            co_return;
        }
        // Checked after every sleep, because the session may be gone or the countdown replaced.
        if (token.stop_requested() || !self)
            co_return;
        --self->m_resendRemainingSeconds;
        self->updateResendButton();
    }
}

void ModAccountEmailLoginPageSession::updateResendButton()
{
    if (m_resendRemainingSeconds <= 0) {
        m_resendButton->update(ModAccountL10n::resolve(Key::actionResend));
        m_resendButton->setEnabled(!m_isWaitingForProvider);
        return;
    }
    // While counting down, the button shows the remaining seconds and stays disabled.
    m_resendButton->update(
        ModAccountL10n::format(Key::actionResendCountdown, {std::int64_t(m_resendRemainingSeconds)}));
    m_resendButton->setEnabled(false);
}
