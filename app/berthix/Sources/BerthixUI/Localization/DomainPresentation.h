#pragma once

#include <BerthixDomain/DockIconItem.h>
#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixDomain/SortMode.h>
#include <BerthixDomain/Status.h>
#include <BerthixUI/Localization/BerthixL10n.h>

#include <optional>

// The texts of the domain's values: the domain keeps messages as statuses and knows no words; these turn them into
// the text of the language shown at the moment of the call.
namespace BerthixUI {

BerthixStatus localized(BerthixL10n::Key key, QStringList arguments = {});
// A status whose one argument is the text of `status`.
BerthixStatus localized(BerthixL10n::Key key, BerthixStatus status);

// A keyed status's template filled with its arguments (a nested status's text being the one argument, to any depth);
// an external text as it is, never looked up or formatted; none as the empty text.
QString localizedText(const BerthixStatus &status);

BerthixStatus displayStatus(BerthixSortMode mode);
QString displayTitle(BerthixSortMode mode);

QString title(BerthixDockSeparatorItem separator);
// An application's name as it is, or the separator's title.
QString title(const BerthixDockIconItem &item);

// The message of an edit of the Dock draft, the same for a change and a refused duplicate; none when ignored.
std::optional<BerthixStatus> status(const BerthixDockLayoutEditResult &result);

} // namespace BerthixUI
