#include "ModUserL10n.h"

#include <BaseLocalization/KeyedTable.h>

namespace ModUserL10n {

namespace {

// Made once for the process on first use; the raw values are in the order of the enumeration.
const BaseLocalization::KeyedTable<Key, keyCount> &table()
{
    static const BaseLocalization::KeyedTable<Key, keyCount> shared(
        {{
            QStringLiteral("action.account_access"),
            QStringLiteral("action.retry"),
            QStringLiteral("action.logout"),
            QStringLiteral("action.delete_account"),
            QStringLiteral("action.cancel"),
            QStringLiteral("progress.loading"),
            QStringLiteral("progress.signing_in"),
            QStringLiteral("progress.refreshing"),
            QStringLiteral("progress.logging_out"),
            QStringLiteral("progress.deleting_account"),
            QStringLiteral("status.signed_out"),
            QStringLiteral("status.loading"),
            QStringLiteral("status.signed_in"),
            QStringLiteral("status.ready_anonymous"),
            QStringLiteral("status.offline"),
            QStringLiteral("account.masked"),
            QStringLiteral("account.signed_out"),
            QStringLiteral("identity.signed_in"),
            QStringLiteral("identity.signed_out"),
            QStringLiteral("confirmation.logout.title"),
            QStringLiteral("confirmation.logout.message"),
            QStringLiteral("confirmation.account_deletion.title"),
            QStringLiteral("confirmation.account_deletion.message"),
            QStringLiteral("error.backend_disabled"),
            QStringLiteral("error.login_unavailable"),
            QStringLiteral("error.authentication_required"),
            QStringLiteral("error.invalid_provider_session"),
            QStringLiteral("error.invalid_response"),
            QStringLiteral("error.secure_storage"),
            QStringLiteral("error.stored_data_invalid"),
            QStringLiteral("error.cancelled"),
            QStringLiteral("error.timed_out"),
            QStringLiteral("error.network_unavailable"),
            QStringLiteral("error.deletion_unsupported"),
            QStringLiteral("error.unexpected_failure"),
            QStringLiteral("error.invalid_url"),
            QStringLiteral("error.request_failed"),
        }},
        QStringLiteral(":/ModUser"));
    return shared;
}

} // namespace

QString rawValue(Key key)
{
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

QString format(Key key, const QString &argument)
{
    return table().format(key, {argument});
}

} // namespace ModUserL10n
