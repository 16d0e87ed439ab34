/*
 * Builds the feedback page's widgets and keeps them in step with a ModFeedbackSurfaceModel. The
 * controller creates the compose panel, the history list and a single expanded-conversation view
 * in configureUI, then registers itself as the model's view and renders from the model's history,
 * selected detail, authentication and status. Every widget callback holds a weak pointer to the
 * model and forwards the user's action only while the model is alive. The page view is owned here
 * until makeRootPage hands it to a secondary page. The conversation view moves between thread
 * panels, or waits hidden in the page view when no thread is expanded.
 */
#include "ModFeedbackSurfaceController.h"

#include <ModFeedback/ModFeedbackConversation.h>
#include <ModFeedback/ModFeedbackThreadPanels.h>
#include <ModFeedback/ModFeedbackValidation.h>

#include <CoreUI/Components/ActionFooterView.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/EditableTextArea.h>
#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/SeparatorView.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/ContentPanelView.h>
#include <CoreUI/Content/DisclosureRow.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Content/ProgressView.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/Pages/EmptyStateView.h>
#include <CoreUI/Pages/FormPageHeaderView.h>
#include <CoreUI/Pages/FormSectionView.h>
#include <CoreUI/Pages/SecondaryPageView.h>
#include <CoreUI/Presentation/AsyncDialog.h>
#include <CoreUI/Presentation/BlockingProgressOverlay.h>
#include <CoreUI/Presentation/ToastPresenter.h>

#include <QAccessible>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QVBoxLayout>

using Key = ModFeedbackL10n::Key;
using Presentation = ModFeedbackOperationPresentation;

namespace {

// Lets the code paths that need no question return an already-settled QCoro::Task<bool>.
QCoro::Task<bool> answered(bool answer)
{
    co_return answer;
}

QString text(Key key)
{
    return ModFeedbackL10n::resolve(key);
}

// The secondary body text of the counters and the diagnostics note; one line unless said otherwise.
QZTextLabel *secondaryLabel(int maximumNumberOfLines = 1)
{
    return new QZTextLabel(QString(), QZUIDesign::current().atom().text.style(QZTextRole::body, QZTextTone::secondary),
                           Qt::AlignLeading, maximumNumberOfLines);
}

void showCounter(QZTextLabel *label, const ModFeedbackComposer::Counter &counter)
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    label->setText(counter.text);
    // Over the limit, the counter turns the destructive colour; otherwise it stays secondary.
    label->setTextColor(counter.isOverLimit ? atom.interaction.destructive : atom.text.secondary);
}

// Removes a stack's views; the one being clicked may be among them, so they go on a later turn.
void clear(QVBoxLayout *stack)
{
    // takeAt(0) is repeated until the layout is empty. Deleting a layout item leaves its widget
    // alive, so each widget is hidden at once and deleted later.
    while (QLayoutItem *item = stack->takeAt(0)) {
        if (QWidget *view = item->widget()) {
            view->hide();
            view->deleteLater();
        }
        delete item;
    }
}

} // namespace

// The widgets are created before the model gets this view, so calls coming from the model find
// them in place. refreshLocalization then fills in every text.
ModFeedbackSurfaceController::ModFeedbackSurfaceController(std::shared_ptr<ModFeedbackClient> client,
                                                           std::shared_ptr<ModAccountLoginCoordinator> loginCoordinator,
                                                           ModFeedbackWindowConfiguration configuration,
                                                           ConfirmDiscard confirmDiscard)
    : m_model(ModFeedbackSurfaceModel::make(std::move(client), std::move(loginCoordinator)))
    , m_confirmDiscard(std::move(confirmDiscard))
    , m_configuration(std::move(configuration))
{
    configureUI();
    m_model->setView(this);
    refreshLocalization();
}

// The view is detached first so the model stops calling into a controller that is being destroyed.
// The overlay was created without a parent, so it is deleted here.
ModFeedbackSurfaceController::~ModFeedbackSurfaceController()
{
    m_model->setView(nullptr);
    delete m_progressOverlay;
}

