#pragma once

#include <CoreUI/Content/StatusTone.h>
#include <ModAccountAPI/ModAccountTypes.h>

#include <QString>

// What the account section shows for one account state: its texts, the tone of the identity summary and which
// actions it may offer. A value computed afresh on every render, in the current language.
struct ModUserAccountPresentation
{
    ModUserAccountPresentation(const ModAccountState &accountState, bool loginProviderAvailable);

    QString status; // one line on the state of the account
    QString account; // the nickname, the masked account number or the signed-out text
    QString identityStatus;
    QZStatusTone identityStatusTone = QZStatusTone::neutral;
    bool canSignIn = false;
    bool canRefresh = false;
    bool canLogout = false; // logout and account deletion

    // The tone of the identity for the state (the identity bar uses it too).
    static QZStatusTone tone(const ModAccountState &accountState, bool loginProviderAvailable);

    bool operator==(const ModUserAccountPresentation &) const = default;
};
