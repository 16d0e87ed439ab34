/*
 * Issues six-digit e-mail codes and stores only their hashes, with an absolute expiry, in the
 * email_codes table. Each code is delivered by appending a plain-text message to one file per
 * address under the mail folder. send writes both the row and the message, consume deletes a
 * matching unexpired row, and mailedCodes reads the codes back out of the file. createTables must
 * run on the database before send or consume, because both assume the table exists.
 */
#include "BackendEmailCodes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <BaseDatabase/QZSQLiteDatabase.h>
#include <SQLiteCpp/Statement.h>

#include <BackendStandIn/BackendServer.h>

#include <stdexcept>

namespace BackendStandIn {

namespace {

std::string purposeText(BackendEmailCodes::Purpose purpose)
{
    // Any purpose other than registration maps to password_reset; send and consume must produce
    // the same text, because it is part of the key.
    return purpose == BackendEmailCodes::Purpose::registration ? "registration" : "password_reset";
}

std::int64_t nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

BackendEmailCodes::BackendEmailCodes(std::shared_ptr<QZSQLiteDatabase> database, QString mailDirectory)
    : m_database(std::move(database))
    , m_mailDirectory(std::move(mailDirectory))
{
}

void BackendEmailCodes::createTables(QZSQLiteDatabase &database)
{
    database.write(QStringLiteral("create e-mail code tables"), [](SQLite::Database &connection) {
        connection.exec("CREATE TABLE IF NOT EXISTS email_codes (email TEXT NOT NULL, purpose TEXT NOT NULL, "
                        "code_hash TEXT NOT NULL, expires_at INTEGER NOT NULL, PRIMARY KEY (email, purpose))");
    });
}

QString BackendEmailCodes::mailbox(const QString &email) const
{
    QString name = email;
    // Replacing '%' before '/' keeps distinct addresses distinct: "a/b" becomes "a%2Fb" while
    // "a%2Fb" becomes "a%252Fb".
    name.replace(QLatin1Char('%'), QStringLiteral("%25")).replace(QLatin1Char('/'), QStringLiteral("%2F"));
    return m_mailDirectory + QLatin1Char('/') + name;
}

BackendEmailCodes::Delivery BackendEmailCodes::send(const QString &email, Purpose purpose)
{
    // bounded(1'000'000) gives 0 to 999999, and width 6 with '0' fill pads it, so 42 becomes
    // "000042".
    const QString code =
        QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
    m_database->write(QStringLiteral("store e-mail code"), [&](SQLite::Database &connection) {
        // REPLACE on the (email, purpose) primary key drops the earlier code, so only the newest
        // code for an address and purpose can be consumed.
        SQLite::Statement insert(connection, "INSERT OR REPLACE INTO email_codes VALUES (?, ?, ?, ?)");
        insert.bind(1, email.toStdString());
        insert.bind(2, purposeText(purpose));
        insert.bind(3, BackendServer::tokenHash(code).toStdString());
        // The expiry is stored as an absolute epoch second: at now = 1000 with 1800 seconds of
        // validity, the row holds 2800.
        insert.bind(4, static_cast<int64_t>(nowSeconds() + delivery.expiresAfterSeconds));
        insert.exec();
    });
    // The row is already committed when the mail is written, so a failed write throws while the
    // new code stays valid in the table.
    QDir().mkpath(m_mailDirectory);
    QFile file(mailbox(email));
    const QByteArray message = QStringLiteral("To: %1\nPurpose: %2\nCode: %3\nExpires-After: %4\n\n")
                                   .arg(email, QString::fromStdString(purposeText(purpose)), code)
                                   .arg(delivery.expiresAfterSeconds)
                                   .toUtf8();
    // A short write counts as failure, just as a failed open does.
    if (!file.open(QIODevice::Append) || file.write(message) != message.size())
        throw std::runtime_error("backend stand-in: the mail cannot be written");
    return delivery;
}

QStringList BackendEmailCodes::mailedCodes(const QString &email) const
{
    QFile file(mailbox(email));
    // An address that was never mailed has no file and yields an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList codes;
    const QByteArray prefix = QByteArrayLiteral("Code: ");
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            codes.append(QString::fromUtf8(line.mid(prefix.size())));
    }
    return codes;
}

bool BackendEmailCodes::consume(const QString &email, Purpose purpose, const QString &code)
{
    // Checking and using up are one DELETE, so exec returns 1 only when email, purpose, hash and
    // an unexpired time all match. A wrong, expired or already-used code returns false, and an
    // expired row stays until the next send replaces it.
    return m_database->write(QStringLiteral("use e-mail code"), [&](SQLite::Database &connection) {
        SQLite::Statement remove(connection, "DELETE FROM email_codes WHERE email = ? AND purpose = ? "
                                             "AND code_hash = ? AND expires_at > ?");
        remove.bind(1, email.toStdString());
        remove.bind(2, purposeText(purpose));
        remove.bind(3, BackendServer::tokenHash(code).toStdString());
        remove.bind(4, static_cast<int64_t>(nowSeconds()));
        return remove.exec() == 1;
    });
}

} // namespace BackendStandIn