void ModFeedbackSurfaceController::configureUI()
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens::Layout layout = tokens.atom().layout;
    // Captured by each callback below, so a click that arrives after the model is gone does
    // nothing.
    std::weak_ptr<ModFeedbackSurfaceModel> model = m_model;

    m_composeTextArea = new QZEditableTextArea(QString(), QString(), std::nullopt, std::nullopt);
    m_composeTextArea->setObjectName(QStringLiteral("ModFeedback.ComposeText"));
    m_composeTextArea->setMinimumHeight(int(tokens.component().formControl.textAreaMinimumHeight));
    // A tab character means nothing in a message to the support; Tab and Shift+Tab go on to the page's other controls.
    m_composeTextArea->textView()->setTabChangesFocus(true);
    // Each edit recounts the text and re-enables or disables the submit button.
    m_composeTextArea->onChange = [this](const QString &) { updateCharacterCount(); };
    m_composeCharacterLabel = secondaryLabel();
    m_composeCharacterLabel->setObjectName(QStringLiteral("ModFeedback.CharacterCount"));
    // The note wraps rather than cut its promise short, and the counter beside it keeps its width.
    m_diagnosticsLabel = secondaryLabel(0);
    m_composeCharacterLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_diagnosticsLabel->setObjectName(QStringLiteral("ModFeedback.Diagnostics"));
    m_submitButton = new QZButton(QString(), std::nullopt, QZButtonRole::primary, QZButtonSize::prominent);
    m_submitButton->setObjectName(QStringLiteral("ModFeedback.Submit"));
    // The compose text is read from the text area at the moment of the click; it is not mirrored
    // into the model while typing, unlike the reply text.
    QObject::connect(m_submitButton, &QAbstractButton::clicked, m_submitButton, [this, model] {
        if (const auto alive = model.lock())
            alive->submit(m_composeTextArea->stringValue());
    });
    auto *metadata = new QWidget;
    metadata->setObjectName(QStringLiteral("ModFeedback.ComposeMetadata"));
    auto *metadataRow = new QHBoxLayout(metadata);
    metadataRow->setContentsMargins(0, 0, 0, 0);
    metadataRow->setSpacing(int(layout.compact));
    // The note takes the spare width, and the counter keeps its own width and sits against the
    // note's first line when the note wraps.
    metadataRow->addWidget(m_diagnosticsLabel, 1);
    metadataRow->addWidget(m_composeCharacterLabel, 0, Qt::AlignTop);
    auto *composeColumn = new QWidget;
    QVBoxLayout *composeStack = ModFeedbackThreadPanels::verticalStack(composeColumn, QString(), layout.standard);
    composeStack->addWidget(m_composeTextArea);
    composeStack->addWidget(metadata);
    composeStack->addWidget(new QZActionFooterView({m_submitButton}));
    auto *composePanel = new QZContentPanelView({composeColumn}, QZContentPanelStyle::elevated);
    composePanel->setObjectName(QStringLiteral("ModFeedback.ComposePanel"));
    m_composeSection = new QZFormSectionView(QString(), {composePanel});

    m_loadMoreButton = new QZButton(QString(), std::nullopt, QZButtonRole::tertiary, QZButtonSize::standard);
    m_loadMoreButton->setObjectName(QStringLiteral("ModFeedback.LoadMore"));
    QObject::connect(m_loadMoreButton, &QAbstractButton::clicked, m_loadMoreButton, [model] {
        if (const auto alive = model.lock())
            alive->loadMoreHistory();
    });
    m_loadMoreRow = new QWidget;
    auto *loadMoreLayout = new QHBoxLayout(m_loadMoreRow);
    loadMoreLayout->setContentsMargins(0, 0, 0, 0);
    loadMoreLayout->addStretch();
    loadMoreLayout->addWidget(m_loadMoreButton);

    m_historyThreads = new QWidget;
    m_historyThreadsLayout = ModFeedbackThreadPanels::verticalStack(
        m_historyThreads, QStringLiteral("ModFeedback.HistoryThreads"), layout.compact);
    m_conversationMessages = new QWidget;
    m_conversationMessagesLayout = ModFeedbackThreadPanels::verticalStack(
        m_conversationMessages, QStringLiteral("ModFeedback.ConversationMessages"), 0);

    m_replyButton = new QZButton(QString(), std::nullopt, QZButtonRole::primary, QZButtonSize::standard);
    m_replyButton->setObjectName(QStringLiteral("ModFeedback.Reply"));
    QObject::connect(m_replyButton, &QAbstractButton::clicked, m_replyButton, [model] {
        if (const auto alive = model.lock())
            alive->reply();
    });
    // The reply button is passed to the field, so it sits with the field rather than in a separate
    // row.
    m_replyField = new QZTextInputView(QString(), QString(), std::nullopt, QZTextInputKind::plain, std::nullopt,
                                       QZInputState::normal(), true, QZControlChromeStyle::filled, m_replyButton);
    m_replyField->setObjectName(QStringLiteral("ModFeedback.ReplyField"));
    m_replyField->onChange = [model](const QString &reply) {
        if (const auto alive = model.lock())
            alive->editReply(reply);
    };
    // Pressing Return in the field sends the reply just as the button does.
    m_replyField->onSubmit = [model](const QString &) {
        if (const auto alive = model.lock())
            alive->reply();
    };
    m_replyCharacterLabel = secondaryLabel();
    m_replyCharacterLabel->setObjectName(QStringLiteral("ModFeedback.ReplyCharacterCount"));
    m_replyComposer = new QWidget;
    QVBoxLayout *replyStack = ModFeedbackThreadPanels::verticalStack(m_replyComposer, QString(), layout.compact);
    replyStack->addWidget(m_replyField);
    replyStack->addWidget(m_replyCharacterLabel);
    m_replySeparator = new QZSeparatorView;
    m_conversationProgress = new QZProgressView(QString(), QZProgressView::Indeterminate{}, std::nullopt);
    m_conversationProgress->hide();
    m_expandedConversation = new QWidget;
    QVBoxLayout *conversationStack = ModFeedbackThreadPanels::verticalStack(
        m_expandedConversation, QStringLiteral("ModFeedback.ExpandedConversation"), 0);
    // Apart from the question it answers.
    conversationStack->setContentsMargins(0, int(layout.compact), 0, 0);
    // From top to bottom: the conversation's progress, its messages, a separator and the reply
    // composer.
    for (QWidget *view : {static_cast<QWidget *>(m_conversationProgress), m_conversationMessages,
                          static_cast<QWidget *>(m_replySeparator), m_replyComposer})
        conversationStack->addWidget(view);
    // Hidden until a thread is expanded; detachConversation below also parks it outside the
    // column.
    m_expandedConversation->hide();

    // Placeholder content only; the real texts come from renderAuthentication and renderStatus.
    const QZInlineStatusBannerContent emptyBanner{QZInlineStatusBannerStyle::info, std::nullopt, QString(),
                                                  std::nullopt};
    m_statusBanner = new QZInlineStatusBanner(emptyBanner);
    m_statusBanner->setObjectName(QStringLiteral("ModFeedback.Status"));
    m_statusBanner->setOnAction([model] {
        if (const auto alive = model.lock())
            alive->closeStatus();
    });
    m_statusBanner->hide();
    m_historyAuthenticationBanner = new QZInlineStatusBanner(emptyBanner);
    m_historyAuthenticationBanner->setObjectName(QStringLiteral("ModFeedback.HistoryAuthentication"));
    m_historyAuthenticationBanner->setOnAction([model] {
        if (const auto alive = model.lock())
            alive->signInForHistory();
    });
    m_historyAuthenticationBanner->hide();
    m_historyProgress = new QZProgressView(QString(), QZProgressView::Indeterminate{}, std::nullopt);
    m_historyProgress->setObjectName(QStringLiteral("ModFeedback.HistoryProgress"));
    m_historyProgress->hide();
    m_historyEmptyState = new QZEmptyStateView(std::nullopt, QString(), QString(), std::nullopt, std::nullopt,
                                               QZEmptyStateLayout::compact);
    m_historyEmptyState->setObjectName(QStringLiteral("ModFeedback.HistoryEmpty"));
    // The sign-in banner, progress, empty state, threads and load-more row share this section, and
    // renderHistoryState decides which of them show.
    m_historySection = new QZFormSectionView(QString(), {m_historyAuthenticationBanner, m_historyProgress,
                                                         m_historyEmptyState, m_historyThreads, m_loadMoreRow});

    auto *sections = new QWidget;
    QVBoxLayout *sectionsStack =
        ModFeedbackThreadPanels::verticalStack(sections, QStringLiteral("ModFeedback.Sections"), layout.spacious);
    sectionsStack->addWidget(m_composeSection);
    sectionsStack->addWidget(m_historySection);
    m_contentView = new QWidget;
    QVBoxLayout *rootStack = ModFeedbackThreadPanels::verticalStack(m_contentView, QString(), layout.standard);
    rootStack->addWidget(m_statusBanner);
    rootStack->addWidget(sections);

    // The page: the header over the body in the form's column, which scrolls as the history grows.
    m_pageHeader = new QZFormPageHeaderView(QString(), QString());
    m_pageHeader->setObjectName(QStringLiteral("ModFeedback.Header"));
    m_pageColumn = new QWidget;
    QVBoxLayout *rootContent = ModFeedbackThreadPanels::verticalStack(
        m_pageColumn, QStringLiteral("ModFeedback.RootContent"), layout.standard);
    rootContent->addWidget(m_pageHeader);
    rootContent->addWidget(m_contentView);
    // Default metrics give the page a view before makeRootPage knows the window's metrics, so that
    // detachConversation has a parent to use.
    layOutPage(QZFormPageMetrics());
    detachConversation();

    // Created without a parent and shown over m_contentView only while a blocking operation runs.
    m_progressOverlay = new QZBlockingProgressOverlay(QZBlockingProgressOverlay::Content{});
}

