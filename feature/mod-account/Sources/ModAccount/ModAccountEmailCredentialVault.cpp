/*
 * Keeps one remembered e-mail credential as a compact JSON object in a secure value store under a
 * fixed key. Reading decodes the object and applies the login's address and password rules again,
 * removing and rejecting anything that fails. Writing normalises the address and validates it
 * before storing. The member methods hand their store to static coroutines, so each suspended
 * coroutine holds its own reference to the store rather than to the vault.
 */
#include "ModAccountEmailCredentialVault.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <ModAccount/ModAccountEmailAddress.h>

namespace {

// Anything other than a JSON object with string "email" and "password" members yields nothing,
// e.g. a missing password or a numeric email.
std::optional<ModAccountRememberedEmailCredential> decoded(const QByteArray &data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue email = object.value(QStringLiteral("email"));
    const QJsonValue password = object.value(QStringLiteral("password"));
    if (!email.isString() || !password.isString())
        return std::nullopt;
    return ModAccountRememberedEmailCredential{email.toString(), password.toString()};
}

bool passesRules(const ModAccountRememberedEmailCredential &credential)
{
    return ModAccountEmailAddress::isPlausible(credential.email)
           && ModAccountEmailInputRules::isValidPassword(credential.password);
}

} // namespace

const char *ModAccountEmailCredentialVaultError::what() const noexcept
{
    return "the remembered e-mail credential is not valid";
}

const QString ModAccountEmailCredentialVault::itemKey = QStringLiteral("email-credential-v1");

ModAccountEmailCredentialVault::ModAccountEmailCredentialVault(std::shared_ptr<QZSecureValueStore> store)
    : m_store(std::move(store))
{
}

QCoro::Task<std::optional<ModAccountRememberedEmailCredential>> ModAccountEmailCredentialVault::credential() const
{
    return credentialIn(m_store);
}

QCoro::Task<void> ModAccountEmailCredentialVault::apply(QString email, QString password, bool rememberPassword) const
{
    return applyTo(m_store, std::move(email), std::move(password), rememberPassword);
}

QCoro::Task<void> ModAccountEmailCredentialVault::remove() const
{
    return m_store->remove(itemKey);
}

QCoro::Task<std::optional<ModAccountRememberedEmailCredential>> ModAccountEmailCredentialVault::credentialIn(
    std::shared_ptr<QZSecureValueStore> store)
{
    QCoro::Task<std::optional<QByteArray>> reading = store->read(itemKey);
    const std::optional<QByteArray> data = co_await std::move(reading);
    // An absent item is not an error: nothing was remembered.
    if (!data)
        co_return std::nullopt;
    const std::optional<ModAccountRememberedEmailCredential> credential = decoded(*data);
    // isPlausible normalises the address only for the check, so a stored address with upper case
    // would still pass and be returned as stored.
    if (credential && passesRules(*credential))
        co_return credential;
    try {
        QCoro::Task<void> removal = store->remove(itemKey);
        co_await std::move(removal);
    } catch (const QZSecureStorageError &) {
        // The item is untrustworthy either way; the next read tries the removal again.
    }
    // Reached for an item that did not decode or failed a rule, after the removal was attempted. A
    // QZSecureStorageError from the removal is swallowed; any other exception from it propagates
    // instead of this error.
    throw ModAccountEmailCredentialVaultError();
}

QCoro::Task<void> ModAccountEmailCredentialVault::applyTo(std::shared_ptr<QZSecureValueStore> store, QString email,
                                                          QString password, bool rememberPassword)
{
    // Not remembering removes the item without validating the arguments.
    if (!rememberPassword) {
        QCoro::Task<void> removal = store->remove(itemKey);
        co_await std::move(removal);
        co_return;
    }
    // Only the address is normalised; the password is stored exactly as typed.
    const ModAccountRememberedEmailCredential credential{ModAccountEmailAddress::normalized(email), password};
    if (!passesRules(credential))
        throw ModAccountEmailCredentialVaultError();
    // QJsonObject writes its members in key order, which puts "email" before "password".
    const QJsonObject object{{QStringLiteral("email"), credential.email},
                             {QStringLiteral("password"), credential.password}};
    QCoro::Task<void> writing = store->write(QJsonDocument(object).toJson(QJsonDocument::Compact), itemKey);
    co_await std::move(writing);
}
