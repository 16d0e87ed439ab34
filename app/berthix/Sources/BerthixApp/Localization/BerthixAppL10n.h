#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The executable's own texts: the closed set of keys of the application's "Localizable" table, resolved in the
// language the shared localization centre resolves at each call (nothing is cached, so a text asked for after a
// language change is in the new language).
namespace BerthixAppL10n {

enum class Key : std::uint8_t {
    accountLocalDataRetention,
    aboutPurpose,
    guideTitle,
    guideIntroduction,
    guidePrincipleTitle,
    guidePrincipleBody,
    guideStepsTitle,
    guideStepCreateTitle,
    guideStepCreateBody,
    guideStepEditTitle,
    guideStepEditBody,
    guideStepApplyTitle,
    guideStepApplyBody,
    guideStepRestoreTitle,
    guideStepRestoreBody,
    guideBoundariesTitle,
    guideBoundarySystemItems,
    guideBoundaryDraft,
    guideBoundaryRecovery,
    guideUpdateTitle,
    guideUpdateBody,
    diagnosticsUnavailable,
    diagnosticsExportTitle,
    diagnosticsExportFailed,
    startupFailed,
    menuAbout,
    menuCheckForUpdates,
    menuServices,
    menuHide,
    menuHideOthers,
    menuShowAll,
    menuSettings,
    menuQuit,
    menuFile,
    menuNewProfile,
    menuDeleteProfile,
    menuRenameProfile,
    menuEditLayout,
    menuSaveLayout,
    menuCancelEditing,
    menuIconStyle,
    menuScanFolders,
    menuEdit,
    menuUndo,
    menuRedo,
    menuCut,
    menuCopy,
    menuPaste,
    menuSelectAll,
    menuView,
    menuFocusSearch,
    menuWindow,
    menuMinimize,
    menuZoom,
    menuBringAllToFront,
    menuHelp,
    menuProductGuide,
    menuSendFeedback,
    menuExportDiagnostics,
    menuCommandPalette,
    menuKeyboardShortcuts,
    commandSearchPlaceholder,
    commandNoResults,
    commandUnavailable,
};

inline constexpr int keyCount = 64;

// The key string of the table.
QString rawValue(Key key);
// Exactly the raw values, compared case-sensitively; nothing for any other text.
std::optional<Key> fromRaw(const QString &raw);

QString resolve(Key key);

} // namespace BerthixAppL10n
