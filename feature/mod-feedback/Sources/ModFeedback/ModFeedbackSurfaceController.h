#pragma once

#include <CoreUI/Pages/PageMetrics.h>
#include <ModFeedback/ModFeedbackSurfaceModel.h>
#include <ModFeedback/ModFeedbackWindowConfiguration.h>

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QVBoxLayout;
class QWidget;
class ModFeedbackThreadPanel;
class QZBlockingProgressOverlay;
class QZButton;
class QZEditableTextArea;
class QZEmptyStateView;
class QZFormPageHeaderView;
class QZFormSectionView;
class QZInlineStatusBanner;
class QZPage;
class QZPageStackWindowController;
class QZPageSurfaceView;
class QZSecondaryPageView;
class QZProgressView;
class QZSeparatorView;
class QZTextInputView;
class QZTextLabel;
class QZToastPresenter;

// The feedback page, the "feedback" section of the support window: a compose panel, the history of the user's threads
// with one expanded into its conversation and a reply row, a sign-in banner for the history, a status banner and the
// progress of the one running operation. It draws what its model holds and hands the user's actions to it. Every view
// is built once here; the page comes later and is built at most once. Main thread only.
class ModFeedbackSurfaceController final : private ModFeedbackSurfaceModel::View
{
public:
    // Asks, in a sheet on the window, whether unsent text may be discarded.
    using ConfirmDiscard = std::function<QCoro::Task<bool>(QWidget *window)>;

    ModFeedbackSurfaceController(std::shared_ptr<ModFeedbackClient> client,
                                 std::shared_ptr<ModAccountLoginCoordinator> loginCoordinator,
                                 ModFeedbackWindowConfiguration configuration,
                                 ConfirmDiscard confirmDiscard = standardConfirmDiscard);
    ~ModFeedbackSurfaceController() override;
    ModFeedbackSurfaceController(const ModFeedbackSurfaceController &) = delete;
    ModFeedbackSurfaceController &operator=(const ModFeedbackSurfaceController &) = delete;

    // The page "feedback.root", laid out with the metrics of the first call; the same page on every call. `pageStack`,
    // when given, is the window that shows the page: the question about unsent text goes there also while another of
    // its pages (the sign-in a send started) covers this one.
    std::shared_ptr<QZPage> makeRootPage(const QZFormPageMetrics &metrics = QZFormPageMetrics(),
                                         QZPageStackWindowController *pageStack = nullptr);
    // A new configuration on a language change: every text of the page again.
    void update(const ModFeedbackWindowConfiguration &configuration);
    void refreshLocalization();
    // Whether the compose text or a reply draft holds more than blanks.
    bool holdsUnsentText() const;
    // The page's leave guard: true at once without unsent text, else the user's answer, which on yes empties it all;
    // false, keeping the text, only when no window is there to ask on.
    QCoro::Task<bool> confirmDiscardIfNeeded();

    // "discard.title" with "action.discard" and "action.keep_editing", not destructive.
    static QCoro::Task<bool> standardConfirmDiscard(QWidget *window);

    const std::shared_ptr<ModFeedbackSurfaceModel> &model() const { return m_model; }
    // The page's view, also before the page is made.
    QZPageSurfaceView *pageView() const;

private:
    void configureUI();
    void updateCharacterCount();
    void renderHistoryState();
    // Each thread in its panel, changed in place: only the panels of threads that came or went are added or removed.
    void renderHistoryThreads();
    void detachConversation();
    void followThreadOrder();
    // Moves the page's column into a new page view laid out with `metrics`.
    void layOutPage(const QZFormPageMetrics &metrics);
    // The window showing the compose area, else the window of the page's stack; none when no window could show a
    // question.
    QWidget *questionWindow() const;
    static QCoro::Task<bool> confirmingDiscard(std::weak_ptr<ModFeedbackSurfaceModel> model, QCoro::Task<bool> asking);

    // The model's view.
    void presentProgress(ModFeedbackL10n::Key key, ModFeedbackOperationPresentation presentation) override;
    void hideProgress(ModFeedbackOperationPresentation presentation) override;
    void renderAuthentication() override;
    void renderHistory() override;
    void renderDetail() override;
    void updateReplyState() override;
    void renderStatus() override;
    void showToast(const QString &message) override;
    void clearComposeText() override;
    void setReplyFieldText(const QString &text) override;

    std::shared_ptr<ModFeedbackSurfaceModel> m_model;
    ConfirmDiscard m_confirmDiscard;
    ModFeedbackWindowConfiguration m_configuration;
    std::shared_ptr<QZPage> m_rootPage;
    QPointer<QZPageStackWindowController> m_pageStack;
    // Owned here until the page takes it.
    std::unique_ptr<QZSecondaryPageView> m_ownedPageView;
    QZSecondaryPageView *m_pageView = nullptr;
    // The header over the body: what the page view lays out.
    QWidget *m_pageColumn = nullptr;
    std::unique_ptr<QZToastPresenter> m_toastPresenter;
    QWidget *m_contentView;
    QZFormPageHeaderView *m_pageHeader;
    QZFormSectionView *m_composeSection;
    QZFormSectionView *m_historySection;
    QZEditableTextArea *m_composeTextArea;
    QZTextLabel *m_composeCharacterLabel;
    QZTextLabel *m_diagnosticsLabel;
    QZButton *m_submitButton;
    QWidget *m_historyThreads;
    QVBoxLayout *m_historyThreadsLayout;
    // The panels in m_historyThreads by thread id.
    QHash<std::int64_t, ModFeedbackThreadPanel *> m_threadPanels;
    QZEmptyStateView *m_historyEmptyState;
    QZButton *m_loadMoreButton;
    QWidget *m_loadMoreRow;
    QWidget *m_expandedConversation;
    QWidget *m_conversationMessages;
    QVBoxLayout *m_conversationMessagesLayout;
    QZSeparatorView *m_replySeparator;
    QWidget *m_replyComposer;
    QZButton *m_replyButton;
    QZTextInputView *m_replyField;
    QZTextLabel *m_replyCharacterLabel;
    QZInlineStatusBanner *m_statusBanner;
    QZInlineStatusBanner *m_historyAuthenticationBanner;
    QZProgressView *m_historyProgress;
    QZProgressView *m_conversationProgress;
    // A window showing the overlay may take it down with itself.
    QPointer<QZBlockingProgressOverlay> m_progressOverlay;
};
