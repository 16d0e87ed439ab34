/*
 * Keeps accounts and their sessions in two SQLite tables reached through a shared
 * QZSQLiteDatabase, each operation running as one named read or write callback on it. A password
 * is stored as a fresh 16-byte random salt plus a PBKDF2-SHA256 digest, and it is checked by
 * recomputing the digest with the stored salt. A session token is stored only as
 * BackendServer::tokenHash of it, so authenticate hashes the presented token and joins sessions to
 * accounts. createTables must have run on the database before the other methods are used.
 */
#include "BackendAccounts.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <BaseDatabase/QZSQLiteDatabase.h>
#include <SQLiteCpp/Statement.h>

#include <BackendStandIn/BackendColumns.h>
#include <BackendStandIn/BackendServer.h>

#include <array>

namespace BackendStandIn {

namespace {

// The PBKDF2 iteration count is not stored per row, so changing it makes every existing digest
// fail checkPassword.
constexpr int passwordIterations = 10000;

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // Draws from the system source of randomness rather than the seeded global generator; this
    // feeds both the salts and the session tokens.
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

QByteArray passwordDigest(const QString &password, const QByteArray &salt)
{
    // The key is 32 bytes long, and create, setPassword and checkPassword all derive it the same
    // way.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, passwordIterations,
                                              32);
}

std::string text(const QString &value)
{
    return value.toStdString();
}

// A row that starts with the six columns of an account, in the order of BackendAccount.
BackendAccount accountRow(SQLite::Statement &statement)
{
    // Columns 0 to 5 fill accountNo, appID, channel, email, nickname and avatarURL, so each SELECT
    // that uses this must list its columns in that order.
    return {columnText(statement, 0), columnText(statement, 1), columnText(statement, 2),
            columnText(statement, 3), columnText(statement, 4), columnText(statement, 5)};
}

void deleteSessions(SQLite::Database &connection, const QString &accountNo)
{
    SQLite::Statement sessions(connection, "DELETE FROM sessions WHERE account_no = ?");
    sessions.bind(1, text(accountNo));
    sessions.exec();
}

} // namespace

BackendAccounts::BackendAccounts(std::shared_ptr<QZSQLiteDatabase> database)
    : m_database(std::move(database))
{
}

void BackendAccounts::createTables(QZSQLiteDatabase &database)
{
    database.write(QStringLiteral("create account tables"), [](SQLite::Database &connection) {
        // IF NOT EXISTS makes a second call harmless. The column order here is the positional
        // order that create binds as 1 to 8.
        connection.exec("CREATE TABLE IF NOT EXISTS accounts (account_no TEXT PRIMARY KEY, app_id TEXT NOT NULL, "
                        "channel TEXT NOT NULL, email TEXT NOT NULL, nickname TEXT NOT NULL, avatar_url TEXT NOT NULL, "
                        "password_salt BLOB NOT NULL, password_hash BLOB NOT NULL)");
        // Sessions are keyed by the token's hash, so a token belongs to one account at a time,
        // while an account may hold many sessions.
        connection.exec("CREATE TABLE IF NOT EXISTS sessions (token_hash TEXT PRIMARY KEY, "
                        "account_no TEXT NOT NULL REFERENCES accounts(account_no))");
    });
}

