/*
 * Runs the icon settings page: it builds the top controls, the two mode workspaces and the footer,
 * and turns every button or selector change into an intent passed out through onIntent. State
 * comes back in through update, which compares it with the state drawn last and refreshes only the
 * sections whose fields changed; the first call draws them all. makeRootPage hands the page body
 * to a page whose leave request asks for confirmation while a batch runs. refreshLocalization
 * redraws every section, since texts can change while the state stays the same.
 */
#include "IconSettingsSurfaceController.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/SearchInputView.h>
#include <CoreUI/Components/SegmentedControl.h>
#include <CoreUI/Components/SegmentedSelector.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/Pages/WorkspacePageView.h>
#include <CoreUI/Presentation/AsyncDialog.h>
#include <CoreUI/Presentation/BlockingProgressOverlay.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include <BerthixUI/Localization/BerthixL10n.h>

#include "IconStyleChoiceView.h"

using Key = BerthixL10n::Key;

namespace {

QList<QZSelectionOption> modeOptions()
{
    // Option IDs are the modes' raw values; the selector's change handler maps them back.
    return {{toRaw(BerthixIconSettingsMode::globalStyle), BerthixL10n::text(Key::iconSettingsModeGlobal)},
            {toRaw(BerthixIconSettingsMode::individual), BerthixL10n::text(Key::iconSettingsModeIndividual)}};
}

// Passed to the page as a function pointer, so the page can ask again for the title in the current
// language.
QString pageTitle()
{
    return BerthixL10n::text(Key::iconSettingsTitle);
}

std::optional<QString> pageSubtitle()
{
    // Always has a value; the page is never left without its introduction.
    return BerthixL10n::text(Key::iconSettingsIntroduction);
}

} // namespace

BerthixIconSettingsSurfaceController::BerthixIconSettingsSurfaceController(BerthixIconSettingsState initialState,
                                                                           ImageProvider imageProvider,
                                                                           BerthixStylePreviewRenderer previewRenderer,
                                                                           QObject *parent)
    : QObject(parent)
    , m_imageProvider(std::move(imageProvider))
    , m_previewRenderer(std::move(previewRenderer))
    , m_topControls(new QWidget)
    , m_contentView(new QWidget)
    , m_footerHost(new QWidget)
    , m_state(std::move(initialState))
    , m_modeSelector(new QZSegmentedSelector(QString(), {}, std::nullopt, std::nullopt))
    , m_banner(new QZInlineStatusBanner({}, nullptr, true))
    , m_bannerUndoButton(new QZButton(BerthixL10n::text(Key::iconSettingsUndo), QZSymbolName(u"arrow.uturn.backward"),
                                      QZButtonRole::tertiary))
    , m_globalWorkspace(new QWidget)
    , m_individualWorkspace(new QWidget)
    , m_previewSelector(new QZSegmentedSelector(QString(), {}, std::nullopt, std::nullopt))
    , m_previewStrip(nullptr)
    , m_previewStatus(nullptr)
    , m_appliedStateLine(nullptr)
    , m_scopeLabel(nullptr)
    , m_searchInput(nullptr)
    , m_filterSelector(new QZSegmentedSelector(QString(), {}, std::nullopt, std::nullopt))
    , m_appList(nullptr)
    , m_emptyState(nullptr)
    , m_primaryButton(
          new QZButton(QString(), QZSymbolName(u"paintpalette"), QZButtonRole::primary, QZButtonSize::prominent))
    , m_restoreAllButton(new QZButton(BerthixL10n::text(Key::iconSettingsRestoreAll),
                                      QZSymbolName(u"arrow.counterclockwise"), QZButtonRole::tertiary))
    , m_closeButton(new QZButton(BerthixL10n::text(Key::commonClose), std::nullopt, QZButtonRole::secondary))
    , m_processingOverlay(new QZBlockingProgressOverlay)
{
    // The three containers are filled first, then handed to the page body, which the controller
    // owns until makeRootPage.
    buildUI();
    m_ownedPageBody = std::make_unique<QZWorkspacePageView>(m_topControls, m_contentView, m_footerHost);
    m_pageBody = m_ownedPageBody.get();
    m_pageBody->setObjectName(QStringLiteral("Berthix.IconSettings.Page"));
    // A copy, so update's argument does not alias m_state while update overwrites it; nothing is
    // drawn yet, so every section is drawn.
    const BerthixIconSettingsState initial = m_state;
    update(initial);
}

BerthixIconSettingsSurfaceController::~BerthixIconSettingsSurfaceController()
{
    if (m_previewTask)
        m_previewTask->cancel();
    // A guarded pointer: if the overlay is already destroyed this step is skipped; otherwise it is
    // dismissed before it is deleted.
    if (m_processingOverlay) {
        m_processingOverlay->dismiss();
        delete m_processingOverlay.data();
    }
}

QZBlockingProgressOverlay *BerthixIconSettingsSurfaceController::processingOverlay() const
{
    return m_processingOverlay;
}

