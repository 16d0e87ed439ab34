#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace SQLite {
class Exception;
}

// A failure of SQLite or of the file under it, named after the database it concerns.
class QZSQLiteDatabaseError : public std::exception
{
public:
    QZSQLiteDatabaseError(int code, int extendedCode, QString message, QString logicalName);
    static QZSQLiteDatabaseError from(const SQLite::Exception &exception, const QString &logicalName);

    // SQLite's primary and extended result codes (SQLITE_NOTADB, SQLITE_CANTOPEN, …), -1 when not from SQLite.
    int code() const { return m_code; }
    int extendedCode() const { return m_extendedCode; }
    const QString &message() const { return m_message; }
    const QString &logicalName() const { return m_logicalName; }

    // The file itself is damaged or is not a database (SQLITE_CORRUPT, SQLITE_NOTADB): setting it aside loses
    // nothing that could still be read. A full disk, an I/O error or a busy database is no such thing: the file
    // may be whole, and works again once the cause goes.
    bool isDamage() const;
    static bool isDamageCode(int primaryCode);
    // Another connection held the database past the busy timeout (SQLITE_BUSY, SQLITE_LOCKED): the file says
    // nothing about itself, and the same call may succeed once the other side lets go.
    bool isBusy() const;

    // "SQLite error 26: file is not a database"
    QString localizedDescription() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_code;
    int m_extendedCode;
    QString m_message;
    QString m_logicalName;
    QByteArray m_what;
};
