/*
 * Builds the product's command definitions from a fixed table, installs them into a shared
 * catalog, then creates or re-texts the command palette. Each row gives an id, localization keys
 * for title and category, an optional shortcut, a role, an optional availability test and an
 * optional menu action. In configure each row becomes a definition whose state and perform
 * closures hold the target weakly and ask it again every time they run. Rows without an action
 * open the palette instead. presentPalette does nothing until configure has created the palette.
 */
#include "BerthixCommandCenter.h"

#include <BerthixApp/Localization/BerthixAppL10n.h>

#include <CoreUI/Commands/CommandCatalog.h>
#include <CoreUI/Commands/CommandPaletteController.h>

#include <QApplication>
#include <QPointer>

namespace {

using Key = BerthixAppL10n::Key;
// A pointer to the localization lookup, used as a plain function below.
constexpr auto resolve = &BerthixAppL10n::resolve;

// Which availability flags a command follows; none: always available.
using AvailabilityTest = bool (*)(const BerthixCommandAvailability &);

struct CommandRow
{
    QZCommandID id;
    Key title;
    Key category;
    std::optional<QZKeyboardShortcut> shortcut;
    QZCommandRole role;
    // Even with no test, a usage block from the update checker still disables the command.
    AvailabilityTest available;
    // The palette commands present the palette; every other command performs this action.
    std::optional<BerthixMenuAction> action;
};

QList<CommandRow> commandRows()
{
    // Character 0x1b is the Escape key, with no modifiers; it is cancel-editing's shortcut.
    const QZKeyboardShortcut escape(QString(QChar(0x1b)), {});
    // This list's order is the catalog's order. layout.edit needs canEditLayout without
    // canCancelEditing and layout.save needs canCancelEditing, so at most one of the two is
    // enabled, and both toggle editing.
    return {
        {"settings", Key::menuSettings, Key::menuSettings, QZKeyboardShortcut(QStringLiteral(",")),
         QZCommandRole::normal, nullptr, BerthixMenuAction::openSettings},
        {"profile.new", Key::menuNewProfile, Key::menuFile, QZKeyboardShortcut(QStringLiteral("n")),
         QZCommandRole::normal, [](const BerthixCommandAvailability &a) { return a.canCreateProfile; },
         BerthixMenuAction::createProfile},
        {"profile.rename", Key::menuRenameProfile, Key::menuFile, std::nullopt, QZCommandRole::normal,
         [](const BerthixCommandAvailability &a) { return a.canRenameProfile; }, BerthixMenuAction::renameProfile},
        {"profile.delete", Key::menuDeleteProfile, Key::menuFile, std::nullopt, QZCommandRole::destructive,
         [](const BerthixCommandAvailability &a) { return a.canDeleteProfile; }, BerthixMenuAction::deleteProfile},
        {"layout.edit", Key::menuEditLayout, Key::menuFile, QZKeyboardShortcut(QStringLiteral("e")),
         QZCommandRole::normal,
         [](const BerthixCommandAvailability &a) { return a.canEditLayout && !a.canCancelEditing; },
         BerthixMenuAction::toggleEditing},
        {"layout.save", Key::menuSaveLayout, Key::menuFile, QZKeyboardShortcut(QStringLiteral("s")),
         QZCommandRole::normal, [](const BerthixCommandAvailability &a) { return a.canCancelEditing; },
         BerthixMenuAction::toggleEditing},
        {"layout.cancel", Key::menuCancelEditing, Key::menuFile, escape, QZCommandRole::normal,
         [](const BerthixCommandAvailability &a) { return a.canCancelEditing; }, BerthixMenuAction::cancelEditing},
        {"scan-folders.open", Key::menuScanFolders, Key::menuFile, std::nullopt, QZCommandRole::normal, nullptr,
         BerthixMenuAction::openScanPaths},
        {"icon.style", Key::menuIconStyle, Key::menuFile, std::nullopt, QZCommandRole::normal,
         [](const BerthixCommandAvailability &a) { return a.canOpenIconStyle; }, BerthixMenuAction::openIconSettings},
        {"search.focus", Key::menuFocusSearch, Key::menuView, QZKeyboardShortcut(QStringLiteral("f")),
         QZCommandRole::normal, nullptr, BerthixMenuAction::focusSearch},
        {"commands.search", Key::menuCommandPalette, Key::menuView, QZKeyboardShortcut(QStringLiteral("k")),
         QZCommandRole::normal, nullptr, std::nullopt},
        {"guide.show", Key::menuProductGuide, Key::menuHelp, QZKeyboardShortcut(QStringLiteral("?")),
         QZCommandRole::normal, nullptr, BerthixMenuAction::showProductGuide},
        {"commands.reference", Key::menuKeyboardShortcuts, Key::menuHelp, QZKeyboardShortcut(QStringLiteral("/")),
         QZCommandRole::normal, nullptr, std::nullopt},
        {"feedback.send", Key::menuSendFeedback, Key::menuHelp, std::nullopt, QZCommandRole::normal, nullptr,
         BerthixMenuAction::sendFeedback},
        {"diagnostics.export", Key::menuExportDiagnostics, Key::menuHelp, std::nullopt, QZCommandRole::normal, nullptr,
         BerthixMenuAction::exportDiagnostics},
    };
}

} // namespace