// The previous page view, if any, is destroyed when this function returns, together with every
// child still under it.
void ModFeedbackSurfaceController::layOutPage(const QZFormPageMetrics &metrics)
{
    std::unique_ptr<QZSecondaryPageView> previous = std::move(m_ownedPageView);
    m_ownedPageView =
        std::make_unique<QZSecondaryPageView>(nullptr, std::vector<QWidget *>{m_pageColumn}, nullptr, metrics);
    m_pageView = m_ownedPageView.get();
    // A collapsed conversation waits in the page view, outside the column, and moves with it.
    if (previous && m_expandedConversation->parentWidget() == previous.get())
        m_expandedConversation->setParent(m_pageView);
}

// The page stack is remembered on every call, but the page is built only once; later calls return
// the same page and ignore their metrics.
std::shared_ptr<QZPage> ModFeedbackSurfaceController::makeRootPage(const QZFormPageMetrics &metrics,
                                                                   QZPageStackWindowController *pageStack)
{
    if (pageStack)
        m_pageStack = pageStack;
    if (m_rootPage)
        return m_rootPage;
    // Until now the page view had the kit's default metrics; the window that shows the page decides.
    layOutPage(metrics);
    // Toasts belong to the page view, so showToast does nothing before this point.
    m_toastPresenter = std::make_unique<QZToastPresenter>(m_pageView);
    std::weak_ptr<ModFeedbackSurfaceModel> model = m_model;
    QZSecondaryPageOptions options;
    options.preferredFirstResponder = m_composeTextArea->preferredFirstResponder();
    options.onAppear = [model] {
        if (const auto alive = model.lock())
            alive->appear();
    };
    // The controller lives exactly as long as its model; once both are gone the page may always leave.
    options.requestLeave = [model, this](QZPageLeaveReason) -> QCoro::Task<bool> {
        if (model.expired())
            return answered(true);
        return confirmDiscardIfNeeded();
    };
    // The title and introduction closures read m_configuration each time they run, and yield
    // nothing once the model is gone. The page takes ownership of the page view, while m_pageView
    // keeps pointing at it.
    m_rootPage = QZSecondaryPage::make(
        QStringLiteral("feedback.root"),
        [model, this] { return model.expired() ? QString() : m_configuration.windowTitle; },
        [model, this]() -> std::optional<QString> {
            return model.expired() ? std::nullopt : std::optional<QString>(m_configuration.introduction);
        },
        m_ownedPageView.release(), std::move(options));
    return m_rootPage;
}

