/*
 * Computes what the account section and the identity bar show for one account state: the status
 * line, the account name, the identity text and its tone, and which actions are allowed. The texts
 * come from the localization table through statusText and accountText. tone ranks a failure above
 * everything else and otherwise follows the status. The action flags all turn off while the state
 * is loading, and sign-in and logout also depend on whether a session exists.
 */
#include "ModUserAccountPresentation.h"

#include <ModUser/ModUserGraphemes.h>
#include <ModUser/ModUserL10n.h>

namespace {

using Key = ModUserL10n::Key;
using Status = ModAccountStatus;

QString statusText(const ModAccountState &state)
{
    switch (state.status) {
    case Status::signedOut:
        return ModUserL10n::resolve(Key::statusSignedOut);
    case Status::loading:
        return ModUserL10n::resolve(Key::statusLoading);
    case Status::ready:
        // The signed-in text is formatted with the session's channel.
        return state.session ? ModUserL10n::format(Key::statusSignedIn, {state.session->channel})
                             : ModUserL10n::resolve(Key::statusReadyAnonymous);
    case Status::offline:
        return ModUserL10n::resolve(Key::statusOffline);
    }
    // Reached only by a status outside the listed enumerators.
    return ModUserL10n::resolve(Key::statusSignedOut);
}

QString accountText(const ModAccountState &state)
{
    if (!state.session)
        return ModUserL10n::resolve(Key::accountSignedOut);
    // Blanks are a nickname too: only an empty one gives way to the account number.
    if (!state.session->nickname.isEmpty())
        return state.session->nickname;
    // Only the last six graphemes of the account number are shown. For example, an account number
    // "1234567890" would be formatted with "567890".
    return ModUserL10n::format(Key::accountMasked, {ModUserGraphemes::last(state.session->accountNo, 6)});
}

} // namespace

ModUserAccountPresentation::ModUserAccountPresentation(const ModAccountState &accountState, bool loginProviderAvailable)
    : status(statusText(accountState))
    , account(accountText(accountState))
    , identityStatus(ModUserL10n::resolve(accountState.session ? Key::identitySignedIn : Key::identitySignedOut))
    , identityStatusTone(tone(accountState, loginProviderAvailable))
    , canSignIn(loginProviderAvailable && accountState.status != Status::loading && !accountState.session)
    , canRefresh(accountState.status != Status::loading)
    , canLogout(accountState.status != Status::loading && accountState.session.has_value())
{
}

// Any failure gives warning whatever the status. Without a failure, being signed out is a warning
// only when a provider could sign the user in; otherwise it is neutral, since the user can do
// nothing about it. For example, status ready with no session and an unavailable provider gives
// neutral.
QZStatusTone ModUserAccountPresentation::tone(const ModAccountState &accountState, bool loginProviderAvailable)
{
    if (accountState.failure)
        return QZStatusTone::warning;
    const QZStatusTone signedOut = loginProviderAvailable ? QZStatusTone::warning : QZStatusTone::neutral;
    switch (accountState.status) {
    case Status::signedOut:
        return signedOut;
    case Status::loading:
        return QZStatusTone::info;
    case Status::ready:
        return accountState.session ? QZStatusTone::success : signedOut;
    case Status::offline:
        return QZStatusTone::warning;
    }
    return signedOut;
}
