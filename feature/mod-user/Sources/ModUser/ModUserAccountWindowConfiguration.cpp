/*
 * Builds the standard logout and deletion confirmation texts from localization keys. The product
 * name fills the title and the retained-data description fills the message. The confirm and cancel
 * labels are resolved without arguments.
 */
#include "ModUserAccountWindowConfiguration.h"

#include <ModUser/ModUserL10n.h>

namespace {

using Key = ModUserL10n::Key;

// One helper for both confirmations, so the two always take their arguments in the same places.
ModUserAccountConfirmationTexts confirmation(Key title, Key message, Key confirm, const QString &productName,
                                             const QString &retainedLocalDataDescription)
{
    // The braces fill the aggregate by position: title, message, confirm title, cancel title, in
    // the order of the struct's fields.
    return {ModUserL10n::format(title, {productName}), ModUserL10n::format(message, {retainedLocalDataDescription}),
            ModUserL10n::resolve(confirm), ModUserL10n::resolve(Key::cancel)};
}

} // namespace

ModUserAccountLogoutConfirmationConfiguration ModUserAccountLogoutConfirmationConfiguration::standard(
    const QString &productName, const QString &retainedLocalDataDescription)
{
    return {confirmation(Key::logoutConfirmationTitle, Key::logoutConfirmationMessage, Key::logout, productName,
                         retainedLocalDataDescription)};
}

ModUserAccountDeletionConfirmationConfiguration ModUserAccountDeletionConfirmationConfiguration::standard(
    const QString &productName, const QString &retainedLocalDataDescription)
{
    // Differs from logout only in its keys; the confirm button uses the delete-account label.
    return {confirmation(Key::accountDeletionConfirmationTitle, Key::accountDeletionConfirmationMessage,
                         Key::deleteAccount, productName, retainedLocalDataDescription)};
}
