// The login page's layout and its rendering of each prompt state; the user's actions, the checks that enable the
// primary button and the resend countdown are in ModAccountEmailLoginPageActions.cpp.
#include "ModAccountEmailLoginPageSession.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <CoreUI/Components/ActionFooterView.h>
#include <CoreUI/Components/BusyButton.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/OneTimeCodeInputView.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Content/CheckboxView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/Pages/SecondaryPageView.h>
#include <ModAccount/ModAccountL10n.h>

#include <limits>

namespace {

using Key = ModAccountL10n::Key;

// Every visible string is resolved through the localization keys here.
QString text(Key key)
{
    return ModAccountL10n::resolve(key);
}

// Whole minutes, rounded up and at least one, without overflow for the largest count of seconds.
std::int64_t validityMinutes(std::int64_t seconds)
{
    // Zero, negative and up to 60 seconds all read as 1 minute. Otherwise the value is rounded up:
    // 61 gives 1 + 1 = 2, and 120 gives 2 + 0 = 2. Division is used so that adding 59 never
    // overflows.
    if (seconds <= 60)
        return 1;
    return seconds / 60 + (seconds % 60 != 0 ? 1 : 0);
}

// The title starts empty and is set later through update.
QZButton *actionButton(const QString &objectName, QZButtonRole role, std::optional<qreal> minimumWidth)
{
    auto *button = new QZButton(QString(), std::nullopt, role, QZButtonSize::standard, minimumWidth);
    button->setObjectName(objectName);
    return button;
}

} // namespace

ModAccountEmailLoginPageSession::ModAccountEmailLoginPageSession(QZPageStackWindowController &pageStack,
                                                                 std::shared_ptr<PlatformAsync::Clock> clock)
    : m_pageStack(pageStack)
    , m_clock(std::move(clock))
{
    // The buttons and fields exist only once the layout is built, so their titles can be set only
    // after this call.
    buildLayout();
    m_changeEmailButton->update(text(Key::actionChangeEmail));
    m_resendButton->update(text(Key::actionResend));
    m_forgotPasswordButton->update(text(Key::actionForgotPassword));
    m_primaryButton->updateTitle(text(Key::actionContinue));
    configureActions();
    // With no state yet the e-mail field and the primary button stay disabled until the first prompt.
    renderEmail(QString(), std::nullopt);
}

// The countdown is stopped before any member is destroyed.
ModAccountEmailLoginPageSession::~ModAccountEmailLoginPageSession()
{
    cancelCountdown();
    // A page that took the body deletes it; a body no page ever took is this session's own.
    if (m_contentView && m_page.expired() && !m_contentView->parentWidget())
        delete m_contentView.data();
}

