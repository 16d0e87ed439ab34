// The global style workspace of the icon settings page: the preview selector, the Dock picture in the chosen style,
// the style's description, the applied style, the scope summary and the gallery of style cards.

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <CoreUI/Components/ClearScrollArea.h>
#include <CoreUI/Components/SegmentedSelector.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/StatusLineView.h>
#include <CoreUI/Design/LiveDesign.h>

#include <BerthixUI/Localization/BerthixL10n.h>
#include <BerthixUI/Localization/StylePresentation.h>

#include "../DockStrip/DockPreviewItemComposer.h"
#include "../DockStrip/DockStripConfiguration.h"
#include "../DockStrip/DockStripView.h"
#include "IconSettingsPreviewImageStore.h"
#include "IconSettingsPreviewPlan.h"
#include "IconSettingsPreviewStripView.h"
#include "IconSettingsSurfaceController.h"
#include "IconStyleChoiceView.h"

using Key = BerthixL10n::Key;
namespace Plan = BerthixIconSettingsPreviewPlan;

namespace {

// Cards per gallery row; buildStyleCards cuts the style list into rows of this many and pads the
// last row with empty widgets up to it.
constexpr qsizetype cardsPerRow = 5;

// The option ids are the preview modes' raw values, which the selector's onChange turns back into
// modes; the titles are read at call time, so localizeGlobalWorkspace builds the list again.
QList<QZSelectionOption> previewOptions()
{
    return {
        {toRaw(BerthixIconSettingsPreviewMode::system), BerthixL10n::text(Key::iconSettingsPreviewSystem)},
        {toRaw(BerthixIconSettingsPreviewMode::selectedStyle), BerthixL10n::text(Key::iconSettingsPreviewSelected)}};
}

} // namespace

// Everything a background render needs, copied out of the page when the job starts so the task
// never reads m_state; page is a QPointer and becomes null once the controller is gone, and
// generation is compared with m_previewGeneration to tell whether the job is still the latest.
struct BerthixIconSettingsSurfaceController::PreviewJob
{
    QPointer<BerthixIconSettingsSurfaceController> page;
    qint64 generation;
    BerthixIconStyleID style;
    QList<BerthixDockPreviewItemSnapshot> tiles;
    QList<Plan::PendingRender> pending;
    BerthixIconSettingsDockPreview preview;
    BerthixStylePreviewRenderer previewRenderer;
};

// Builds the workspace's widget tree inside m_globalWorkspace: a vertical-only scroll area holding
// the preview selector, the Dock strip, the description line, the applied-style line, the scope
// summary and the gallery; the texts stay empty until updateGlobalWorkspace fills them from the
// state.
void BerthixIconSettingsSurfaceController::buildGlobalWorkspace()
{
    const QZUIDesignTokens design = QZUIDesign::current();
    const int compact = qRound(design.atom().layout.compact);

    // The gallery is taller than small windows: the workspace scrolls as a whole.
    auto *scrollArea = new QScrollArea;
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    auto *column = new QWidget;
    CorvaneCoreUI::setClearScrollDocument(scrollArea, column);
    auto *outer = new QVBoxLayout(m_globalWorkspace);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scrollArea);

    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(compact);

    m_previewSelector->setObjectName(QStringLiteral("Berthix.IconSettings.PreviewMode"));
    m_previewSelector->update(BerthixL10n::text(Key::iconSettingsPreviewTitle), previewOptions(),
                              toRaw(m_state.previewMode), std::nullopt);
    // An id that is no preview mode maps to nullopt and sends nothing.
    m_previewSelector->onChange = [this](const QString &id) {
        if (const std::optional<BerthixIconSettingsPreviewMode> mode = berthixIconSettingsPreviewModeFromRaw(id))
            send(BerthixIconSettingsIntent::selectPreviewMode(*mode));
    };
    stack->addWidget(m_previewSelector, 0, Qt::AlignLeading);

    m_previewStrip = new BerthixIconSettingsPreviewStripView(m_imageProvider);
    m_previewStrip->setObjectName(QStringLiteral("Berthix.IconSettings.PreviewCanvas"));
    // Tall enough for one hero-sized icon plus spacious padding; the height stays fixed whatever
    // the strip shows.
    m_previewStrip->setFixedHeight(qRound(design.atom().layout.spacious + design.atom().symbol.hero));
    stack->addWidget(m_previewStrip);

    m_previewStatus = new QZTextLabel(QString(), design.atom().text.style(QZTextRole::caption, QZTextTone::secondary),
                                      Qt::AlignLeading, 1);
    m_previewStatus->setObjectName(QStringLiteral("Berthix.IconSettings.PreviewStatus"));
    stack->addWidget(m_previewStatus);
    m_appliedStateLine = new QZStatusLineView(QString());
    m_appliedStateLine->setObjectName(QStringLiteral("Berthix.IconSettings.AppliedStyle"));
    stack->addWidget(m_appliedStateLine);
    m_scopeLabel = new QZTextLabel(QString(), design.atom().text.style(QZTextRole::body, QZTextTone::secondary),
                                   Qt::AlignLeading, 0);
    m_scopeLabel->setObjectName(QStringLiteral("Berthix.IconSettings.Scope"));
    stack->addWidget(m_scopeLabel);

    auto *gallery = new QWidget;
    gallery->setObjectName(QStringLiteral("Berthix.IconSettings.StyleGallery"));
    auto *galleryLayout = new QVBoxLayout(gallery);
    galleryLayout->setContentsMargins(0, 0, 0, 0);
    galleryLayout->setSpacing(compact);
    stack->addWidget(gallery);
    // The stretch takes any extra height so the content stays at the top of a tall window.
    stack->addStretch(1);
    // The cards are built before the minimum width is read below, because that width comes from
    // the rows of cards.
    buildStyleCards(galleryLayout);
    // It scrolls up and down only: the page is never narrower than a row of cards.
    scrollArea->setMinimumWidth(column->minimumSizeHint().width()
                                + scrollArea->verticalScrollBar()->sizeHint().width());
}

