#pragma once

#include <QString>

#include <exception>

class ModAccountClientError;

// What the account section tells the user about a failed account operation: a text of the account window's table for
// every case, or the service's own words where it sent some; never the developer's description, never empty.
namespace ModUserAccountErrorText {

QString message(const ModAccountClientError &error);
// An error that is not the account client's is reported as an unexpected failure.
QString message(const std::exception_ptr &error);

} // namespace ModUserAccountErrorText
