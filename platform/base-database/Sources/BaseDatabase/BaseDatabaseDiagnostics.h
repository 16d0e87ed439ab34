#pragma once

#include <QString>

namespace BaseDatabase {

// The category of every event this library records.
inline QString diagnosticCategory()
{
    return QStringLiteral("corvane.database");
}

} // namespace BaseDatabase
