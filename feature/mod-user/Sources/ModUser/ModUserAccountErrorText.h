#pragma once

#include <QString>

#include <exception>

class ModAccountClientError;

// What the account section tells the user about a failed account operation: a text of the account window's table for
// every case, or the service's own words where it sent some; never the developer's description, never empty.
namespace ModUserAccountErrorText {

QString message(const ModAccountClientError &error);
// An error that is not the account client's is reported as an unexpected failure.
QString message(const std::exception_ptr &error);

// Whether refreshing the account can mend what `error` reports, for an account with or without a session. A keychain
// that refused to keep a new sign-in leaves nothing to refresh: signing in again, once the keyring is unlocked, is the
// one way on, and a Refresh beside it would only mislead.
bool refreshMends(const ModAccountClientError &error, bool hasSession);
bool refreshMends(const std::exception_ptr &error, bool hasSession);

} // namespace ModUserAccountErrorText