// Creates one card per available style, in the order availableIconStyles gives, and records each
// both by style in m_styleCards and in display order in m_styleCardOrder, which the localize and
// update passes walk.
void BerthixIconSettingsSurfaceController::buildStyleCards(QVBoxLayout *gallery)
{
    const int compact = qRound(QZUIDesign::current().atom().layout.compact);
    const QList<BerthixIconStyleID> &styles = availableIconStyles();
    // With seven styles the first pass takes styles 0 to 4 and the second takes the remaining two,
    // since mid stops at the end of the list; that row then gets three empty fillers.
    for (qsizetype start = 0; start < styles.size(); start += cardsPerRow) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("Berthix.IconSettings.StyleRow"));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(compact);
        for (const BerthixIconStyleID style : styles.mid(start, cardsPerRow)) {
            auto *card = new BerthixIconStyleChoiceView(style);
            // A click only sends an intent; the card shows itself selected once the resulting
            // state comes back through updateGlobalWorkspace.
            card->onSelectStyle = [this](BerthixIconStyleID chosen) {
                send(BerthixIconSettingsIntent::selectStyle(chosen));
            };
            m_styleCards.insert(style, card);
            m_styleCardOrder.append(card);
            rowLayout->addWidget(card, 1, Qt::AlignTop);
        }
        // A short last row keeps its cards a fifth of the row wide.
        for (qsizetype filler = rowLayout->count(); filler < cardsPerRow; ++filler)
            rowLayout->addWidget(new QWidget, 1);
        gallery->addWidget(row);
    }
}

// Rebuilds the selector's options with the current language's titles while keeping the current
// mode selected, then lets each card redo its own texts.
void BerthixIconSettingsSurfaceController::localizeGlobalWorkspace()
{
    m_previewSelector->update(BerthixL10n::text(Key::iconSettingsPreviewTitle), previewOptions(),
                              toRaw(m_state.previewMode), std::nullopt);
    for (BerthixIconStyleChoiceView *card : std::as_const(m_styleCardOrder))
        card->refreshLocalization();
}

// Brings the workspace in line with m_state: the sample applications, each card's selected and
// applied flags, the selector, the texts, and last the Dock picture, which generateDockPreview
// skips when its input has not changed.
void BerthixIconSettingsSurfaceController::updateGlobalWorkspace()
{
    // Passing the previous samples keeps the cards' applications in place across updates instead
    // of reordering them whenever the list changes.
    m_styleSampleApps = Plan::sampleApps(m_styleSampleApps, m_state);
    for (BerthixIconStyleChoiceView *card : std::as_const(m_styleCardOrder))
        card->update(card->style() == m_state.selectedStyle, card->style() == m_state.appliedStyle, m_styleSampleApps,
                     m_imageProvider, m_previewRenderer);
    m_previewSelector->setSelectedID(toRaw(m_state.previewMode));
    // No selected style leaves the description line empty.
    m_previewStatus->setText(m_state.selectedStyle ? BerthixUI::description(*m_state.selectedStyle) : QString());
    if (m_state.appliedStyle)
        m_appliedStateLine->update(
            BerthixL10n::format(Key::iconSettingsAppliedStyle, {BerthixUI::displayTitle(*m_state.appliedStyle)}),
            QZStatusTone::success);
    else
        m_appliedStateLine->update(BerthixL10n::text(Key::iconSettingsNoAppliedStyle), QZStatusTone::neutral);
    const BerthixIconSettingsScope &scope = m_state.scope;
    // The four counts go into the summary in the order eligible, manual, excluded, unavailable.
    m_scopeLabel->setText(
        BerthixL10n::format(Key::iconSettingsScopeSummary,
                            {QString::number(scope.eligibleCount), QString::number(scope.manualCount),
                             QString::number(scope.excludedCount), QString::number(scope.unavailableCount)}));
    generateDockPreview();
}

