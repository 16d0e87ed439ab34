#pragma once

#include <QString>

#include <memory>
#include <optional>

class QZSQLiteDatabase;

namespace BackendStandIn {

struct BackendAccount
{
    QString accountNo;
    QString appID;
    QString channel;
    QString email;
    QString nickname;
    QString avatarURL;

    bool operator==(const BackendAccount &) const = default;
};

// Accounts and their sessions. Passwords and session tokens are kept as salted or plain hashes only.
class BackendAccounts
{
public:
    explicit BackendAccounts(std::shared_ptr<QZSQLiteDatabase> database);

    static void createTables(QZSQLiteDatabase &database);

    void create(const BackendAccount &account, const QString &password);
    bool checkPassword(const QString &accountNo, const QString &password) const;
    void setPassword(const QString &accountNo, const QString &password);
    // The application's account of that e-mail address.
    std::optional<BackendAccount> findByEmail(const QString &appID, const QString &email) const;
    // The account and all its sessions.
    void remove(const QString &accountNo);
    // Every session of the account ends, as when it signs out everywhere; the account stays.
    void endSessions(const QString &accountNo);
    // A new random session token for the account.
    QString openSession(const QString &accountNo);
    // A session with the given token (tests pick tokens they can recognise).
    void addSession(const QString &accountNo, const QString &token);
    // The account that the token opens, when it belongs to that account number.
    std::optional<BackendAccount> authenticate(const QString &accountNo, const QString &token) const;

private:
    std::shared_ptr<QZSQLiteDatabase> m_database;
};

} // namespace BackendStandIn