QZPageSurfaceView *ModFeedbackSurfaceController::pageView() const
{
    return m_pageView;
}

// The new configuration is stored before the page's closures are replaced, so both the header and
// the page read the new title and introduction.
void ModFeedbackSurfaceController::update(const ModFeedbackWindowConfiguration &configuration)
{
    m_configuration = configuration;
    refreshLocalization();
    if (m_rootPage) {
        std::weak_ptr<ModFeedbackSurfaceModel> model = m_model;
        m_rootPage->update([model, this] { return model.expired() ? QString() : m_configuration.windowTitle; },
                           [model, this]() -> std::optional<QString> {
                               return model.expired() ? std::nullopt
                                                      : std::optional<QString>(m_configuration.introduction);
                           });
    }
}

// Texts are looked up when they are rendered, so every part is rendered again. A blocking overlay
// already up is updated in place; inline progress is put up again with its new text.
void ModFeedbackSurfaceController::refreshLocalization()
{
    m_pageHeader->update(m_configuration.windowTitle, m_configuration.introduction);
    m_submitButton->update(text(Key::submit));
    m_loadMoreButton->update(text(Key::loadMore));
    m_replyButton->update(text(Key::reply));
    m_composeSection->updateTitle(text(Key::sectionNew));
    m_historySection->updateTitle(text(Key::sectionHistory));
    m_diagnosticsLabel->setText(text(Key::diagnosticsIncluded));
    m_diagnosticsLabel->setVisible(m_configuration.includesDiagnostics);
    m_composeTextArea->update(QString(), text(Key::detailsPlaceholder), std::nullopt);
    m_historyEmptyState->update(std::nullopt, QString(), text(Key::historyEmpty), std::nullopt, std::nullopt);
    renderAuthentication();
    renderHistoryThreads();
    renderHistoryState();
    renderDetail();
    updateCharacterCount();
    const ModFeedbackOperationRunner &runner = m_model->runner();
    const std::optional<Key> key = runner.activeProgressKey();
    const std::optional<Presentation> presentation = runner.activePresentation();
    // While the progress is suspended, activePresentation is empty, so nothing is put up again
    // here.
    if (key && presentation) {
        if (*presentation == Presentation::blockingMutation)
            m_progressOverlay->update(
                {text(*key), std::nullopt, QZBlockingProgressOverlay::Progress::indeterminate(), std::nullopt, true});
        else
            presentProgress(*key, *presentation);
    }
    // The status banner is rebuilt only if it is showing, so a closed status stays closed.
    if (!m_statusBanner->isHidden())
        renderStatus();
}

