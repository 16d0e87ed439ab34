// The per-application workspace of the icon settings page: search and filter, the list of applications or its empty
// state, and the picker of a manual icon.

#include <QtCore/QPointer>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

#include <CoreUI/Components/SearchInputView.h>
#include <CoreUI/Components/SegmentedSelector.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Pages/EmptyStateView.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include <BerthixUI/Localization/BerthixL10n.h>

#include "IconSettingsAppListView.h"
#include "IconSettingsSurfaceController.h"

using Key = BerthixL10n::Key;

namespace {

// The option ids are the filters' raw values, mapped back to filters in the selector's onChange;
// titles follow the current language, so localizeIndividualWorkspace builds the list again.
QList<QZSelectionOption> filterOptions()
{
    return {
        {toRaw(BerthixIconSettingsFilter::all), BerthixL10n::text(Key::iconSettingsFilterAll)},
        {toRaw(BerthixIconSettingsFilter::customized), BerthixL10n::text(Key::iconSettingsFilterCustomized)},
        {toRaw(BerthixIconSettingsFilter::needsAttention), BerthixL10n::text(Key::iconSettingsFilterNeedsAttention)}};
}

// The state's visible items; without a filter or a search text they are the items themselves, shared rather than
// copied, which keeps an update of a long list cheap.
QList<BerthixIconSettingsItem> visibleItems(const BerthixIconSettingsState &state)
{
    if (state.filter == BerthixIconSettingsFilter::all && state.searchQuery.trimmed().isEmpty())
        return state.items;
    return state.visibleItems();
}

} // namespace

// Builds the workspace inside m_individualWorkspace: a row with the search field and the filter
// selector, then the application list and the empty state, which share the space below and of
// which updateIndividualWorkspace shows only one.
void BerthixIconSettingsSurfaceController::buildIndividualWorkspace()
{
    const QZUIDesignTokens design = QZUIDesign::current();
    const int standard = qRound(design.atom().layout.standard);
    const QZComponentTokens::WorkspacePage &workspace = design.component().workspacePage;

    auto *stack = new QVBoxLayout(m_individualWorkspace);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(standard);

    auto *controls = new QWidget;
    controls->setObjectName(QStringLiteral("Berthix.IconSettings.IndividualControls"));
    auto *controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->setSpacing(standard);
    m_searchInput = new QZSearchInputView(QString(), m_state.searchQuery,
                                          BerthixL10n::text(Key::iconSettingsSearchPlaceholder), std::nullopt);
    m_searchInput->setObjectName(QStringLiteral("Berthix.IconSettings.Search"));
    // Taking the smaller of the two widths keeps the minimum from passing the maximum, e.g. a
    // preferred 320 with a maximum 280 gives a minimum of 280.
    m_searchInput->setMinimumWidth(qMin(qRound(workspace.searchPreferredWidth), qRound(workspace.searchMaximumWidth)));
    m_searchInput->setMaximumWidth(qRound(workspace.searchMaximumWidth));
    // Every edit sends the whole text as an intent; the field is written back only when the
    // state's query differs.
    m_searchInput->onChange = [this](const QString &text) { send(BerthixIconSettingsIntent::setSearchQuery(text)); };
    m_filterSelector->setObjectName(QStringLiteral("Berthix.IconSettings.Filter"));
    m_filterSelector->update(QString(), filterOptions(), toRaw(m_state.filter), std::nullopt, QZInputState::normal(),
                             true, BerthixL10n::text(Key::iconSettingsFilterAccessibility));
    m_filterSelector->onChange = [this](const QString &id) {
        if (const std::optional<BerthixIconSettingsFilter> filter = berthixIconSettingsFilterFromRaw(id))
            send(BerthixIconSettingsIntent::selectFilter(*filter));
    };
    controlRow->addWidget(m_searchInput, 1, Qt::AlignVCenter);
    controlRow->addStretch(0);
    controlRow->addWidget(m_filterSelector, 0, Qt::AlignVCenter);
    stack->addWidget(controls);

    m_appList = new BerthixIconSettingsAppListView(m_imageProvider);
    // The list stays at least three rows tall however small the window.
    m_appList->setMinimumHeight(m_appList->rowHeight() * 3);
    // The list's own actions go through the page's send like every other control.
    m_appList->onIntent = [this](const BerthixIconSettingsIntent &intent) { send(intent); };
    stack->addWidget(m_appList, 1);

    m_emptyState =
        new QZEmptyStateView(QZSymbolName(u"magnifyingglass"), BerthixL10n::text(Key::iconSettingsEmptyTitle),
                             BerthixL10n::text(Key::iconSettingsEmptyDetail), std::nullopt, std::nullopt);
    m_emptyState->setObjectName(QStringLiteral("Berthix.IconSettings.Empty"));
    stack->addWidget(m_emptyState, 1);
}

