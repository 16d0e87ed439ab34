/*
 * Turns the domain's statuses into the text of the language in force, and builds statuses for sort
 * modes, Dock items and Dock layout edits. A status is made from a key and string arguments.
 * `localizedText` later resolves the key's template and fills it. For the few keys listed in
 * `leadingCounts`, it first rewrites the leading numeric arguments in the current locale's number
 * style. A nested status is rendered first, recursively, and becomes the single argument of its
 * outer key. The title and status helpers only choose keys, so the words are settled at the moment
 * the text is asked for.
 */
#include "DomainPresentation.h"

#include <QtCore/QHash>

#include <BerthixDomain/Overloaded.h>

#include <algorithm>

namespace BerthixUI {

using BerthixL10n::Key;

namespace {

// A status carries its values as texts. These keys begin with counts, as many as the table says, which the window
// writes as its language writes numbers ("2,000" in English, "2.000" in German); the tables' own formatting groups no
// digits. Other numbers (an error code, a schema version, a name made of digits) stay as told.
qsizetype leadingCounts(const QString &key)
{
    // Built once, on the first call, from the keys' raw strings, because statuses carry their keys
    // as raw strings rather than as `Key` values.
    static const QHash<QString, qsizetype> counts{
        {BerthixL10n::toRaw(Key::dockStoreTooManyTiles), 1},
        {BerthixL10n::toRaw(Key::coordinatorAppCatalogUpdated), 1},
        {BerthixL10n::toRaw(Key::coordinatorRecoveredPendingIcons), 1},
        {BerthixL10n::toRaw(Key::styleBatchApplyCompleted), 2},
        {BerthixL10n::toRaw(Key::styleBatchResetCompleted), 1},
        {BerthixL10n::toRaw(Key::styleBatchFilledMissingIcons), 1},
    };
    // A key that is not in the table gives 0, so none of its arguments is reformatted.
    return counts.value(key, 0);
}

// Rewrites one argument as a count when it is a whole integer, and returns any other argument
// unchanged.
QString countText(const QString &value)
{
    bool isNumber = false;
    // `toLongLong` succeeds only when the whole string is an integer, so "2000" is reformatted
    // while "12a", "1.5" or an empty string come back as given.
    const qlonglong count = value.toLongLong(&isNumber);
    return isNumber ? BerthixL10n::count(count) : value;
}

} // namespace

BerthixStatus localized(Key key, QStringList arguments)
{
    return BerthixStatus::localized(BerthixL10n::toRaw(key), std::move(arguments));
}

BerthixStatus localized(Key key, BerthixStatus status)
{
    return BerthixStatus::localizedStatus(BerthixL10n::toRaw(key), std::move(status));
}

QString localizedText(const BerthixStatus &status)
{
    // The locale is rebuilt on every call, so numbers follow whatever language is in force when
    // the text is made.
    const QLocale locale(BerthixL10n::localizationIdentifier());
    const auto fill = [&locale](const QString &key, const QList<BaseLocalization::FormatArgument> &arguments) {
        return BaseLocalization::format(BerthixL10n::resolve(key), arguments, locale);
    };
    return std::visit(BerthixDomain::Overloaded{
                          [&](const BerthixStatus::Localized &keyed) {
                              QList<BaseLocalization::FormatArgument> arguments(keyed.arguments.begin(),
                                                                                keyed.arguments.end());
                              // Clamped to the arguments actually present. For example,
                              // `styleBatchApplyCompleted` with only one argument reformats only
                              // that one rather than indexing past the end.
                              const qsizetype counts = std::min(leadingCounts(keyed.key), arguments.size());
                              for (qsizetype index = 0; index < counts; ++index)
                                  arguments[index] = countText(keyed.arguments.at(index));
                              return fill(keyed.key, arguments);
                          },
                          [&](const BerthixStatus::LocalizedStatus &nested) {
                              // A nested status is filled in first and becomes the only argument,
                              // to any depth. An empty nested pointer gives an empty argument.
                              return fill(nested.key, {nested.status ? localizedText(*nested.status) : QString()});
                          },
                          [](const BerthixStatus::External &external) { return external.text; },
                          [](const BerthixStatus::None &) { return QString(); },
                      },
                      status.value());
}

BerthixStatus displayStatus(BerthixSortMode mode)
{
    // Each case returns, and `Q_UNREACHABLE` marks the end after the switch, so the function has
    // no fall-through return.
    switch (mode) {
    case BerthixSortMode::none:
        return localized(Key::sortCustom);
    case BerthixSortMode::recent:
        return localized(Key::sortRecent);
    case BerthixSortMode::nameAZ:
        return localized(Key::sortName);
    case BerthixSortMode::useCount:
        return localized(Key::sortUseCount);
    case BerthixSortMode::color:
        return localized(Key::sortColor);
    }
    Q_UNREACHABLE();
}

// The same text the status would give, made at once in the current language.
QString displayTitle(BerthixSortMode mode)
{
    return localizedText(displayStatus(mode));
}

QString title(BerthixDockSeparatorItem separator)
{
    return BerthixL10n::text(separator == BerthixDockSeparatorItem::small ? Key::dockSeparatorSmall
                                                                          : Key::dockSeparatorLarge);
}

QString title(const BerthixDockIconItem &item)
{
    // An application's title is its own name, never looked up in the localization tables.
    if (const std::optional<BerthixDockApp> app = item.app())
        return app->name();
    // An item that has no application is expected to hold a separator, which is dereferenced here.
    return title(*item.separator());
}

std::optional<BerthixStatus> status(const BerthixDockLayoutEditResult &result)
{
    // An edit without a code was ignored and produces no message.
    if (!result.code())
        return std::nullopt;
    const BerthixDockLayoutEditCode &code = *result.code();
    using Kind = BerthixDockLayoutEditCode::Kind;
    // Every kind except `reordered` passes the item's title as the template's single argument.
    switch (code.kind()) {
    case Kind::added:
        return localized(Key::dockLayoutAdded, {code.title()});
    case Kind::inserted:
        return localized(Key::dockLayoutInserted, {code.title()});
    case Kind::pinned:
        return localized(Key::dockLayoutPinned, {code.title()});
    case Kind::removed:
        return localized(Key::dockLayoutRemoved, {code.title()});
    case Kind::duplicate:
        return localized(Key::dockLayoutDuplicate, {code.title()});
    case Kind::reordered:
        return localized(Key::dockLayoutReordered);
    }
    Q_UNREACHABLE();
}

} // namespace BerthixUI