void BerthixIconSettingsSurfaceController::send(const BerthixIconSettingsIntent &intent)
{
    // With no handler set, intents are dropped.
    if (onIntent)
        onIntent(intent);
}

void BerthixIconSettingsSurfaceController::buildUI()
{
    const QZUIDesignTokens design = QZUIDesign::current();
    const int standard = qRound(design.atom().layout.standard);
    const int compact = qRound(design.atom().layout.compact);

    m_topControls->setObjectName(QStringLiteral("Berthix.IconSettings.TopControls"));
    m_contentView->setObjectName(QStringLiteral("Berthix.IconSettings.Workspace"));
    m_globalWorkspace->setObjectName(QStringLiteral("Berthix.IconSettings.GlobalWorkspace"));
    m_individualWorkspace->setObjectName(QStringLiteral("Berthix.IconSettings.IndividualWorkspace"));
    m_footerHost->setObjectName(QStringLiteral("Berthix.IconSettings.Footer"));
    m_modeSelector->setObjectName(QStringLiteral("Berthix.IconSettings.Mode"));
    m_banner->setObjectName(QStringLiteral("Berthix.IconSettings.Banner"));
    m_bannerUndoButton->setObjectName(QStringLiteral("Berthix.IconSettings.Undo"));
    m_primaryButton->setObjectName(QStringLiteral("Berthix.IconSettings.Apply"));
    m_restoreAllButton->setObjectName(QStringLiteral("Berthix.IconSettings.RestoreAll"));
    m_closeButton->setObjectName(QStringLiteral("Berthix.IconSettings.Close"));

    auto *top = new QVBoxLayout(m_topControls);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(standard);
    // Selected from the current state's mode.
    m_modeSelector->update(QString(), modeOptions(), toRaw(m_state.mode), std::nullopt, QZInputState::normal(), true,
                           BerthixL10n::text(Key::iconSettingsModeAccessibility));
    m_modeSelector->onChange = [this](const QString &id) {
        // Unknown IDs are ignored; a known one only sends an intent, and the mode changes once the
        // new state comes back through update.
        if (const std::optional<BerthixIconSettingsMode> mode = berthixIconSettingsModeFromRaw(id))
            send(BerthixIconSettingsIntent::selectMode(*mode));
    };
    top->addWidget(m_modeSelector, 0, Qt::AlignLeading);

    auto *bannerRow = new QHBoxLayout;
    bannerRow->setSpacing(compact);
    bannerRow->addWidget(m_banner, 1);
    bannerRow->addWidget(m_bannerUndoButton, 0, Qt::AlignVCenter);
    connect(m_bannerUndoButton, &QAbstractButton::clicked, this, &BerthixIconSettingsSurfaceController::undoClicked);
    // Closing the banner is an intent too, so the state decides when it goes.
    m_banner->setOnDismiss([this] { send(BerthixIconSettingsIntent::dismissBanner()); });
    top->addLayout(bannerRow);

    buildGlobalWorkspace();
    buildIndividualWorkspace();
    // The first pass makes the content layout and the second reuses it; the cast holds because
    // that layout was made here.
    for (QWidget *workspace : {m_globalWorkspace, m_individualWorkspace}) {
        workspace->setParent(m_contentView);
        // Stacked on one another and sized with the content, so only the visible one takes part in the layout.
        auto *layout = m_contentView->layout() ? static_cast<QVBoxLayout *>(m_contentView->layout())
                                               : new QVBoxLayout(m_contentView);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(workspace);
    }

    connect(m_primaryButton, &QAbstractButton::clicked, this, &BerthixIconSettingsSurfaceController::primaryClicked);
    connect(m_restoreAllButton, &QAbstractButton::clicked, this,
            &BerthixIconSettingsSurfaceController::restoreAllClicked);
    connect(m_closeButton, &QAbstractButton::clicked, this, &BerthixIconSettingsSurfaceController::closeClicked);
    auto *footerLayout = new QVBoxLayout(m_footerHost);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    // The footer's layout starts empty; rebuildFooter fills it.
    rebuildFooter();
}

std::shared_ptr<QZPage> BerthixIconSettingsSurfaceController::makeRootPage(QZPageStackWindowController *pageStack)
{
    // Kept on every call, so the close button pops from the stack given last.
    m_pageStack = pageStack;
    // A second call returns the same page; the body was already handed over and cannot be given
    // twice.
    if (m_rootPage)
        return m_rootPage;
    QZSecondaryPageOptions options;
    options.preferredFirstResponder = m_modeSelector->preferredFirstResponder();
    // A guarded pointer, so a page that outlives the controller is allowed to leave.
    options.requestLeave = [self = QPointer<BerthixIconSettingsSurfaceController>(this)](QZPageLeaveReason) {
        return requestLeave(self);
    };
    m_rootPage = QZSecondaryPage::make(QStringLiteral("berthix.icon-settings.root"), &pageTitle, &pageSubtitle,
                                       m_ownedPageBody.release(), std::move(options));
    return m_rootPage;
}

