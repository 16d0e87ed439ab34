#include "ModFeedbackL10n.h"

#include <BaseLocalization/QZLocalizationCenter.h>
#include <BaseLocalization/QZLocalizationTable.h>

#include <array>

namespace ModFeedbackL10n {

namespace {

// In the order of the enumeration: a key's raw value is found by its position.
const std::array<QString, keyCount> &rawValues()
{
    static const std::array<QString, keyCount> values{{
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
    }};
    return values;
}

// Made once for the process on first use; a function-local static is safe from several threads at once.
const QZLocalizationTable &table()
{
    static const QZLocalizationTable shared(QStringLiteral("Localizable"), QStringLiteral(":/ModFeedback"),
                                            QZLocalizationCenter::shared());
    return shared;
}

} // namespace

QString rawValue(Key key)
{
    return rawValues().at(static_cast<std::size_t>(key));
}

std::optional<Key> fromRaw(const QString &raw)
{
    const auto &values = rawValues();
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (values[index] == raw)
            return static_cast<Key>(index);
    }
    return std::nullopt;
}

QString resolve(Key key)
{
    return table().resolve(rawValue(key));
}

QString format(Key key, const QList<FormatArgument> &arguments)
{
    QList<BaseLocalization::FormatArgument> converted;
    for (const FormatArgument &argument : arguments)
        converted.append(
            std::visit([](const auto &value) { return BaseLocalization::FormatArgument(value); }, argument));
    return table().format(rawValue(key), converted);
}

} // namespace ModFeedbackL10n
