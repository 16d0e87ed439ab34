#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>

namespace SQLite {
class Database;
}

// Small state databases written with plain SQL, as earlier versions or other programs left them.
namespace StateDatabaseFixtures {

void create(const QString &path, const std::string &sql);
// A database whose header is sound but whose table pages are overwritten with noise.
void createDamaged(const QString &path);
QByteArray contents(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);

// Another process's hold on a database, as a backup tool takes it: an exclusive transaction on a connection of its
// own, which keeps every other connection from reading or writing the file until release() or the end of the scope.
class ExclusiveHold
{
public:
    explicit ExclusiveHold(const QString &path);
    ~ExclusiveHold();
    ExclusiveHold(const ExclusiveHold &) = delete;
    ExclusiveHold &operator=(const ExclusiveHold &) = delete;

    void release();

private:
    std::unique_ptr<SQLite::Database> m_connection;
};

// The tables of versions 3, 4 and 5 with one profile "Work" (one tile), one global icon row, a scan path and an
// app order entry; the settings row names "Work" as active.
std::string version3();
std::string version4();
std::string version5();

} // namespace StateDatabaseFixtures
