#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// Small state databases written with plain SQL, as earlier versions or other programs left them.
namespace StateDatabaseFixtures {

void create(const QString &path, const std::string &sql);
// A database whose header is sound but whose table pages are overwritten with noise.
void createDamaged(const QString &path);
QByteArray contents(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);

// The tables of versions 3, 4 and 5 with one profile "Work" (one tile), one global icon row, a scan path and an
// app order entry; the settings row names "Work" as active.
std::string version3();
std::string version4();
std::string version5();

} // namespace StateDatabaseFixtures