bool ModFeedbackSurfaceController::holdsUnsentText() const
{
    return m_model->holdsUnsentText(m_composeTextArea->stringValue());
}

// Without unsent text the page may leave without asking. With text but no window to ask in, the
// answer is to stay.
QCoro::Task<bool> ModFeedbackSurfaceController::confirmDiscardIfNeeded()
{
    if (!holdsUnsentText())
        return answered(true);
    QWidget *window = questionWindow();
    if (!window)
        return answered(false);
    return confirmingDiscard(m_model, m_confirmDiscard(window));
}

// The window is chosen in order: the compose area's own window if visible, then the page stack's
// window if it has a native window, and finally the compose window if it has one.
QWidget *ModFeedbackSurfaceController::questionWindow() const
{
    QWidget *composeWindow = m_composeTextArea->window();
    if (composeWindow->isVisible())
        return composeWindow;
    // A page covered by another of its window's pages is out of every window, yet its text is still there to lose.
    if (QWidget *stackWindow = m_pageStack ? m_pageStack->window() : nullptr;
        stackWindow && stackWindow->windowHandle())
        return stackWindow;
    // A window without a native handle cannot host the question, so null is returned and
    // confirmDiscardIfNeeded keeps the page.
    return composeWindow->windowHandle() ? composeWindow : nullptr;
}

