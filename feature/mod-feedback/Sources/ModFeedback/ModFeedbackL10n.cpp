/*
 * Backs the feedback texts with one shared keyed table, built from raw string keys listed in
 * enumeration order. rawValue, fromRaw, resolve and format all pass their work to that table, so
 * every lookup in the process reads the same instance. Only format does work of its own,
 * converting the caller's arguments on each call before handing them over.
 */
#include "ModFeedbackL10n.h"

#include <BaseLocalization/KeyedTable.h>

namespace ModFeedbackL10n {

namespace {

// In the order of the enumeration: a key's raw value is found by its position.
std::array<QString, keyCount> rawValues()
{
    // This list must keep the same length and order as the enumeration. For example,
    // Key::replyClosed sits at position 15 and maps to "reply.closed". An entry added or moved out
    // of step shifts every later key onto another key's text.
    return {{
        QStringLiteral("action.submit"),
        QStringLiteral("action.load_more"),
        QStringLiteral("action.reply"),
        QStringLiteral("action.sign_in"),
        QStringLiteral("action.close"),
        QStringLiteral("action.cancel"),
        QStringLiteral("action.history"),
        QStringLiteral("action.discard"),
        QStringLiteral("action.keep_editing"),
        QStringLiteral("compose.diagnostics_included"),
        QStringLiteral("compose.details_placeholder"),
        QStringLiteral("compose.character_count"),
        QStringLiteral("discard.title"),
        QStringLiteral("discard.message"),
        QStringLiteral("reply.placeholder"),
        QStringLiteral("reply.closed"),
        QStringLiteral("section.history"),
        QStringLiteral("section.new"),
        QStringLiteral("history.empty"),
        QStringLiteral("history.sign_in_required"),
        QStringLiteral("progress.history"),
        QStringLiteral("progress.more"),
        QStringLiteral("progress.submitting"),
        QStringLiteral("progress.replying"),
        QStringLiteral("progress.conversation"),
        QStringLiteral("standard.introduction"),
        QStringLiteral("standard.window_title"),
        QStringLiteral("detail.select"),
        QStringLiteral("detail.status"),
        QStringLiteral("detail.me"),
        QStringLiteral("detail.support"),
        QStringLiteral("detail.me_author"),
        QStringLiteral("detail.support_author"),
        QStringLiteral("reply.sent"),
        QStringLiteral("status.pending"),
        QStringLiteral("status.replied"),
        QStringLiteral("status.closed"),
        QStringLiteral("status.unknown"),
        QStringLiteral("error.empty"),
        QStringLiteral("error.too_long"),
        QStringLiteral("error.invalid_page"),
        QStringLiteral("error.login_unavailable"),
        QStringLiteral("error.authentication_required"),
        QStringLiteral("error.backend_disabled"),
        QStringLiteral("error.request_cancelled"),
        QStringLiteral("error.request_timed_out"),
        QStringLiteral("error.network_unavailable"),
        QStringLiteral("error.unexpected_failure"),
        QStringLiteral("error.invalid_response"),
        QStringLiteral("error.secure_storage"),
    }};
}

// Made once for the process on first use; a function-local static is safe from several threads at once.
const BaseLocalization::KeyedTable<Key, keyCount> &table()
{
    // Built from the raw values together with the Qt resource path ":/ModFeedback".
    static const BaseLocalization::KeyedTable<Key, keyCount> shared(rawValues(), QStringLiteral(":/ModFeedback"));
    return shared;
}

} // namespace

QString rawValue(Key key)
{
    // Gives the raw key string for the enumerator, not a resolved text.
    return table().rawValue(key);
}

std::optional<Key> fromRaw(const QString &raw)
{
    return table().fromRaw(raw);
}

QString resolve(Key key)
{
    return table().resolve(key);
}

QString format(Key key, const QList<FormatArgument> &arguments)
{
    // Each argument's alternative, whatever its type, is converted by the matching
    // BaseLocalization::FormatArgument constructor. The arguments keep their order.
    QList<BaseLocalization::FormatArgument> converted;
    for (const FormatArgument &argument : arguments)
        converted.append(
            std::visit([](const auto &value) { return BaseLocalization::FormatArgument(value); }, argument));
    // The converted list is passed with the key to the shared table; the conversion is repeated on
    // every call.
    return table().format(key, converted);
}

} // namespace ModFeedbackL10n