void BerthixIconSettingsSurfaceController::update(const BerthixIconSettingsState &state)
{
    const BerthixIconSettingsState old = m_state;
    const bool wasRendered = m_hasRenderedState;
    m_state = state;
    m_hasRenderedState = true;
    // The first call draws even when the state equals the initial one.
    if (wasRendered && old == state)
        return;

    if (!wasRendered || old.mode != state.mode)
        updateMode();
    if (!wasRendered || old.banner != state.banner)
        updateBanner();

    const bool modeChanged = !wasRendered || old.mode != state.mode;
    if (state.mode == BerthixIconSettingsMode::globalStyle) {
        // For example, in global mode a change of the filter alone leaves this true and nothing is
        // redrawn, since the filter only matters to the individual list.
        const bool unchanged = !modeChanged && old.selectedStyle == state.selectedStyle
                               && old.appliedStyle == state.appliedStyle && old.scope == state.scope
                               && old.items == state.items && old.dockPreview == state.dockPreview
                               && old.previewMode == state.previewMode;
        if (!unchanged)
            updateGlobalWorkspace();
    } else if (modeChanged || old.items != state.items || old.filter != state.filter
               || !BerthixDomain::textEquals(old.searchQuery, state.searchQuery)
               || old.appliedStyle != state.appliedStyle) {
        // The list itself compares the visible items with those it shows and touches only the rows that changed.
        updateIndividualWorkspace();
    }

    // The first call draws the footer and overlay in any case, then stops before the change checks
    // that follow.
    if (!wasRendered) {
        updateFooter();
        updateProgressOverlay();
        return;
    }
    // These are the fields the footer depends on; other changes leave it as it is.
    if (old.mode != state.mode || old.selectedStyle != state.selectedStyle || old.appliedStyle != state.appliedStyle
        || old.scope != state.scope)
        updateFooter();
    if (old.isLoading != state.isLoading || old.batchState != state.batchState)
        updateProgressOverlay();
}

void BerthixIconSettingsSurfaceController::updateMode()
{
    m_modeSelector->setSelectedID(toRaw(m_state.mode));
    m_globalWorkspace->setVisible(m_state.mode == BerthixIconSettingsMode::globalStyle);
    m_individualWorkspace->setVisible(m_state.mode == BerthixIconSettingsMode::individual);
}

QWidget *BerthixIconSettingsSurfaceController::presentingWindow() const
{
    QWidget *window = m_contentView->window();
    // A hidden window counts as none, which makes requestLeave keep the page rather than ask.
    return window && window->isVisible() ? window : nullptr;
}

QCoro::Task<bool> BerthixIconSettingsSurfaceController::requestLeave(
    QPointer<BerthixIconSettingsSurfaceController> self)
{
    // The controller is gone, so nothing holds the page.
    if (!self)
        co_return true;
    // Nothing is being processed: stop the preview work and allow leaving.
    if (!self->m_state.isProcessing()) {
        if (self->m_previewTask)
            self->m_previewTask->cancel();
        co_return true;
    }
    QWidget *window = self->presentingWindow();
    // Without a visible window to ask in, the page stays.
    if (!window)
        co_return false;
    QCoro::Task<bool> asking = QZAsyncDialog::confirm(
        BerthixL10n::text(Key::iconSettingsCancelConfirmationTitle),
        BerthixL10n::text(Key::iconSettingsCancellingDetail), BerthixL10n::text(Key::commonCancel),
        BerthixL10n::text(Key::commonContinue), window, QZAsyncDialogStyle::warning, true);
    const bool cancels = co_await std::move(asking);
    // Checked again after the dialog, since the controller may have been destroyed while it was
    // open.
    if (self && cancels)
        self->send(BerthixIconSettingsIntent::cancelBatch());
    // The page stays while the batch winds down; its overlay shows the cancelling.
    co_return false;
}

void BerthixIconSettingsSurfaceController::closeClicked()
{
    if (m_pageStack)
        m_pageStack->pop(QZPageLeaveReason::programmatic);
}

void BerthixIconSettingsSurfaceController::refreshLocalization()
{
    // The page exists only after makeRootPage.
    if (m_rootPage)
        m_rootPage->update(&pageTitle, &pageSubtitle);
    // The same call as in buildUI, with the current mode selected.
    m_modeSelector->update(QString(), modeOptions(), toRaw(m_state.mode), std::nullopt, QZInputState::normal(), true,
                           BerthixL10n::text(Key::iconSettingsModeAccessibility));
    m_restoreAllButton->update(BerthixL10n::text(Key::iconSettingsRestoreAll));
    m_closeButton->update(BerthixL10n::text(Key::commonClose));
    m_bannerUndoButton->update(BerthixL10n::text(Key::iconSettingsUndo));
    localizeGlobalWorkspace();
    localizeIndividualWorkspace();

    // Every section is redrawn regardless of the state comparison, because their texts changed
    // even though the state did not.
    updateMode();
    updateBanner();
    if (m_state.mode == BerthixIconSettingsMode::globalStyle)
        updateGlobalWorkspace();
    else
        updateIndividualWorkspace();
    updateFooter();
    updateProgressOverlay();
}
