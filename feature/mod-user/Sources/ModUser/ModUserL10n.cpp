/*
 * Specializes ModUserL10n::table. The specialization pairs each ModUserL10nKey, by its position,
 * with a string identifier, and names the Qt resource prefix ":/ModUser" where the translations
 * are found.
 */
#include "ModUserL10n.h"

// In the order of the enumeration: a key's string is found by its position.
template<>
const BaseLocalization::KeyedTable<ModUserL10nKey, 37> &ModUserL10n::table()
{
    // A function-local static, so the table is built once on the first resolve, with thread-safe
    // initialization, and every later call shares it. The count 37 must equal both the number of
    // enumerators and the number of strings. A new key has to go into the enumeration and into
    // this list at the same position; otherwise every key after it resolves to its neighbour's
    // string.
    static const BaseLocalization::KeyedTable<ModUserL10nKey, 37> shared(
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
    // A reference to the static, valid for the rest of the program.
    return shared;
}
