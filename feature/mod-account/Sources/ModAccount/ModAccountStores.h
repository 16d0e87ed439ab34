#pragma once

#include <BaseInject/QZAppEnvironment.h>
#include <BaseSecureStorage/QZKeychainSecureValueStore.h>

// The keychain namespaces of the account library: the environment's identifier and backend app id, then a suffix.
namespace ModAccountStores {

inline const QString accountSuffix = QStringLiteral("account");

inline QZSecureStorageNamespace storeNamespace(const QZAppEnvironment &environment, const QString &suffix)
{
    return {environment.identity().identifier, environment.identity().backendAppID, suffix};
}

} // namespace ModAccountStores
