/*
 * Carries SQLite's primary and extended result codes and message together with the database's
 * logical name, builds the what() text once, and sorts failures into damage or contention by their
 * codes.
 */
#include "QZSQLiteDatabaseError.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

QZSQLiteDatabaseError::QZSQLiteDatabaseError(int code, int extendedCode, QString message, QString logicalName)
    : m_code(code)
    , m_extendedCode(extendedCode)
    , m_message(std::move(message))
    , m_logicalName(std::move(logicalName))
{
    // what() returns a pointer into m_what, so the UTF-8 text is built once here and lives as long
    // as the error.
    m_what = (m_logicalName + QStringLiteral(": ") + localizedDescription()).toUtf8();
}

QZSQLiteDatabaseError QZSQLiteDatabaseError::from(const SQLite::Exception &exception, const QString &logicalName)
{
    return QZSQLiteDatabaseError(exception.getErrorCode(), exception.getExtendedErrorCode(),
                                 QString::fromUtf8(exception.what()), logicalName);
}

bool QZSQLiteDatabaseError::isDamage() const
{
    // An extended code holds the primary code in its low eight bits; errors made with -1 fall back
    // to a primary code of -1, which is never damage.
    return isDamageCode(m_extendedCode >= 0 ? m_extendedCode & 0xff : m_code);
}

bool QZSQLiteDatabaseError::isDamageCode(int primaryCode)
{
    return primaryCode == SQLITE_CORRUPT || primaryCode == SQLITE_NOTADB;
}

bool QZSQLiteDatabaseError::isBusy() const
{
    return m_code == SQLITE_BUSY || m_code == SQLITE_LOCKED;
}

QString QZSQLiteDatabaseError::localizedDescription() const
{
    return QStringLiteral("SQLite error %1: %2").arg(m_code).arg(m_message);
}
