#pragma once

#include <BaseSecureStorage/QZSecureValueStore.h>

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

// The e-mail and password the user asked the e-mail login to remember: the address normalised, the password as typed.
struct ModAccountRememberedEmailCredential
{
    QString email;
    QString password;

    bool operator==(const ModAccountRememberedEmailCredential &) const = default;
};

// A remembered credential that cannot be trusted, whether found in the keychain or about to be written.
class ModAccountEmailCredentialVaultError final : public std::exception
{
public:
    enum class Kind { invalidStoredCredential };

    ModAccountEmailCredentialVaultError(Kind kind = Kind::invalidStoredCredential)
        : m_kind(kind)
    {
    }

    Kind kind() const { return m_kind; }
    const char *what() const noexcept override;

private:
    Kind m_kind;
};

// Reads, writes and removes the one keychain item "email-credential-v1", and hands out only what passes the login's
// own address and password rules. Copies share the store; no state of its own.
class ModAccountEmailCredentialVault
{
public:
    static const QString itemKey;

    explicit ModAccountEmailCredentialVault(std::shared_ptr<QZSecureValueStore> store);

    // The remembered credential, or nothing. A store failure reaches the caller unchanged; an item that does not
    // decode or fails a rule is removed (whatever that removal does) and reported as invalidStoredCredential.
    QCoro::Task<std::optional<ModAccountRememberedEmailCredential>> credential() const;
    // Remembering: writes the normalised address and the password, or throws invalidStoredCredential without touching
    // the store when either fails its rule. Not remembering: removes the item. Store failures reach the caller.
    QCoro::Task<void> apply(QString email, QString password, bool rememberPassword) const;
    // Removes the item, whatever it holds.
    QCoro::Task<void> remove() const;

private:
    static QCoro::Task<std::optional<ModAccountRememberedEmailCredential>> credentialIn(
        std::shared_ptr<QZSecureValueStore> store);
    static QCoro::Task<void> applyTo(std::shared_ptr<QZSecureValueStore> store, QString email, QString password,
                                     bool rememberPassword);

    std::shared_ptr<QZSecureValueStore> m_store;
};
