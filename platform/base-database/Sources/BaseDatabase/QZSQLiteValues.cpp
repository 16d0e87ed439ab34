/*
 * Qt values pass to and from SQLiteCpp statements. QString goes through std::string as UTF-8, and
 * an empty optional binds SQL NULL. Required reads go through required, which throws
 * SQLite::Exception; inside a transaction body this turns into QZSQLiteDatabaseError like any
 * other SQLite failure.
 */
#include "QZSQLiteValues.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace BaseDatabase {

namespace {

const SQLite::Column &required(const SQLite::Column &column)
{
    // SQLITE_MISMATCH gives the error a real SQLite code, and the message names the column that
    // held NULL.
    if (column.isNull())
        throw SQLite::Exception(std::string("NULL in required column ") + column.getName(), SQLITE_MISMATCH);
    return column;
}

} // namespace

void bindValue(SQLite::Statement &statement, const char *name, const QString &value)
{
    statement.bind(name, value.toStdString());
}

void bindValue(SQLite::Statement &statement, const char *name, const std::optional<QString> &value)
{
    // Binding a name without a value binds NULL.
    if (value)
        bindValue(statement, name, *value);
    else
        statement.bind(name);
}

void bindValue(SQLite::Statement &statement, const char *name, const std::optional<double> &value)
{
    if (value)
        statement.bind(name, *value);
    else
        statement.bind(name);
}

void bindValue(SQLite::Statement &statement, const char *name, std::int64_t value)
{
    statement.bind(name, value);
}

void bindValue(SQLite::Statement &statement, int index, const QString &value)
{
    statement.bind(index, value.toStdString());
}

QString text(const SQLite::Column &column)
{
    return QString::fromStdString(required(column).getString());
}

std::optional<QString> optionalText(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return QString::fromStdString(column.getString());
}

std::int64_t integer(const SQLite::Column &column)
{
    return required(column).getInt64();
}

bool boolean(const SQLite::Column &column)
{
    // Goes through integer, so NULL throws; any nonzero value is true, e.g. 2 gives true.
    return integer(column) != 0;
}

std::optional<double> optionalReal(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return column.getDouble();
}

} // namespace BaseDatabase
