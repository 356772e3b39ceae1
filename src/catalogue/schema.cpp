#include "schema.h"

#include "database.h"
#include "error.h"
#include "statement.h"

namespace {

// Tables of older versions lack the filter column; any failure of this probe counts as that.
bool hasResampleFilter(Database &database)
{
    try {
        Statement probe(database, QStringLiteral("Select ResampleFilter from Projects"));
        probe.step();
        return true;
    } catch (const Error &) {
        return false;
    }
}

} // namespace

bool TableExists(Database &database, const QString &tableName)
{
    Statement query(database, QStringLiteral("SELECT Name FROM sqlite_master WHERE Type='table' AND name=?"));
    query.bind(1, tableName);
    return query.step();
}

void PrepareSchema(Database &database)
{
    if (TableExists(database, QStringLiteral("Projects"))) {
        if (!hasResampleFilter(database)) {
            database.execute(QStringLiteral("ALTER TABLE Projects ADD COLUMN ResampleFilter INTEGER"));
            database.execute(QStringLiteral("UPDATE Projects SET ResampleFilter=6"));
        }
        return;
    }
    // The statement text is stored in sqlite_master as written, so it stays byte for byte the same.
    database.execute(QStringLiteral(
        "CREATE TABLE Projects (ID integer PRIMARY KEY,ProjectFile VARCHAR(256),IconImageName VARCHAR(256),"
        "SplashImageName VARCHAR(256),IncAndroid BOOLEAN,IncIPhone BOOLEAN,IncIPad BOOLEAN,IncWindows BOOLEAN,"
        "TwoxSize INTEGER,OutputFolder VARCHAR(256),PickColor INTEGER,PixelFormat INTEGER,Compression INTEGER,"
        "ResampleFilter INTEGER)"));
    database.execute(QStringLiteral("CREATE UNIQUE INDEX index_ProjectFile ON Projects(ProjectFile)"));
}