QCoro::Task<bool> ModFeedbackSurfaceController::confirmingDiscard(std::weak_ptr<ModFeedbackSurfaceModel> model,
                                                                  QCoro::Task<bool> asking)
{
    // The model is held only weakly across the question, so the page may be torn down while the
    // question is open.
    const bool discard = co_await std::move(asking);
    // The unsent text is dropped only when the user chose to discard and the model still exists;
    // the answer is returned either way.
    if (const std::shared_ptr<ModFeedbackSurfaceModel> alive = model.lock(); alive && discard)
        alive->discardUnsentText();
    co_return discard;
}

QCoro::Task<bool> ModFeedbackSurfaceController::standardConfirmDiscard(QWidget *window)
{
    // The question is shown in the warning style, offering to discard or to keep editing.
    return QZAsyncDialog::confirm(text(Key::discardTitle), text(Key::discardMessage), text(Key::discard),
                                  text(Key::keepEditing), window, QZAsyncDialogStyle::warning, false);
}

void ModFeedbackSurfaceController::updateCharacterCount()
{
    const QString compose = m_composeTextArea->stringValue();
    showCounter(m_composeCharacterLabel, ModFeedbackComposer::counter(compose, ModFeedbackValidation::createLimit));
    // The submit button follows ModFeedbackComposer::canSend for the same text and limit that the
    // counter uses.
    m_submitButton->setEnabled(ModFeedbackComposer::canSend(compose, ModFeedbackValidation::createLimit));
}

void ModFeedbackSurfaceController::updateReplyState()
{
    // Everything about the reply row comes from the model: the counter, the placeholder, and
    // whether the field and the button are enabled.
    const ModFeedbackComposer::ReplyState state = m_model->replyState();
    showCounter(m_replyCharacterLabel, state.counter);
    m_replyField->update(QString(), state.placeholder, std::nullopt, QZInputState::normal(), state.isFieldEnabled);
    m_replyButton->setEnabled(state.isButtonEnabled);
}

void ModFeedbackSurfaceController::renderHistoryState()
{
    renderAuthentication();
    const ModFeedbackAuthentication &authentication = m_model->authentication();
    // Once it is known that the user is signed out, the history shows the sign-in banner alone.
    if (authentication.isResolved() && !authentication.isSignedIn()) {
        for (QWidget *view : {static_cast<QWidget *>(m_historyProgress), static_cast<QWidget *>(m_historyEmptyState),
                              m_historyThreads, m_loadMoreRow})
            view->hide();
        return;
    }
    const ModFeedbackHistory &history = m_model->history();
    const bool isEmpty = history.items().isEmpty();
    // While history progress is up, "no history" is not shown.
    m_historyEmptyState->setVisible(isEmpty && m_historyProgress->isHidden());
    m_historyThreads->setVisible(!isEmpty);
    m_loadMoreButton->setEnabled(history.hasMore());
    // The load-more row shows only when there are threads and more pages to fetch.
    m_loadMoreRow->setVisible(!isEmpty && history.hasMore());
}

void ModFeedbackSurfaceController::detachConversation()
{
    m_expandedConversation->hide();
    // Parked hidden in the page view, outside the column, so that no panel's layout holds it.
    m_expandedConversation->setParent(m_pageView);
}

