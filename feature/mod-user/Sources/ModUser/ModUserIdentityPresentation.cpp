/*
 * Turns an account state into what the identity bar shows: a title, a status line, a tone, an
 * avatar URL and an initial. resolve takes the avatar from the session, if there is one, in every
 * case. Without a login provider it shows only the product name, with an empty status and the
 * success tone. Otherwise texts() picks the title and status from the account status and the
 * session, and ModUserAccountPresentation::tone picks the tone. The constructor derives the
 * initial from the finished title when the caller gives none.
 */
#include "ModUserIdentityPresentation.h"

#include <ModUser/ModUserAccountPresentation.h>
#include <ModUser/ModUserGraphemes.h>
#include <ModUser/ModUserL10n.h>

namespace {

using Key = ModUserL10n::Key;
using Status = ModAccountStatus;

// The title and status pair that texts() hands back to resolve.
struct Texts
{
    QString title;
    QString status;
};

Texts texts(const QString &productName, const ModAccountState &state)
{
    // A nickname made only of blanks counts as none, so the title falls back to the product name;
    // " Ada " gives "Ada".
    std::optional<QString> nickname;
    if (state.session && !state.session->nickname.trimmed().isEmpty())
        nickname = state.session->nickname.trimmed();
    const QString named = nickname.value_or(productName);
    // Used for signedOut, for ready without a session, and for the fallback after the switch, so
    // all three read the same.
    const Texts signedOut{ModUserL10n::resolve(Key::accountAccess), ModUserL10n::resolve(Key::identitySignedOut)};
    switch (state.status) {
    case Status::signedOut:
        return signedOut;
    case Status::ready:
        // Ready without a session is shown as signed out, with the account-access text as the
        // title rather than the name.
        return state.session ? Texts{named, ModUserL10n::resolve(Key::identitySignedIn)} : signedOut;
    case Status::loading:
        // Loading keeps the name, which is the product name when there is no session.
        return {named, ModUserL10n::resolve(Key::statusLoading)};
    case Status::offline:
        // Joins two localized texts with a middle dot. The second half says signed in or signed
        // out depending only on whether a session is present.
        return {named, ModUserL10n::resolve(Key::statusOffline) + QStringLiteral(" \u00B7 ")
                           + ModUserL10n::resolve(state.session ? Key::identitySignedIn : Key::identitySignedOut)};
    }
    // Reached only when status holds a value that no case above matches.
    return signedOut;
}

} // namespace

// avatarInitial is built from this->title, the member, because the title parameter has already
// been moved from. This works only because title is declared before avatarInitial and is therefore
// initialized first.
ModUserIdentityPresentation::ModUserIdentityPresentation(QString title, QString status, QZStatusTone statusTone,
                                                         std::optional<QUrl> avatarURL,
                                                         std::optional<QString> avatarInitial)
    : title(std::move(title))
    , status(std::move(status))
    , statusTone(statusTone)
    , avatarURL(std::move(avatarURL))
    , avatarInitial(avatarInitial ? std::move(*avatarInitial) : initial(this->title))
{
}

QString ModUserIdentityPresentation::initial(const QString &title)
{
    // An empty or all-blank title leaves nothing to take, so the initial becomes "?".
    const QString first = ModUserGraphemes::first(title.trimmed());
    return first.isEmpty() ? QStringLiteral("?") : first.toUpper();
}

ModUserIdentityPresentation ModUserIdentityPresentation::resolve(const QString &productName,
                                                                 const ModAccountState &accountState,
                                                                 bool loginProviderAvailable)
{
    std::optional<QUrl> avatar = accountState.session ? accountState.session->avatarURL : std::nullopt;
    // Without a login provider, the initial comes from the product name through the constructor.
    if (!loginProviderAvailable)
        return {productName, QString(), QZStatusTone::success, std::move(avatar)};
    Texts resolved = texts(productName, accountState);
    return {std::move(resolved.title), std::move(resolved.status), ModUserAccountPresentation::tone(accountState, true),
            std::move(avatar)};
}
