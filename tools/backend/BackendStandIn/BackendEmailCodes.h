#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QZSQLiteDatabase;

namespace BackendStandIn {

// The six-digit codes of the e-mail login, one per address and purpose: kept as hashes with their expiry, and
// "mailed" by appending a message to "<mail folder>/<address>" (a "/" or "%" in the address percent-encoded).
class BackendEmailCodes
{
public:
    enum class Purpose { registration, passwordReset };

    // What the answer to a code request tells the application.
    struct Delivery
    {
        std::int64_t resendAfterSeconds = 0;
        std::int64_t expiresAfterSeconds = 0;
    };

    static constexpr Delivery delivery{60, 1800};

    BackendEmailCodes(std::shared_ptr<QZSQLiteDatabase> database, QString mailDirectory);

    static void createTables(QZSQLiteDatabase &database);

    // A new code for the address replaces the one before; throws std::runtime_error when the mail cannot be written.
    Delivery send(const QString &email, Purpose purpose);
    // Whether the code is the address's unexpired code for the purpose; a matching code is used up.
    bool consume(const QString &email, Purpose purpose, const QString &code);
    // The file the address's messages are appended to.
    QString mailbox(const QString &email) const;
    // The codes mailed to the address so far, oldest first: what a user would read in the mails.
    QStringList mailedCodes(const QString &email) const;

private:
    std::shared_ptr<QZSQLiteDatabase> m_database;
    QString m_mailDirectory;
};

} // namespace BackendStandIn