// Each button gets an empty title here; the constructor and the render methods set the visible
// titles later.
void ModAccountEmailLoginPageSession::buildLayout()
{
    m_changeEmailButton = actionButton(QStringLiteral("account.login.changeEmail"), QZButtonRole::tertiary, 0);
    m_resendButton = actionButton(QStringLiteral("account.login.resend"), QZButtonRole::secondary, std::nullopt);
    m_forgotPasswordButton = actionButton(QStringLiteral("account.login.forgotPassword"), QZButtonRole::tertiary, 0);
    m_primaryButton = new QZBusyButton(QString(), QZButtonRole::primary, QZButtonSize::prominent);
    m_primaryButton->setObjectName(QStringLiteral("account.login.primary"));

    // The change-email button goes into the e-mail field's constructor, and the resend button goes
    // into the code field's.
    m_emailField = new QZTextInputView(text(Key::fieldEmailLabel), QString(), text(Key::fieldEmailPlaceholder),
                                       QZTextInputKind::plain, std::nullopt, QZInputState::normal(), true,
                                       QZControlChromeStyle::filled, m_changeEmailButton);
    m_emailField->setObjectName(QStringLiteral("account.login.email"));
    m_codeField = new QZOneTimeCodeInputView(text(Key::fieldCodeLabel), QString(), 6,
                                             QZCodeCharacterPolicy::asciiDigits, text(Key::fieldCodePlaceholder),
                                             std::nullopt, QZInputState::normal(), true, m_resendButton);
    m_codeField->setObjectName(QStringLiteral("account.login.code"));
    m_passwordField = new QZTextInputView(text(Key::fieldPasswordLabel), QString(), text(Key::fieldPasswordPlaceholder),
                                          QZTextInputKind::secure, std::nullopt);
    m_passwordField->setObjectName(QStringLiteral("account.login.password"));
    m_confirmPasswordField =
        new QZTextInputView(text(Key::fieldConfirmPasswordLabel), QString(), text(Key::fieldConfirmPasswordPlaceholder),
                            QZTextInputKind::secure, std::nullopt);
    m_confirmPasswordField->setObjectName(QStringLiteral("account.login.confirmPassword"));
    m_rememberPasswordView = new QZCheckboxView(text(Key::fieldRememberPassword), false, std::nullopt);
    m_rememberPasswordView->setObjectName(QStringLiteral("account.login.rememberPassword"));

    // The desktop's counterpart of autofill content types: input hints for the address and the passwords.
    m_emailField->setContentType(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    for (QZTextInputView *field : {m_passwordField, m_confirmPasswordField})
        field->setContentType(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);

    m_statusBanner =
        new QZInlineStatusBanner({QZInlineStatusBannerStyle::error, std::nullopt, QString(), std::nullopt});
    m_statusBanner->setObjectName(QStringLiteral("account.login.banner"));

    // The four fields share one stack with no outer margin and the design's standard spacing. The
    // banner sits above them, and the footer holds the forgot-password and primary buttons next to
    // the remember-password checkbox.
    auto *fields = new QWidget;
    auto *fieldStack = new QVBoxLayout(fields);
    fieldStack->setContentsMargins(0, 0, 0, 0);
    fieldStack->setSpacing(int(QZUIDesign::current().atom().layout.standard));
    for (QWidget *field : {static_cast<QWidget *>(m_emailField), static_cast<QWidget *>(m_codeField),
                           static_cast<QWidget *>(m_passwordField), static_cast<QWidget *>(m_confirmPasswordField)})
        fieldStack->addWidget(field);
    // No parent is passed, which is what the destructor's ownership check relies on.
    m_contentView = new QZSecondaryPageView(
        nullptr, {m_statusBanner, fields},
        new QZActionFooterView({m_forgotPasswordButton, m_primaryButton}, m_rememberPasswordView));
    m_contentView->setObjectName(QStringLiteral("account.login.content"));
}

QZPageSurfaceView *ModAccountEmailLoginPageSession::contentView() const
{
    return m_contentView;
}

QWidget *ModAccountEmailLoginPageSession::preferredFirstResponder() const
{
    return m_emailField->preferredFirstResponder();
}

// Each prompt starts from a clean slate: no recorded result, no wait for the provider and a
// primary button that is not busy. The state's alternative picks the renderer. Registration and
// PasswordReset both derive from CodeEntry, so they share renderVerification, and the flag tells
// the reset page from the registration page.
QCoro::Task<ModAccountEmailPromptResult> ModAccountEmailLoginPageSession::prompt(PromptState state)
{
    m_promptState = state;
    m_pendingResult.reset();
    m_isWaitingForProvider = false;
    m_primaryButton->setBusy(false);
    updatePageHeader(state);
    std::visit(
        [this](const auto &page) {
            using Page = std::decay_t<decltype(page)>;
            if constexpr (std::is_same_v<Page, PromptState::Email>)
                renderEmail(page.value, page.errorMessage);
            else if constexpr (std::is_same_v<Page, PromptState::Password>)
                renderPassword(page.email, page.password, page.rememberPassword, page.errorMessage);
            else
                renderVerification(page, std::is_same_v<Page, PromptState::PasswordReset>);
        },
        state.value);
    // The wait holds nothing of this session: the session may be gone when the answer arrives.
    return PlatformAsync::withContinuation<PromptResult>(
        QStringLiteral("e-mail login page"), PromptResult{PromptResult::Cancel{}},
        [this](PlatformAsync::Continuation<PromptResult> continuation) { m_continuation = std::move(continuation); });
}

// The continuation is taken out before it resumes. A second complete then finds nothing and
// returns, and a prompt started from the resumed code installs its own continuation without it
// being cleared here afterwards.
void ModAccountEmailLoginPageSession::complete(PromptResult result)
{
    if (!m_continuation)
        return;
    const PlatformAsync::Continuation<PromptResult> continuation = *std::exchange(m_continuation, std::nullopt);
    continuation.resume(std::move(result));
}

// The recorded result comes from setPendingResult. Without one, the waiting prompt is answered
// with Cancel.
void ModAccountEmailLoginPageSession::completeOnDisappear()
{
    cancelCountdown();
    complete(m_pendingResult.value_or(PromptResult{PromptResult::Cancel{}}));
}

void ModAccountEmailLoginPageSession::updatePageHeader(const PromptState &state)
{
    // Without a page, or once the page is gone, the header is left as it is.
    const std::shared_ptr<QZPage> page = m_page.lock();
    if (!page)
        return;
    // By the cases of the prompt state, in order: e-mail, password, registration, password reset.
    static constexpr Key titles[] = {Key::titleAccountAccess, Key::titleSignIn, Key::titleCreateAccount,
                                     Key::titleResetPassword};
    static constexpr Key messages[] = {Key::messageAccountAccess, Key::messageSignIn, Key::messageCreateAccount,
                                       Key::messageResetPassword};
    // The variant's index picks the entry, so both arrays must keep the variant's order and grow
    // with it. For example, a PasswordReset state has index 3 and shows titleResetPassword with
    // messageResetPassword.
    const std::size_t index = state.value.index();
    page->update([title = titles[index]] { return text(title); },
                 [message = messages[index]] { return std::optional<QString>(text(message)); });
}

// The e-mail page passes (false, false, false), so only the e-mail field shows. The password page
// passes (true, false, false) and adds change-email, password, remember-password and
// forgot-password. The code pages pass (true, true, true), which hides forgot-password again
// because a code is asked for.
void ModAccountEmailLoginPageSession::showControls(bool password, bool code, bool confirmation)
{
    m_changeEmailButton->setVisible(password);
    m_codeField->setVisible(code);
    m_passwordField->setVisible(password);
    m_confirmPasswordField->setVisible(confirmation);
    m_rememberPasswordView->setVisible(password);
    m_forgotPasswordButton->setVisible(password && !code);
}

bool ModAccountEmailLoginPageSession::isCodePage() const
{
    // This is false before the first prompt, when there is no state.
    return m_promptState
           && (std::holds_alternative<PromptState::Registration>(m_promptState->value)
               || std::holds_alternative<PromptState::PasswordReset>(m_promptState->value));
}

// Going back to the e-mail step drops the code, both passwords and every validation error, so
// nothing typed for the earlier address survives.
void ModAccountEmailLoginPageSession::renderEmail(const QString &value, const std::optional<QString> &errorMessage)
{
    resetVerificationState();
    m_showsPasswordValidationError = false;
    m_showsConfirmationError = false;
    m_codeField->setStringValue(QString());
    m_passwordField->setStringValue(QString());
    m_confirmPasswordField->setStringValue(QString());
    m_emailField->setStringValue(value);
    showControls(false, false, false);
    m_showsEmailValidationError = false;
    m_primaryButton->updateTitle(text(Key::actionContinue));
    updateInputStyles();
    updateActions();
    // The banner has to be updated before the check below, because that check reads its
    // visibility.
    showError(errorMessage);
    // The address is selected only when this render answers the user's Continue and shows an
    // error, so a rejected address can be retyped at once. Clearing the last action keeps later
    // renders from reusing it.
    const bool selectAll = m_lastAction == LastAction::continueEmail && m_statusBanner->isVisibleTo(m_contentView);
    m_lastAction = LastAction::none;
    focus(m_emailField, selectAll);
}

// The password comes from the state and may be pre-filled, while the confirmation is always
// cleared because this page does not show it.
void ModAccountEmailLoginPageSession::renderPassword(const QString &email, const QString &password,
                                                     bool rememberPassword, const std::optional<QString> &errorMessage)
{
    resetVerificationState();
    m_showsPasswordValidationError = false;
    m_showsConfirmationError = false;
    m_emailField->setStringValue(email);
    m_passwordField->setStringValue(password);
    m_confirmPasswordField->setStringValue(QString());
    m_rememberPasswordView->setOn(rememberPassword);
    showControls(true, false, false);
    m_primaryButton->updateTitle(text(Key::actionSignIn));
    updateInputStyles();
    updateActions();
    showError(errorMessage);
    const bool selectAll = m_lastAction == LastAction::submitPassword && m_statusBanner->isVisibleTo(m_contentView);
    m_lastAction = LastAction::none;
    focus(m_passwordField, selectAll);
}

void ModAccountEmailLoginPageSession::renderVerification(const PromptState::CodeEntry &entry, bool passwordReset)
{
    // A flow is the same when both the purpose and the address match. For example, a registration
    // for one address rendered again with the same delivery sequence keeps the code and the
    // passwords and only refreshes the resend button. Sequence 2 after sequence 1 clears the code
    // and restarts the countdown, and a switch to password reset clears everything.
    const VerificationMode mode{passwordReset, entry.email};
    const bool sameFlow = m_verificationMode == mode;
    const bool restartCountdown =
        !sameFlow || !m_currentDeliverySequence || *m_currentDeliverySequence != entry.deliverySequence;
    m_verificationMode = mode;
    m_currentDeliverySequence = entry.deliverySequence;
    if (!sameFlow) {
        m_codeField->setStringValue(QString());
        m_passwordField->setStringValue(QString());
        m_confirmPasswordField->setStringValue(QString());
        m_showsPasswordValidationError = false;
        m_showsConfirmationError = false;
    } else if (restartCountdown) {
        // A new code was sent: the typed passwords stay.
        m_codeField->setStringValue(QString());
    }
    m_emailField->setStringValue(entry.email);
    m_rememberPasswordView->setOn(entry.rememberPassword);
    showControls(true, true, true);
    // The validity is shown in whole minutes. For example, expiresAfterSeconds of 61 reads as 2
    // minutes.
    m_codeDetailMessage =
        ModAccountL10n::format(passwordReset ? Key::messagePasswordResetCodeSent : Key::messageRegistrationCodeSent,
                               {entry.email, validityMinutes(entry.expiresAfterSeconds)});
    m_primaryButton->updateTitle(text(passwordReset ? Key::actionResetPassword : Key::actionCreateAccount));
    updateInputStyles();
    showError(entry.errorMessage);
    if (restartCountdown)
        startCountdown(entry.resendAfterSeconds);
    else
        updateResendButton();
    updateActions();
    // A submission the server rejected puts focus on the code with the code selected. A changed
    // address or a new code only moves the focus there. Any other render leaves the focus alone.
    const bool rejectedSubmission =
        (m_lastAction == LastAction::submitRegistration || m_lastAction == LastAction::submitPasswordReset)
        && m_statusBanner->isVisibleTo(m_contentView);
    if (rejectedSubmission)
        focusCode(true);
    else if (m_lastAction == LastAction::changeEmail || restartCountdown)
        focusCode(false);
    m_lastAction = LastAction::none;
}

void ModAccountEmailLoginPageSession::updateInputStyles(std::optional<bool> isEnabled)
{
    // Without an explicit value, the controls are enabled unless the page waits for the provider.
    const bool enabled = isEnabled.value_or(!m_isWaitingForProvider);
    const bool emailState = m_promptState && std::holds_alternative<PromptState::Email>(m_promptState->value);
    const bool codePage = isCodePage();
    // The e-mail field stays visible on every page but can only be edited on the e-mail step.
    m_emailField->update(text(Key::fieldEmailLabel), text(Key::fieldEmailPlaceholder), std::nullopt,
                         m_showsEmailValidationError ? QZInputState::error(text(Key::errorInvalidEmail))
                                                     : QZInputState::normal(),
                         enabled && emailState);
    m_codeField->update(text(Key::fieldCodeLabel), text(Key::fieldCodePlaceholder), m_codeDetailMessage,
                        QZInputState::normal(), enabled);
    // On the code pages the field becomes a new-password field and shows the password rule as its
    // detail.
    m_passwordField->update(
        text(codePage ? Key::fieldNewPasswordLabel : Key::fieldPasswordLabel), text(Key::fieldPasswordPlaceholder),
        codePage ? std::optional<QString>(text(Key::messagePasswordRule)) : std::nullopt,
        m_showsPasswordValidationError ? QZInputState::error(text(Key::errorInvalidPassword)) : QZInputState::normal(),
        enabled);
    m_confirmPasswordField->update(
        text(Key::fieldConfirmPasswordLabel), text(Key::fieldConfirmPasswordPlaceholder), std::nullopt,
        m_showsConfirmationError ? QZInputState::error(text(Key::errorPasswordMismatch)) : QZInputState::normal(),
        enabled);
    m_rememberPasswordView->update(text(Key::fieldRememberPassword), std::nullopt, enabled);
    m_changeEmailButton->update(text(Key::actionChangeEmail));
    m_forgotPasswordButton->update(text(Key::actionForgotPassword));
}

void ModAccountEmailLoginPageSession::showError(const std::optional<QString> &message)
{
    // A missing or whitespace-only message hides the banner. The banner's text is replaced only
    // when there is something to show, so a hidden banner keeps its previous text.
    const QString trimmed = message.value_or(QString()).trimmed();
    if (!trimmed.isEmpty())
        m_statusBanner->update({QZInlineStatusBannerStyle::error, std::nullopt, trimmed, std::nullopt});
    m_statusBanner->setVisible(!trimmed.isEmpty());
}

void ModAccountEmailLoginPageSession::focus(QZTextInputView *field, bool selectAll)
{
    // Focus is set only while the page stack has a window.
    if (!m_pageStack.window())
        return;
    QLineEdit *responder = field->preferredFirstResponder();
    responder->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        responder->selectAll();
}

// This follows the same window rule as focus, but selection goes through the code field itself
// rather than its responder.
void ModAccountEmailLoginPageSession::focusCode(bool selectAll)
{
    if (!m_pageStack.window())
        return;
    m_codeField->preferredFirstResponder()->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        m_codeField->selectAll();
}
