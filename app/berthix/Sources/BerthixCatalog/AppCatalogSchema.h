#pragma once

#include <QtCore/QString>

#include <exception>
#include <memory>

class QZSQLiteDatabase;

// Opening, validating and migrating the catalog database file.
namespace BerthixCatalog::CatalogSchema {

QString logicalName();

// Opens the file (creating it when missing) as a cache, checks its integrity and brings its schema to the current
// version in the transaction "migration". Throws BerthixAppCatalogStoreError for a damaged, foreign or newer file,
// and the database's own errors unchanged.
std::unique_ptr<QZSQLiteDatabase> openValidatedDatabase(const QString &path);

// Whether the error means that the file is unusable as it stands, so moving it aside and starting with an empty
// one cures it.
bool isRecoverable(const std::exception_ptr &error);
// The error's diagnostic text.
QString errorText(const std::exception_ptr &error);

} // namespace BerthixCatalog::CatalogSchema
