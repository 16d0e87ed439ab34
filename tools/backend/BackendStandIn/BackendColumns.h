#pragma once

#include <QString>

#include <SQLiteCpp/Statement.h>

namespace BackendStandIn {

// A column of the current row as text; NULL reads as an empty text, as the stand-in's optional fields are sent.
inline QString columnText(SQLite::Statement &statement, int index)
{
    return QString::fromStdString(statement.getColumn(index).getString());
}

} // namespace BackendStandIn
