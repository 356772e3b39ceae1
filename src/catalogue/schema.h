#pragma once

#include <QString>

class Database;

// True when the database holds a table of exactly this name (letter case included).
bool TableExists(Database &database, const QString &tableName);

// Creates the Projects table and its unique index on a new database, or adds the
// ResampleFilter column (every row set to 6) to a table of an older version. A current
// schema is left untouched. Every error but that of the column probe reaches the caller.
void PrepareSchema(Database &database);