// Redraws the Dock picture for the current preview input. The system mode, or no selected style,
// shows the preview items as they are; otherwise tiles whose styled icon is already stored are
// shown at once and the rest are rendered by a background task that fills them in one by one.
void BerthixIconSettingsSurfaceController::generateDockPreview()
{
    const PreviewInput input{m_state.previewMode, m_state.selectedStyle, m_state.dockPreview};
    // An unchanged input returns before the generation moves, so a render still running for it is
    // left to finish.
    if (m_previewInput == input)
        return;
    m_previewInput = input;
    // The generation is bumped and the old task cancelled before any new drawing, so the older
    // task's checks fail from here on.
    const qint64 generation = ++m_previewGeneration;
    if (m_previewTask)
        m_previewTask->cancel();

    const BerthixIconSettingsDockPreview &preview = m_state.dockPreview;
    if (m_state.previewMode == BerthixIconSettingsPreviewMode::system || !m_state.selectedStyle) {
        showPreview(preview.items, preview, preview.iconRevision);
        return;
    }
    Plan::Plan plan = Plan::plan(preview.items, *m_state.selectedStyle, BerthixIconSettingsPreviewImageStore::shared());
    // Adding the generation gives each new picture a different revision number from the last one
    // for the same preview, e.g. iconRevision 10 with generation 3 is shown as 13.
    showPreview(plan.tiles, preview, preview.iconRevision + generation);
    // When every styled icon is already stored no task is started.
    if (plan.pending.isEmpty())
        return;
    // plan.tiles was already shown above, so moving it into the job here comes after its last use;
    // the preview and the renderer are copied so the task works from this input alone.
    PreviewJob job{this,    generation,       *m_state.selectedStyle, std::move(plan.tiles), std::move(plan.pending),
                   preview, m_previewRenderer};
    // The task is kept in m_previewTask so the next input change can cancel it.
    m_previewTask = PlatformAsync::spawn(
        [job = std::move(job)](std::stop_token token) { return renderPreview(job, std::move(token)); });
}

void BerthixIconSettingsSurfaceController::showPreview(const QList<BerthixDockPreviewItemSnapshot> &tiles,
                                                       const BerthixIconSettingsDockPreview &preview,
                                                       qint64 iconRevision)
{
    // The running and custom-icon bundle identifiers are handed over as plain texts alongside the
    // composed items; the strip's tile size comes from the preview's presentation settings.
    m_previewStrip->dockStrip()->update(
        BerthixDockPreviewItemComposer::items(tiles, preview.presentationSettings),
        BerthixDomain::plainTexts(preview.runningBundleIDs), BerthixDomain::plainTexts(preview.customIconBundleIDs),
        iconRevision, BerthixDockStripConfiguration::stylePreview(preview.presentationSettings.tileSize));
}

// Renders the pending tiles one after another in strip order: render the icon, encode it as PNG,
// put it in the shared store under the tile's key, then swap that tile for its styled version and
// redraw the whole strip.
QCoro::Task<void> BerthixIconSettingsSurfaceController::renderPreview(PreviewJob job, std::stop_token token)
{
    // A newer preview bumps the generation and cancels this task in the same step; every await is followed by both
    // checks, so a render started for an older input never reaches the strip.
    const auto current = [&] {
        return !token.stop_requested() && job.page && job.page->m_previewGeneration == job.generation;
    };
    // Without a renderer nothing is drawn and the tiles stay as the plan showed them.
    if (!job.previewRenderer)
        co_return;
    for (const Plan::PendingRender &entry : std::as_const(job.pending)) {
        if (!current())
            co_return;
        QCoro::Task<std::shared_ptr<const BerthixStylePreviewImageAsset>> rendering =
            job.previewRenderer(job.style, entry.app);
        const std::shared_ptr<const BerthixStylePreviewImageAsset> asset = co_await std::move(rendering);
        if (!current())
            co_return;
        // An icon that failed to render is skipped; its tile keeps the application's own icon and
        // the loop goes on.
        if (!asset || asset->image().isNull())
            continue;
        QCoro::Task<std::optional<QByteArray>> encoding = BerthixDockIconImages::encodePng(asset->image());
        const std::optional<QByteArray> png = co_await std::move(encoding);
        // Without stored bytes the tile keeps the application's own icon: the strip finds styled icons in the store.
        if (!png)
            continue;
        // The bytes are stored before the next check, so an icon finished for an outdated input is
        // still kept and a later plan for the same key finds it.
        BerthixIconSettingsPreviewImageStore::shared().store(*png, entry.key);
        if (!current())
            co_return;
        job.tiles[entry.index] = Plan::styledTile(job.tiles.at(entry.index), entry.app, entry.key);
        // Each redraw gets a revision above the first one; with iconRevision 10, generation 3 and
        // pending indices 0 and 4, the strip is shown with 13, then 14, then 18.
        job.page->showPreview(job.tiles, job.preview, job.preview.iconRevision + job.generation + entry.index + 1);
    }
}