BerthixCommandCenter::BerthixCommandCenter()
    : m_catalog(std::make_shared<QZCommandCatalog>())
{
}

BerthixCommandCenter::~BerthixCommandCenter() = default;

void BerthixCommandCenter::configure(std::weak_ptr<BerthixCommandTarget> target, bool offersIconSettings)
{
    // Kept for presentPalette, which finds the main window through it.
    m_target = target;
    const QString unavailable = resolve(Key::commandUnavailable);
    // Lets a palette command skip presenting once this centre has been destroyed.
    QPointer<BerthixCommandCenter> self(this);
    QList<QZCommandDefinition> definitions;
    for (const CommandRow &row : commandRows()) {
        // Dropped entirely, not disabled, when icon settings are not offered.
        if (row.id == QZCommandID("icon.style") && !offersIconSettings)
            continue;
        const AvailabilityTest available = row.available;
        // Checked in order: a usage block disables; no test enables; otherwise the host's
        // availability must exist and pass the test. For instance, profile.new is disabled with
        // the unavailable text when canCreateProfile is false, when there is no host, or when the
        // host has no lifecycle yet.
        auto state = [target, available, unavailable] {
            const std::shared_ptr<BerthixCommandTarget> host = target.lock();
            const std::optional<BerthixUpdateFlags> updates = host ? host->updateFlags() : std::nullopt;
            if (updates && updates->isUsageBlocked)
                return QZCommandState::disabled(unavailable);
            if (!available)
                return QZCommandState::enabled();
            const std::optional<BerthixCommandAvailability> availability =
                host ? host->commandAvailability() : std::nullopt;
            return availability && available(*availability) ? QZCommandState::enabled()
                                                            : QZCommandState::disabled(unavailable);
        };
        const std::optional<BerthixMenuAction> action = row.action;
        // A null action means a palette row; otherwise the action goes to the host if it still
        // exists, and does nothing if not.
        auto perform = [target, action, self](QZCommandInvocationSource) {
            if (!action) {
                if (self)
                    self->presentPalette();
                return;
            }
            if (const std::shared_ptr<BerthixCommandTarget> host = target.lock())
                host->perform(*action);
        };
        definitions.append(QZCommandDefinition{
            .id = row.id,
            .title = resolve(row.title),
            .category = resolve(row.category),
            .shortcut = row.shortcut,
            .role = row.role,
            .state = std::move(state),
            .perform = std::move(perform),
        });
    }
    // Replaces the whole set, so a repeated configure (a new language, a new icon-settings choice)
    // rebuilds every command.
    m_catalog->replaceDefinitions(definitions);

    const QZCommandPaletteText text{resolve(Key::menuCommandPalette), resolve(Key::commandSearchPlaceholder),
                                    resolve(Key::commandNoResults)};
    // The palette is made once over the shared catalog; later calls change only its texts.
    if (m_palette)
        m_palette->updateText(text);
    else
        m_palette = std::make_unique<QZCommandPaletteController>(m_catalog, text);
}

void BerthixCommandCenter::presentPalette()
{
    if (!m_palette)
        return;
    const std::shared_ptr<BerthixCommandTarget> target = m_target.lock();
    QWidget *mainWindow = target ? target->mainWindow() : nullptr;
    // Prefers the main window as the palette's parent and falls back to the active window.
    m_palette->present(mainWindow ? mainWindow : QApplication::activeWindow());
}