// Rewrites every shown text in the current language, keeping the current filter selected; the list
// redoes its own texts.
void BerthixIconSettingsSurfaceController::localizeIndividualWorkspace()
{
    m_searchInput->update(QString(), BerthixL10n::text(Key::iconSettingsSearchPlaceholder), std::nullopt);
    m_filterSelector->update(QString(), filterOptions(), toRaw(m_state.filter), std::nullopt, QZInputState::normal(),
                             true, BerthixL10n::text(Key::iconSettingsFilterAccessibility));
    m_emptyState->update(QZSymbolName(u"magnifyingglass"), BerthixL10n::text(Key::iconSettingsEmptyTitle),
                         BerthixL10n::text(Key::iconSettingsEmptyDetail), std::nullopt, std::nullopt);
    m_appList->refreshLocalization();
}

void BerthixIconSettingsSurfaceController::updateIndividualWorkspace()
{
    // Text being typed keeps its insertion point: the field is only written when the state says otherwise.
    if (m_searchInput->stringValue() != m_state.searchQuery)
        m_searchInput->setStringValue(m_state.searchQuery);
    if (const QString filter = toRaw(m_state.filter); m_filterSelector->selectedID() != filter)
        m_filterSelector->setSelectedID(filter);
    // With an empty result the list is hidden and the empty state shown instead.
    const QList<BerthixIconSettingsItem> visible = visibleItems(m_state);
    // The list is told whether any style is applied at all.
    m_appList->update(visible, m_state.appliedStyle.has_value());
    m_appList->setVisible(!visible.isEmpty());
    m_emptyState->setVisible(visible.isEmpty());
}

// The picker runs as a detached task holding only a QPointer to the page, so a page destroyed
// while the dialog is open is seen as null afterwards; the stop token is not used.
void BerthixIconSettingsSurfaceController::presentIconPicker(const QString &bundleID)
{
    PlatformAsync::spawn([self = QPointer<BerthixIconSettingsSurfaceController>(this), bundleID](std::stop_token) {
        return pickIcon(self, bundleID);
    });
}

// Opens a window-modal file dialog over the page's window and waits for it to finish; an accepted
// choice sends setManualIcon with the first selected file for bundleID. No presenting window means
// no dialog.
QCoro::Task<void> BerthixIconSettingsSurfaceController::pickIcon(QPointer<BerthixIconSettingsSurfaceController> self,
                                                                 QString bundleID)
{
    QWidget *window = self ? self->presentingWindow() : nullptr;
    if (!window)
        co_return;
    QPointer<QFileDialog> dialog = new QFileDialog(window, BerthixL10n::text(Key::iconSettingsChooseIconTitle));
    dialog->setObjectName(QStringLiteral("Berthix.IconSettings.IconPicker"));
    // The dialog must outlive its finished signal so the chosen files can still be read; it is
    // deleted later below.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Only PNG, JPEG and icns files are offered, and ExistingFile allows a single existing one.
    dialog->setNameFilter(QStringLiteral("*.png *.jpg *.jpeg *.icns"));
    dialog->setLabelText(QFileDialog::Accept, BerthixL10n::text(Key::iconSettingsChooseIconAction));
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // The dialog can be destroyed while waiting, for example with its parent window; then there is
    // nothing to read.
    if (!dialog)
        co_return;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    // The page is checked again because it may have gone while the dialog was open.
    if (result == QDialog::Accepted && !chosen.isEmpty() && self)
        self->send(BerthixIconSettingsIntent::setManualIcon(bundleID, chosen.first()));
}
