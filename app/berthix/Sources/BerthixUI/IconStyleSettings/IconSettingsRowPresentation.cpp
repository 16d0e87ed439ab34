/*
 * Turns an application's icon status into what its row shows and offers. Two internal lookups do
 * the work: one maps each status alternative to a text key and badge tone, and one maps each
 * action to a title key, a symbol name and an intent factory. The public functions each read one
 * field of a lookup, so a status's text and tone, or an action's title and intent, always come
 * from the same case. displayedApp rebuilds the dock application with the custom icon path only
 * for the statuses that show one.
 */
#include "IconSettingsRowPresentation.h"

#include <CoreUI/Symbols/SymbolTable.h>

#include <BerthixDomain/Overloaded.h>

#include <BerthixUI/Localization/BerthixL10n.h>
#include <BerthixUI/Localization/DomainPresentation.h>

using Key = BerthixL10n::Key;
using Status = BerthixIconSettingsItemStatus;

namespace {

// The text key and badge tone of one status, returned together so statusText and statusTone can
// never pick different cases.
struct StatusLook
{
    Key key;
    QZStatusTone tone;
};

StatusLook look(const Status &status)
{
    // There is no catch-all case here, unlike actions, so each status alternative names its own
    // key and tone; for example Failed gives the failed key with the destructive tone.
    return std::visit(BerthixDomain::Overloaded{
                          [](const Status::FollowsStyle &) {
                              return StatusLook{Key::iconSettingsStatusFollowsStyle, QZStatusTone::info};
                          },
                          [](const Status::Failed &) {
                              return StatusLook{Key::iconSettingsStatusFailed, QZStatusTone::destructive};
                          },
                          [](const Status::System &) {
                              return StatusLook{Key::iconSettingsStatusSystem, QZStatusTone::neutral};
                          },
                          [](const Status::Manual &) {
                              return StatusLook{Key::iconSettingsStatusManual, QZStatusTone::success};
                          },
                          [](const Status::StyleExcluded &) {
                              return StatusLook{Key::iconSettingsStatusStyleExcluded, QZStatusTone::neutral};
                          },
                          [](const Status::AwaitingApplicationExit &) {
                              return StatusLook{Key::iconSettingsStatusAwaitingExit, QZStatusTone::warning};
                          },
                          [](const Status::ExternallyModified &) {
                              return StatusLook{Key::iconSettingsStatusExternal, QZStatusTone::warning};
                          },
                      },
                      status.value());
}

struct ActionLook
{
    Key title;
    QString symbol;
    // A pointer to the intent's factory, which builds the intent once a bundle identifier is
    // known.
    BerthixIconSettingsIntent (*intent)(QString bundleID);
};

ActionLook actionLook(BerthixIconSettingsRows::Action action)
{
    using Action = BerthixIconSettingsRows::Action;
    using Intent = BerthixIconSettingsIntent;
    // The four cases return directly; reapply breaks out to the return after the switch, so any
    // value not listed here also gets the reapply look.
    switch (action) {
    case Action::change:
        return {Key::iconSettingsChange, QZSymbolName(u"photo.on.rectangle"), &Intent::chooseManualIcon};
    case Action::restoreSystem:
        return {Key::iconSettingsRestoreSystem, QZSymbolName(u"arrow.counterclockwise"), &Intent::restoreSystemIcon};
    case Action::followStyle:
        return {Key::iconSettingsFollowStyle, QZSymbolName(u"paintpalette"), &Intent::followGlobalStyle};
    case Action::keepExternal:
        return {Key::iconSettingsKeepExternal, QZSymbolName(u"hand.raised"), &Intent::keepExternalIcon};
    case Action::reapply:
        break;
    }
    return {Key::iconSettingsReapply, QZSymbolName(u"arrow.clockwise"), &Intent::reapplyConfiguredIcon};
}

} // namespace

QString BerthixIconSettingsRows::statusText(const Status &status)
{
    // The key is turned into text at call time, so the result follows the language shown at that
    // moment.
    return BerthixL10n::text(look(status).key);
}

QZStatusTone BerthixIconSettingsRows::statusTone(const Status &status)
{
    return look(status).tone;
}

std::optional<QString> BerthixIconSettingsRows::statusToolTip(const Status &status)
{
    // Only Failed carries a reason; it is localized here and every other status gives none.
    if (const auto *failed = std::get_if<Status::Failed>(&status.value()))
        return BerthixUI::localizedText(failed->reason);
    return std::nullopt;
}

QList<BerthixIconSettingsRows::Action> BerthixIconSettingsRows::actions(const Status &status, bool hasGlobalStyle)
{
    // For example, a Manual status with no global style gives change then restoreSystem, and with
    // a style applied followStyle sits between them; ExternallyModified offers no change button at
    // all.
    return std::visit(BerthixDomain::Overloaded{
                          [](const Status::System &) { return QList<Action>{Action::change}; },
                          [hasGlobalStyle](const Status::Manual &) {
                              return hasGlobalStyle
                                         ? QList<Action>{Action::change, Action::followStyle, Action::restoreSystem}
                                         : QList<Action>{Action::change, Action::restoreSystem};
                          },
                          [](const Status::StyleExcluded &) {
                              return QList<Action>{Action::change, Action::followStyle};
                          },
                          [](const Status::ExternallyModified &) {
                              return QList<Action>{Action::keepExternal, Action::reapply};
                          },
                          // Following the style, failed, and waiting for the application to quit.
                          [](const auto &) {
                              return QList<Action>{Action::change, Action::restoreSystem};
                          },
                      },
                      status.value());
}

QString BerthixIconSettingsRows::title(Action action)
{
    return BerthixL10n::text(actionLook(action).title);
}

QString BerthixIconSettingsRows::symbolName(Action action)
{
    return actionLook(action).symbol;
}

BerthixIconSettingsIntent BerthixIconSettingsRows::intent(Action action, const QString &bundleID)
{
    // Calls the factory chosen by actionLook with the row's bundle identifier.
    return actionLook(action).intent(bundleID);
}

BerthixDockApp BerthixIconSettingsRows::displayedApp(const BerthixIconSettingsItem &item)
{
    // Only these two statuses show a custom icon; a Failed or waiting item keeps the application's
    // own icon even if it has a displayed path.
    const bool showsCustomIcon = std::holds_alternative<Status::FollowsStyle>(item.status.value())
                                 || std::holds_alternative<Status::Manual>(item.status.value());
    // With no displayed path, even a custom-icon status falls back to the unchanged application.
    if (!showsCustomIcon || !item.displayedIconPath)
        return item.app;
    const BerthixDockApp &app = item.app;
    // Every field is copied from the application except the icon path, which is the item's
    // displayed path, so two rows compare equal here only if they would show the same icon.
    return BerthixDockApp(app.bundleID(), app.path(), app.name(), item.displayedIconPath, app.lastUsed(),
                          app.useCount(), app.colorHue());
}

QString BerthixIconSettingsRows::accessibilityLabel(const QString &name, const QString &statusText)
{
    // For example the name "Editor" and the status "Manual" give "Editor. Manual".
    return name + QStringLiteral(". ") + statusText;
}
