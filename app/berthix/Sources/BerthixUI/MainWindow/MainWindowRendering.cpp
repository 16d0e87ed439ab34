// Drawing pushed states into the main window's regions, each only when its slice changed.

#include <QtCore/QTimer>

#include <algorithm>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Components/SearchInputView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/CheckboxView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <ModUser/ModUserIdentityBarView.h>

#include <BerthixDomain/IconStyle.h>
#include <BerthixUI/AppGrid/AppGridView.h>
#include <BerthixUI/DockStrip/DockPreviewView.h>
#include <BerthixUI/HiddenItems/HiddenDockItemsView.h>
#include <BerthixUI/Localization/BerthixL10n.h>
#include <BerthixUI/Localization/DomainPresentation.h>
#include <BerthixUI/Localization/StylePresentation.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarView.h>

#include "MainWindowController.h"
#include "StatusPresentation.h"

namespace {

using BerthixL10n::Key;

using BerthixL10n::text;

// Used only for refusal statuses; results go through showToast without a duration given here.
constexpr double refusalToastSeconds = 5.0;

// Duplicates collapse in the set, and an empty list gives an empty set.
QSet<QString> bundleIDsOf(const QList<BerthixDockApp> &apps)
{
    QSet<QString> bundleIDs;
    for (const BerthixDockApp &app : apps)
        bundleIDs.insert(app.bundleID());
    return bundleIDs;
}

} // namespace

// Stores the snapshot, profile names, editing flag and settings as the last-seen state that
// commandAvailability later reads. It then redraws each region only when its slice of the state,
// or another input it shows, differs from the previous call.
void BerthixMainWindowController::update(const BerthixMainSnapshot &snapshot, const QStringList &profiles,
                                         const QString &activeProfile,
                                         const BerthixDockPresentationSettings &dockPresentationSettings)
{
    // The previous snapshot is empty on the first call, so every region below is drawn once.
    const std::optional<BerthixMainSnapshot> previous = std::exchange(m_lastSnapshot, snapshot);
    const bool namesChanged = profiles != m_lastProfiles || activeProfile != m_lastActiveProfile;
    // This comparison has to run before the stored settings are overwritten below, or it would
    // always be true.
    const bool settingsEqual = m_dockPresentationSettings == dockPresentationSettings;
    m_lastProfiles = profiles;
    m_lastActiveProfile = activeProfile;
    m_lastIsEditingLayout = snapshot.isEditingLayout;
    m_dockPresentationSettings = dockPresentationSettings;
    const bool isEditing = snapshot.isEditingLayout;

    const bool toolbarChanged = !previous || previous->toolbarSlice() != snapshot.toolbarSlice();
    if (toolbarChanged)
        updateMainControls(snapshot);

    // The label shows the active profile's name, so a rename or a profile switch alone also
    // redraws it and the command buttons.
    if (toolbarChanged || namesChanged) {
        m_activeProfileLabel->setText(BerthixL10n::format(
            isEditing ? Key::mainActiveProfileEditing : Key::mainActiveProfileName, {activeProfile}));
        updateCommandState(snapshot);
    }

    // Every state reaches the sidebar, an unchanged one too: a switch that did not happen must not leave the
    // clicked card selected beside the active profile's header.
    QList<BerthixProfileCardSnapshot> cards;
    // Every card carries the snapshot's icon revision and the current presentation settings, so
    // one change in either reaches all cards.
    for (const BerthixProfilePreviewSnapshot &preview : snapshot.profilePreviews)
        cards.append({preview.name, preview.configuredItems, preview.createdAt, snapshot.iconRevision,
                      dockPresentationSettings});
    m_profileSidebar->update(cards, activeProfile, true, !isEditing, !isEditing,
                             BerthixDomain::plainTexts(snapshot.customIconBundleIDs));

    // The settings feed the dock preview, so a settings change alone redraws the dock even when
    // its slice is unchanged.
    if (!previous || previous->dockSlice() != snapshot.dockSlice() || !settingsEqual) {
        const QSet<QString> running = BerthixDomain::plainTexts(snapshot.runningBundleIDs);
        m_dockPreview->update(snapshot.dockPreviewItems, snapshot.configuredItems.size(), running,
                              BerthixDomain::plainTexts(snapshot.customIconBundleIDs), snapshot.iconRevision, isEditing,
                              dockPresentationSettings);
        m_hiddenDockItems->update(snapshot.hiddenDockItems, snapshot.configuredItems.size(), running);
        // A hidden tray takes no room in the column.
        m_hiddenDockItems->setHidden(!isEditing || snapshot.hiddenDockItems.isEmpty());
    }

    // The grid is not given the presentation settings, so only its own slice decides whether it is
    // redrawn.
    if (!previous || previous->gridSlice() != snapshot.gridSlice())
        m_appGrid->update(snapshot.installedApps, BerthixDomain::plainTexts(snapshot.runningBundleIDs),
                          bundleIDsOf(snapshot.configuredApps), snapshot.iconRevision, isEditing,
                          snapshot.gridSlice().hasCatalogContent, snapshot.isCatalogLoading);

    // Runs on every update, but returns at once when no new status has arrived.
    tellStatuses(snapshot);
    // Only a flip of the loading flag counts here; on the first call updateMainControls has
    // already drawn the banner and count, because the missing previous state forces it.
    if (previous && previous->isCatalogLoading != snapshot.isCatalogLoading) {
        // The line takes back what the grid said while it was looking for apps, or leaves it to the grid.
        updateStatusBanner(snapshot.dockSyncState, snapshot.isCatalogLoading);
        updateCountLabel(snapshot);
        updateStatusStackVisibility();
    }

    // A close requested while the layout was being edited waits for a state that shows editing is
    // over. The flag is cleared first, so a later update does not schedule a second close.
    if (m_closeAfterEditingResolution && !isEditing) {
        m_closeAfterEditingResolution = false;
        scheduleDeferredClose();
    }
}

