#pragma once

#include <QString>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>

// Moving Qt values in and out of statements. Values always travel as bound parameters, never as SQL text.
// Reading NULL where a value is required throws, like any other SQLite error, instead of inventing a value.
namespace BaseDatabase {

void bindValue(SQLite::Statement &statement, const char *name, const QString &value);
void bindValue(SQLite::Statement &statement, const char *name, const std::optional<QString> &value);
void bindValue(SQLite::Statement &statement, const char *name, const std::optional<double> &value);
void bindValue(SQLite::Statement &statement, const char *name, std::int64_t value);
void bindValue(SQLite::Statement &statement, int index, const QString &value);

QString text(const SQLite::Column &column);
std::optional<QString> optionalText(const SQLite::Column &column);
std::int64_t integer(const SQLite::Column &column);
bool boolean(const SQLite::Column &column);
std::optional<double> optionalReal(const SQLite::Column &column);

} // namespace BaseDatabase