// Matches the thread panels to the history items by id, reusing existing panels and creating only
// new ones. A duplicate id is skipped after its first occurrence. position counts the panels
// placed so far. For example, with the layout holding [3, 5] and the items [5, 3], panel 5 sits at
// index 1, so it moves to 0; panel 3 is then already at 1 and stays.
void ModFeedbackSurfaceController::renderHistoryThreads()
{
    const std::optional<std::int64_t> selected = m_model->selectedID();
    std::weak_ptr<ModFeedbackSurfaceModel> model = m_model;
    QHash<std::int64_t, ModFeedbackThreadPanel *> gone = std::exchange(m_threadPanels, {});
    int position = 0;
    for (const ModFeedbackDetail &thread : m_model->history().items()) {
        const std::int64_t id = thread.id;
        if (m_threadPanels.contains(id))
            continue;
        // A panel left in gone at the end of the loop belongs to a thread that is no longer
        // listed.
        ModFeedbackThreadPanel *panel = gone.take(id);
        if (!panel)
            panel = new ModFeedbackThreadPanel([model, id](bool expanded) {
                if (const auto alive = model.lock())
                    alive->setFeedback(id, expanded);
            });
        m_threadPanels.insert(id, panel);
        // A panel that declines its thread goes back into gone and is deleted with the others
        // below, so it takes no place in the order.
        if (!panel->showThread(thread, selected == id)) {
            gone.insert(id, m_threadPanels.take(id));
            continue;
        }
        // A panel moves only when the threads before it changed; it is never taken down, nor the focus with it.
        if (m_historyThreadsLayout->indexOf(panel) != position) {
            m_historyThreadsLayout->removeWidget(panel);
            m_historyThreadsLayout->insertWidget(position, panel);
        }
        ++position;
    }
    // The conversation is detached unless the selected panel already holds it, then given to the
    // selected panel, if there is one.
    ModFeedbackThreadPanel *expanded = selected ? m_threadPanels.value(*selected) : nullptr;
    if (!expanded || !expanded->holdsConversation(m_expandedConversation))
        detachConversation();
    if (expanded)
        expanded->holdConversation(m_expandedConversation);
    // The panel being clicked may be among them, so they go on a later turn.
    for (ModFeedbackThreadPanel *panel : std::as_const(gone)) {
        m_historyThreadsLayout->removeWidget(panel);
        panel->hide();
        panel->deleteLater();
    }
    followThreadOrder();
}

