/*
 * Supplies the account library's key table, built once on the first call as a function-local
 * static and then shared for the program's life. A key's string is found by its position, so each
 * string's index must equal its key's position in ModAccountL10nKey. Adding, removing or moving an
 * entry here needs the same change in the enumeration. The count 45 must change in both places,
 * and in the header's declarations.
 */
#include "ModAccountL10n.h"

// In the order of the enumeration: a key's string is found by its position.
template<>
const BaseLocalization::KeyedTable<ModAccountL10nKey, 45> &ModAccountL10n::table()
{
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe; later calls return the same object.
    static const BaseLocalization::KeyedTable<ModAccountL10nKey, 45> shared(
        {{
            QStringLiteral("provider.email"),
            QStringLiteral("action.continue"),
            QStringLiteral("action.cancel"),
            QStringLiteral("action.sign_in"),
            QStringLiteral("action.create_account"),
            QStringLiteral("action.forgot_password"),
            QStringLiteral("action.reset_password"),
            QStringLiteral("action.resend"),
            QStringLiteral("action.resend_countdown"),
            QStringLiteral("action.change_email"),
            QStringLiteral("field.email_label"),
            QStringLiteral("field.email_placeholder"),
            QStringLiteral("field.code_label"),
            QStringLiteral("field.code_placeholder"),
            QStringLiteral("field.password_label"),
            QStringLiteral("field.password_placeholder"),
            QStringLiteral("field.new_password_label"),
            QStringLiteral("field.confirm_password_label"),
            QStringLiteral("field.confirm_password_placeholder"),
            QStringLiteral("field.remember_password"),
            QStringLiteral("title.account_access"),
            QStringLiteral("title.sign_in"),
            QStringLiteral("title.create_account"),
            QStringLiteral("title.reset_password"),
            QStringLiteral("message.account_access"),
            QStringLiteral("message.sign_in"),
            QStringLiteral("message.create_account"),
            QStringLiteral("message.reset_password"),
            QStringLiteral("message.registration_code_sent"),
            QStringLiteral("message.password_reset_code_sent"),
            QStringLiteral("message.password_rule"),
            QStringLiteral("progress.checking_email"),
            QStringLiteral("progress.sending_code"),
            QStringLiteral("progress.resending_code"),
            QStringLiteral("progress.signing_in"),
            QStringLiteral("progress.creating_account"),
            QStringLiteral("progress.resetting_password"),
            QStringLiteral("error.invalid_email"),
            QStringLiteral("error.invalid_code"),
            QStringLiteral("error.invalid_password"),
            QStringLiteral("error.password_mismatch"),
            QStringLiteral("error.email_send_failed"),
            QStringLiteral("error.email_login_failed"),
            QStringLiteral("error.account_deletion_failed"),
            QStringLiteral("error.login_service_unreachable"),
        }},
        QStringLiteral(":/ModAccount"));
    return shared;
}
