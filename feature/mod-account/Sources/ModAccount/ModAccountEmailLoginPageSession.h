#pragma once

#include <ModAccount/ModAccountEmailLoginPrompt.h>
#include <PlatformAsync/Clock.h>
#include <PlatformAsync/Continuation.h>
#include <PlatformAsync/TaskHandle.h>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QZBusyButton;
class QZButton;
class QZCheckboxView;
class QZInlineStatusBanner;
class QZOneTimeCodeInputView;
class QZPage;
class QZPageStackWindowController;
class QZPageSurfaceView;
class QZTextInputView;
class QWidget;

// The one page on which a whole e-mail login happens: every prompt state is an arrangement of the same controls.
// A prompt renders its state and waits until an action of the user (or the page's disappearance, or the end of the
// flow) answers it; while the provider works on an answer the page refuses further actions. On the code pages a
// resend countdown runs on the given clock. Made by the login page presenter once per flow. Main thread only.
class ModAccountEmailLoginPageSession final : public QObject
{
public:
    using PromptState = ModAccountEmailPromptState;
    using PromptResult = ModAccountEmailPromptResult;

    ModAccountEmailLoginPageSession(QZPageStackWindowController &pageStack,
                                    std::shared_ptr<PlatformAsync::Clock> clock);
    ~ModAccountEmailLoginPageSession() override;

    // The page body; the page takes it over.
    QZPageSurfaceView *contentView() const;
    QWidget *preferredFirstResponder() const;
    // The page whose header follows the prompt states.
    void setPage(std::weak_ptr<QZPage> page) { m_page = std::move(page); }

    // Renders the state and answers what the user did. Only one prompt waits at a time.
    QCoro::Task<PromptResult> prompt(PromptState state);
    // Answers the waiting prompt; a result with no prompt waiting is dropped.
    void complete(PromptResult result);
    // The page's disappearance: the countdown stops and the waiting prompt gets the recorded result, else cancel.
    void completeOnDisappear();
    void cancelCountdown();

    bool isWaitingForProvider() const { return m_isWaitingForProvider; }
    const std::optional<PromptResult> &pendingResult() const { return m_pendingResult; }
    void setPendingResult(PromptResult result) { m_pendingResult = std::move(result); }
    int resendRemainingSeconds() const { return m_resendRemainingSeconds; }

    // The actions of the four buttons (also what Return in a field does for the primary one).
    void primaryPressed();
    void changeEmail();
    void forgotPassword();
    void resendCode();

private:
    enum class LastAction {
        none,
        continueEmail,
        submitPassword,
        submitRegistration,
        submitPasswordReset,
        forgotPassword,
        resendCode,
        changeEmail,
    };
    struct VerificationMode
    {
        bool passwordReset = false;
        QString email;
        bool operator==(const VerificationMode &) const = default;
    };

    // Building.
    void buildLayout();
    void configureActions();

    // Rendering.
    void updatePageHeader(const PromptState &state);
    void renderEmail(const QString &value, const std::optional<QString> &errorMessage);
    void renderPassword(const QString &email, const QString &password, bool rememberPassword,
                        const std::optional<QString> &errorMessage);
    void renderVerification(const PromptState::CodeEntry &entry, bool passwordReset);
    void showControls(bool password, bool code, bool confirmation);
    void updateInputStyles(std::optional<bool> isEnabled = std::nullopt);
    void showError(const std::optional<QString> &message);
    void focus(QZTextInputView *field, bool selectAll);
    void focusCode(bool selectAll);
    bool isCodePage() const;

    // Actions.
    void updateActions();
    void answer(LastAction action, const QString &busyTitle, PromptResult result);
    bool validatePasswordFields(bool requiresConfirmation);
    void resetVerificationState();
    void startCountdown(std::int64_t seconds);
    void updateResendButton();
    static QCoro::Task<void> countDown(QPointer<ModAccountEmailLoginPageSession> self,
                                       std::shared_ptr<PlatformAsync::Clock> clock, std::stop_token token);

    QZButton *m_changeEmailButton = nullptr;
    QZButton *m_resendButton = nullptr;
    QZButton *m_forgotPasswordButton = nullptr;
    QZBusyButton *m_primaryButton = nullptr;
    QZTextInputView *m_emailField = nullptr;
    QZOneTimeCodeInputView *m_codeField = nullptr;
    QZTextInputView *m_passwordField = nullptr;
    QZTextInputView *m_confirmPasswordField = nullptr;
    QZCheckboxView *m_rememberPasswordView = nullptr;
    QPointer<QZPageSurfaceView> m_contentView;
    QZPageStackWindowController &m_pageStack;
    QZInlineStatusBanner *m_statusBanner = nullptr;
    std::weak_ptr<QZPage> m_page;
    std::optional<PlatformAsync::Continuation<PromptResult>> m_continuation;
    std::optional<PromptState> m_promptState;
    std::optional<PromptResult> m_pendingResult;
    bool m_isWaitingForProvider = false;
    std::optional<PlatformAsync::TaskHandle<void>> m_countdownTask;
    int m_resendRemainingSeconds = 0;
    std::optional<int> m_currentDeliverySequence;
    std::optional<VerificationMode> m_verificationMode;
    LastAction m_lastAction = LastAction::none;
    std::optional<QString> m_codeDetailMessage;
    bool m_showsEmailValidationError = false;
    bool m_showsPasswordValidationError = false;
    bool m_showsConfirmationError = false;
    const std::shared_ptr<PlatformAsync::Clock> m_clock;
};