// A panel made or moved after the page was built, and the conversation moved under its thread, join the end of the
// window's focus chain and of their parent's children; the keys and assistive tools follow the threads as they stand.
void ModFeedbackSurfaceController::followThreadOrder()
{
    // The tab order starts after the sign-in banner's action, runs through each panel's
    // disclosure, and passes through the reply field and button under the expanded thread, ending
    // on load more.
    QWidget *previousStop = m_historyAuthenticationBanner->actionButton();
    const auto follow = [&previousStop](QWidget *stop) {
        QWidget::setTabOrder(previousStop, stop);
        previousStop = stop;
    };
    const QObjectList listedBefore = m_historyThreads->children();
    for (int index = 0; index < m_historyThreadsLayout->count(); ++index) {
        auto *panel = static_cast<ModFeedbackThreadPanel *>(m_historyThreadsLayout->itemAt(index)->widget());
        // Raising moves a panel to the end of its parent's children, so after the loop the
        // children follow the layout order. Comparing against listedBefore tells whether assistive
        // tools need a reorder event.
        panel->raise();
        follow(panel->disclosure()->disclosure());
        if (panel->holdsConversation(m_expandedConversation)) {
            follow(m_replyField->textField());
            follow(m_replyButton);
        }
    }
    follow(m_loadMoreButton);
    if (m_historyThreads->children() != listedBefore) {
        QAccessibleEvent reordered(m_historyThreads, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
}

void ModFeedbackSurfaceController::presentProgress(Key key, Presentation presentation)
{
    const QString title = text(key);
    // History progress hides the empty state and disables load more. Conversation progress hides
    // the reply row. A blocking mutation covers the whole content view.
    switch (presentation) {
    case Presentation::inlineHistory:
        m_historyProgress->update(title, QZProgressView::Indeterminate{}, std::nullopt);
        m_historyProgress->show();
        m_historyEmptyState->hide();
        m_loadMoreButton->setEnabled(false);
        break;
    case Presentation::inlineConversation:
        m_conversationProgress->update(title, QZProgressView::Indeterminate{}, std::nullopt);
        m_conversationProgress->show();
        m_replySeparator->hide();
        m_replyComposer->hide();
        break;
    case Presentation::blockingMutation:
        m_progressOverlay->show(
            m_contentView,
            {title, std::nullopt, QZBlockingProgressOverlay::Progress::indeterminate(), std::nullopt, true}, nullptr);
        break;
    }
}

// Rendering again after the inline progress comes down restores what it hid: the empty state, the
// load-more row or the reply composer.
void ModFeedbackSurfaceController::hideProgress(Presentation presentation)
{
    switch (presentation) {
    case Presentation::inlineHistory:
        m_historyProgress->hide();
        renderHistoryState();
        break;
    case Presentation::inlineConversation:
        m_conversationProgress->hide();
        renderDetail();
        break;
    case Presentation::blockingMutation:
        m_progressOverlay->dismiss();
        break;
    }
}

void ModFeedbackSurfaceController::renderAuthentication()
{
    const ModFeedbackAuthentication::Banner banner = m_model->authentication().banner();
    m_historyAuthenticationBanner->setVisible(banner != ModFeedbackAuthentication::Banner::hidden);
    // A hidden banner keeps its old content; only the two visible kinds are filled in.
    if (banner == ModFeedbackAuthentication::Banner::signInOffered)
        m_historyAuthenticationBanner->update(
            {QZInlineStatusBannerStyle::info, std::nullopt, text(Key::historySignInRequired), text(Key::signIn)});
    else if (banner == ModFeedbackAuthentication::Banner::signInImpossible)
        m_historyAuthenticationBanner->update(
            {QZInlineStatusBannerStyle::info, std::nullopt, text(Key::errorLoginUnavailable), std::nullopt});
}

void ModFeedbackSurfaceController::renderHistory()
{
    renderHistoryThreads();
    renderHistoryState();
}

// The conversation is rebuilt from scratch on each call. It shows only when the selected detail is
// the selected thread, so a detail still loaded for an earlier thread is not shown.
void ModFeedbackSurfaceController::renderDetail()
{
    clear(m_conversationMessagesLayout);
    m_conversationMessages->hide();
    m_replySeparator->hide();
    m_replyComposer->hide();
    const std::optional<std::int64_t> selected = m_model->selectedID();
    const std::optional<ModFeedbackDetail> &detail = m_model->selectedDetail();
    if (selected && detail && detail->id == *selected) {
        const QList<ModFeedbackConversationItem> items = ModFeedbackConversation::items(*detail);
        // Item 0 is left out here and each later item gets a separator above it; for example,
        // three items give two separators and two rows.
        for (qsizetype index = 1; index < items.size(); ++index) {
            m_conversationMessagesLayout->addWidget(new QZSeparatorView);
            m_conversationMessagesLayout->addWidget(ModFeedbackThreadPanels::conversationRow(items.at(index)));
        }
        // With fewer than two items there is nothing beyond item 0, so the messages view stays
        // hidden.
        m_conversationMessages->setVisible(items.size() >= 2);
        m_replySeparator->show();
        m_replyComposer->show();
    }
    // Runs even when no thread is shown, so the reply state never lags behind the model.
    updateReplyState();
}

void ModFeedbackSurfaceController::renderStatus()
{
    const std::optional<ModFeedbackStatusMessage> &message = m_model->statusMessage();
    if (!message) {
        m_statusBanner->hide();
        return;
    }
    // The model's status always appears as an error, with a close action that calls back into the
    // model.
    m_statusBanner->update({QZInlineStatusBannerStyle::error, std::nullopt, message->text(), text(Key::close)});
    m_statusBanner->show();
}

void ModFeedbackSurfaceController::showToast(const QString &message)
{
    // Before makeRootPage there is no presenter, and the toast is dropped.
    if (m_toastPresenter)
        m_toastPresenter->show({message});
}

void ModFeedbackSurfaceController::clearComposeText()
{
    m_composeTextArea->setStringValue(QString());
    // The counter and the submit button are brought up to date directly after the text is emptied.
    updateCharacterCount();
}

void ModFeedbackSurfaceController::setReplyFieldText(const QString &reply)
{
    m_replyField->setStringValue(reply);
}