void BackendAccounts::create(const BackendAccount &account, const QString &password)
{
    // Every account gets its own salt, so two accounts with the same password store different
    // digests.
    const QByteArray salt = randomBytes(16);
    const QByteArray digest = passwordDigest(password, salt);
    m_database->write(QStringLiteral("create account"), [&](SQLite::Database &connection) {
        // The insert is positional, without column names, so it depends on the table's column
        // order. A second account with the same accountNo breaks the primary key, and the write
        // fails.
        SQLite::Statement insert(connection, "INSERT INTO accounts VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, text(account.accountNo));
        insert.bind(2, text(account.appID));
        insert.bind(3, text(account.channel));
        insert.bind(4, text(account.email));
        insert.bind(5, text(account.nickname));
        insert.bind(6, text(account.avatarURL));
        insert.bind(7, salt.constData(), static_cast<int>(salt.size()));
        insert.bind(8, digest.constData(), static_cast<int>(digest.size()));
        insert.exec();
    });
}

bool BackendAccounts::checkPassword(const QString &accountNo, const QString &password) const
{
    return m_database->read(QStringLiteral("check password"), [&](SQLite::Database &connection) {
        SQLite::Statement query(connection, "SELECT password_salt, password_hash FROM accounts WHERE account_no = ?");
        query.bind(1, text(accountNo));
        // An unknown account number gives false, the same answer as a wrong password.
        if (!query.executeStep())
            return false;
        const SQLite::Column saltColumn = query.getColumn(0);
        const SQLite::Column hashColumn = query.getColumn(1);
        const QByteArray salt(static_cast<const char *>(saltColumn.getBlob()), saltColumn.getBytes());
        const QByteArray stored(static_cast<const char *>(hashColumn.getBlob()), hashColumn.getBytes());
        // The digest is derived again from the given password and the stored salt, and then
        // compared with the stored bytes.
        return passwordDigest(password, salt) == stored;
    });
}

void BackendAccounts::setPassword(const QString &accountNo, const QString &password)
{
    // A password change also draws a new salt. Open sessions are left as they are; endSessions
    // ends them.
    const QByteArray salt = randomBytes(16);
    const QByteArray digest = passwordDigest(password, salt);
    m_database->write(QStringLiteral("set password"), [&](SQLite::Database &connection) {
        SQLite::Statement update(connection,
                                 "UPDATE accounts SET password_salt = ?, password_hash = ? WHERE account_no = ?");
        update.bind(1, salt.constData(), static_cast<int>(salt.size()));
        update.bind(2, digest.constData(), static_cast<int>(digest.size()));
        update.bind(3, text(accountNo));
        update.exec();
    });
}

std::optional<BackendAccount> BackendAccounts::findByEmail(const QString &appID, const QString &email) const
{
    return m_database->read(QStringLiteral("find account"), [&](SQLite::Database &connection) {
        SQLite::Statement query(connection, "SELECT account_no, app_id, channel, email, nickname, avatar_url "
                                            "FROM accounts WHERE app_id = ? AND email = ?");
        query.bind(1, text(appID));
        query.bind(2, text(email));
        // When no row matches, the result is empty. When several match, only the first row is
        // used.
        if (!query.executeStep())
            return std::optional<BackendAccount>();
        return std::optional<BackendAccount>(accountRow(query));
    });
}

void BackendAccounts::remove(const QString &accountNo)
{
    m_database->write(QStringLiteral("remove account"), [&](SQLite::Database &connection) {
        // The sessions are deleted first, in the same write, so no session is left naming an
        // account that has been removed.
        deleteSessions(connection, accountNo);
        SQLite::Statement account(connection, "DELETE FROM accounts WHERE account_no = ?");
        account.bind(1, text(accountNo));
        account.exec();
    });
}

void BackendAccounts::endSessions(const QString &accountNo)
{
    m_database->write(QStringLiteral("end sessions"),
                      [&](SQLite::Database &connection) { deleteSessions(connection, accountNo); });
}

QString BackendAccounts::openSession(const QString &accountNo)
{
    // 24 random bytes become a 48-character hex token. The caller gets the plain token; only its
    // hash is stored.
    const QString token = QString::fromLatin1(randomBytes(24).toHex());
    addSession(accountNo, token);
    return token;
}

void BackendAccounts::addSession(const QString &accountNo, const QString &token)
{
    m_database->write(QStringLiteral("add session"), [&](SQLite::Database &connection) {
        // INSERT OR REPLACE means that adding a token that already exists moves it to the given
        // account instead of failing.
        SQLite::Statement insert(connection, "INSERT OR REPLACE INTO sessions VALUES (?, ?)");
        insert.bind(1, text(BackendServer::tokenHash(token)));
        insert.bind(2, text(accountNo));
        insert.exec();
    });
}

std::optional<BackendAccount> BackendAccounts::authenticate(const QString &accountNo, const QString &token) const
{
    return m_database->read(QStringLiteral("authenticate"), [&](SQLite::Database &connection) {
        SQLite::Statement query(connection,
                                "SELECT a.account_no, a.app_id, a.channel, a.email, a.nickname, a.avatar_url "
                                "FROM sessions s JOIN accounts a ON a.account_no = s.account_no "
                                "WHERE s.token_hash = ? AND s.account_no = ?");
        // The token and the account number must both match one session row, so a valid token sent
        // with another account number gives no account.
        query.bind(1, text(BackendServer::tokenHash(token)));
        query.bind(2, text(accountNo));
        if (!query.executeStep())
            return std::optional<BackendAccount>();
        return std::optional<BackendAccount>(accountRow(query));
    });
}

} // namespace BackendStandIn