// The zero-delay timer runs the close after the current call stack has unwound, outside update.
// The timer is tied to this object, and the QPointer check also skips the close if the controller
// is gone by then.
void BerthixMainWindowController::scheduleDeferredClose()
{
    const QPointer<BerthixMainWindowController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->window()->close();
    });
}

void BerthixMainWindowController::updateMainControls(const BerthixMainSnapshot &snapshot)
{
    const bool isEditing = snapshot.isEditingLayout;
    m_runningFilterCheckbox->setOn(snapshot.hideNonRunning);
    m_runningFilterCheckbox->update(text(Key::mainOnlyRunningApps), std::nullopt, !isEditing);
    m_runningFilterCheckbox->setToolTip(text(Key::mainOnlyRunningApps));

    // A missing style, or a raw value the conversion does not recognise, falls back to the generic
    // title and tooltip.
    const std::optional<BerthixIconStyleID> style =
        snapshot.activeStyle ? berthixIconStyleIDFromRaw(*snapshot.activeStyle) : std::nullopt;
    if (style) {
        m_iconStyleTitle = BerthixL10n::format(Key::mainIconStyleActive, {BerthixUI::displayTitle(*style)});
        m_iconStyleToolTip = BerthixUI::description(*style);
    } else {
        m_iconStyleTitle = text(Key::mainIconStyle);
        m_iconStyleToolTip = text(Key::mainIconStyleTooltip);
    }

    // The flag brackets only the selection set from the snapshot, so anything reading it sees true
    // just while the popup is changed by code.
    m_isUpdatingControls = true;
    // A stored sort mode that cannot be read is converted with recent as the fallback.
    m_appSortPopup->setSelectedID(toRaw(berthixSortModeFromStored(snapshot.gridSortMode, BerthixSortMode::recent)));
    m_isUpdatingControls = false;

    updateStatusBanner(snapshot.dockSyncState, snapshot.isCatalogLoading);
    // The stack's visibility reads the hidden state of both the button and the banner, so it is
    // recomputed after both have been set.
    m_undoProfileButton->setHidden(!snapshot.canUndoProfileDeletion);
    updateStatusStackVisibility();

    // The text is set only when it differs, so the field is not rewritten with the text it already
    // holds.
    if (m_searchField->stringValue() != snapshot.searchQuery)
        m_searchField->setStringValue(snapshot.searchQuery);

    updateCountLabel(snapshot);
    updateCommandState(snapshot);
}

