#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include <CoreUI/Content/StatusTone.h>

#include <BerthixDomain/IconSettingsIntent.h>
#include <BerthixDomain/IconSettingsState.h>

// How one application's icon state reads in the list: its status words and badge, and the actions it offers. Texts
// are those of the language shown at the moment of the call.
namespace BerthixIconSettingsRows {

enum class Action { change, restoreSystem, followStyle, keepExternal, reapply };

QString statusText(const BerthixIconSettingsItemStatus &status);
QZStatusTone statusTone(const BerthixIconSettingsItemStatus &status);
// The reason of a failure; none for every other status.
std::optional<QString> statusToolTip(const BerthixIconSettingsItemStatus &status);

// Left to right. Following the style is offered to a manual icon only while a style is applied, but always to an
// application excluded from it.
QList<Action> actions(const BerthixIconSettingsItemStatus &status, bool hasGlobalStyle);
QString title(Action action);
QString symbolName(Action action);
BerthixIconSettingsIntent intent(Action action, const QString &bundleID);

// The application whose icon the row shows: with its custom icon while it follows the style or has a manual icon.
BerthixDockApp displayedApp(const BerthixIconSettingsItem &item);
// The row's spoken label: the name, ". ", the status text.
QString accessibilityLabel(const QString &name, const QString &statusText);

} // namespace BerthixIconSettingsRows