// With a total of 120 and the query "ma" matching 7 apps, the summary shows 120 with a suffix for
// 7. An empty or whitespace-only query leaves the suffix empty.
void BerthixMainWindowController::updateCountLabel(const BerthixMainSnapshot &snapshot)
{
    // While the catalog is first read the grid says that it is looking for apps: a count not known yet is not "0".
    if (snapshot.isCatalogLoading && snapshot.installedAppTotalCount == 0) {
        m_countLabel->clear();
        return;
    }
    const QString suffix =
        snapshot.searchQuery.trimmed().isEmpty()
            ? QString()
            : BerthixL10n::format(Key::mainSearchResultCount, {BerthixL10n::count(snapshot.installedApps.size())});
    m_countLabel->setText(
        BerthixL10n::format(Key::mainAppCountSummary, {BerthixL10n::count(snapshot.installedAppTotalCount), suffix}));
}

// Editing swaps the dock sort and rename buttons, so exactly one of them is shown and enabled.
void BerthixMainWindowController::updateCommandState(const BerthixMainSnapshot &snapshot)
{
    const bool isEditing = snapshot.isEditingLayout;
    m_dockSortButton->setHidden(!isEditing);
    m_dockSortButton->setEnabled(isEditing);
    m_renameProfileButton->setHidden(isEditing);
    m_renameProfileButton->setEnabled(!isEditing);

    // One button serves as both edit and save: its title, symbol, accessible name and tooltip all
    // follow the editing flag.
    const QString editTitle = text(isEditing ? Key::commonSave : Key::commonEdit);
    m_editLayoutButton->setEnabled(true);
    m_editLayoutButton->update(editTitle);
    m_editLayoutButton->update(
        std::optional<QString>(isEditing ? QZSymbolName(u"checkmark") : QZSymbolName(u"pencil")));
    m_editLayoutButton->setAccessibleName(editTitle);
    m_editLayoutButton->setToolTip(text(isEditing ? Key::mainSaveLayoutTooltip : Key::mainEditLayoutTooltip));

    m_cancelEditingButton->setEnabled(isEditing);
    m_cancelEditingButton->update(text(Key::commonCancel));
    m_cancelEditingButton->setToolTip(text(Key::mainCancelLayoutTooltip));

    // The icon style texts come from the fields that updateMainControls fills, so that method has
    // to run before this one whenever the style changes.
    m_iconStyleButton->setEnabled(!isEditing);
    m_iconStyleButton->update(m_iconStyleTitle);
    m_iconStyleButton->setToolTip(m_iconStyleToolTip);

    m_searchField->setEnabled(true);
}

// Priority order: a failed sync comes first, then a sync that needs configuration, then the
// status-line status unless the grid already tells it; otherwise the banner is hidden. The two
// sync states take the banner even while a status line is pending.
void BerthixMainWindowController::updateStatusBanner(const BerthixDockSyncState &state, bool catalogLoading)
{
    // While the catalog is first read the grid itself says that it is looking for apps.
    const bool toldByTheGrid = catalogLoading && m_statusLineStatus
                               && *m_statusLineStatus == BerthixUI::localized(Key::coordinatorScanningApps);
    if (const auto *failed = std::get_if<BerthixDockSyncState::Failed>(&state.value())) {
        m_statusBanner->update({QZInlineStatusBannerStyle::error, text(Key::mainSyncFailureTitle),
                                BerthixUI::localizedText(failed->status), std::nullopt});
        m_statusBanner->show();
    } else if (std::holds_alternative<BerthixDockSyncState::NeedsConfiguration>(state.value())) {
        m_statusBanner->update({QZInlineStatusBannerStyle::warning, text(Key::mainSyncNeedsConfiguration),
                                text(Key::mainSyncNeedsConfigurationDetail), std::nullopt});
        m_statusBanner->show();
    } else if (m_statusLineStatus && !toldByTheGrid) {
        // A failure status gets the error style and a normal announcement; other line statuses get
        // the info style and a low one.
        const bool failed = BerthixUI::statusKind(*m_statusLineStatus) == BerthixStatusKind::failure;
        m_statusBanner->update({failed ? QZInlineStatusBannerStyle::error : QZInlineStatusBannerStyle::info,
                                std::nullopt, BerthixUI::localizedText(*m_statusLineStatus), std::nullopt},
                               failed ? QZInlineStatusBannerAnnouncementPolicy::normal
                                      : QZInlineStatusBannerAnnouncementPolicy::low);
        m_statusBanner->show();
    } else {
        m_statusBanner->hide();
    }
}

// If 5 statuses were told and the count is now 8 with 2 recent statuses kept, 3 are unseen, the
// loop is capped at 2, and both are told in order. The banner and stack are refreshed only when
// the count moved.
void BerthixMainWindowController::tellStatuses(const BerthixMainSnapshot &snapshot)
{
    if (m_toldStatusCount == snapshot.statusCount)
        return;
    // The first state drawn tells its newest status only: what came before the window is no news.
    const std::uint64_t unseen = m_toldStatusCount ? snapshot.statusCount - *m_toldStatusCount : 1;
    m_toldStatusCount = snapshot.statusCount;
    const qsizetype count = snapshot.recentStatuses.size();
    for (qsizetype index = count - qsizetype(std::min<std::uint64_t>(unseen, count)); index < count; ++index)
        tellStatus(snapshot.recentStatuses[index], snapshot.dockSyncState);
    updateStatusBanner(snapshot.dockSyncState, snapshot.isCatalogLoading);
    updateStatusStackVisibility();
}

void BerthixMainWindowController::tellStatus(const BerthixStatus &status, const BerthixDockSyncState &dockSyncState)
{
    // A status already shown in a sheet, or carried by the current sync failure, is not told
    // again.
    const auto *syncFailure = std::get_if<BerthixDockSyncState::Failed>(&dockSyncState.value());
    // The exchange clears the sheet status on every call, so it suppresses only the next status
    // told.
    const bool toldElsewhere =
        std::exchange(m_statusInSheet, std::nullopt) == status || (syncFailure && syncFailure->status == status);
    // The line keeps only the latest progress or failure status; a result, a refusal or a status
    // told elsewhere clears it.
    m_statusLineStatus.reset();
    const std::optional<BerthixStatusKind> kind = BerthixUI::statusKind(status);
    // Statuses without a known kind are dropped.
    if (!kind || toldElsewhere)
        return;
    switch (*kind) {
    case BerthixStatusKind::progress:
    case BerthixStatusKind::failure:
        m_statusLineStatus = status;
        break;
    case BerthixStatusKind::result:
        showToast(BerthixUI::localizedText(status));
        break;
    case BerthixStatusKind::refusal:
        // Longer than a result, and not replaced by one: the user reads why nothing happened.
        if (m_toastPresenter)
            m_toastPresenter->show({BerthixUI::localizedText(status), QZToastPriority::high, refusalToastSeconds});
        break;
    }
}

void BerthixMainWindowController::updateStatusStackVisibility()
{
    // A collapsed area is hidden and so takes no room in the column.
    m_statusStack->setHidden(m_undoProfileButton->isHidden() && m_statusBanner->isHidden());
    // Asks the layout to recompute, so the column reclaims or gives back the stack's room.
    m_statusStack->updateGeometry();
}

void BerthixMainWindowController::updateIdentity(const ModUserIdentityPresentation &presentation)
{
    identityBarView()->update(presentation);
}

// Built from the values stored by the last update, not from a fresh snapshot. Switching also needs
// at least two profiles, so a list holding only "A" gives false. Renaming needs a non-empty active
// profile name, and one flag is true only once a snapshot has arrived. The last flag is always
// false.
BerthixMainWindowCommandAvailability BerthixMainWindowController::commandAvailability() const
{
    const bool isEditing = m_lastIsEditingLayout;
    return {!isEditing,
            !isEditing && m_lastProfiles.size() >= 2,
            !isEditing && !m_lastActiveProfile.isEmpty(),
            m_lastSnapshot.has_value(),
            isEditing,
            false};
}
