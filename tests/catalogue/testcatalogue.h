/*
 * Helpers for the catalogue tests. RawSqlite is a raw sqlite3 connection of the test's own, for
 * setting up a file and reading back what is stored. describe and idOf read a ProjectTable, and
 * Catalogue builds a temporary catalogue with a ProjectTable on it. Catalogue's members are
 * declared in dependency order: the folder, then the path, the Database, and the table bound to
 * it. Its constructor connects, prepares the schema and inserts the rows before it installs the
 * logging handlers, so the set-up leaves no events.
 */
#pragma once

#include "database.h"
#include "error.h"
#include "newprojectdefaults.h"
#include "printers.h"
#include "projecttable.h"
#include "schema.h"

#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A connection of the test's own, so a check sees what really reached the file.
class RawSqlite
{
public:
    explicit RawSqlite(const QString &path)
    {
        sqlite3 *opened = nullptr;
        // Without SQLITE_OPEN_CREATE, the file must already exist.
        sqlite3_open_v2(path.toUtf8().constData(), &opened, SQLITE_OPEN_READWRITE, nullptr);
        // The handle is owned from here on and is closed by Closer when the object goes.
        m_connection.reset(opened);
    }

    // Every row of the query with each column as text; NULL shows as "NULL".
    std::vector<QStringList> rows(const QString &sql)
    {
        std::vector<QStringList> result;
        sqlite3_stmt *statement = nullptr;
        const QByteArray text = sql.toUtf8();
        // A length of -1 reads the SQL up to its terminating NUL. A statement that does not
        // prepare is reported as a non-fatal failure and gives no rows.
        if (sqlite3_prepare_v2(m_connection.get(), text.constData(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_connection.get()) << " in " << text.constData();
            return result;
        }
        // Rows are collected until the first step that returns something other than a row.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
                // sqlite3_column_text gives a null pointer for SQL NULL, shown as "NULL", and
                // converts numbers to text, so 400 reads "400".
                row << (value ? QString::fromUtf8(value) : QStringLiteral("NULL"));
            }
            result.push_back(row);
        }
        sqlite3_finalize(statement);
        return result;
    }

    QStringList column(const QString &sql)
    {
        QStringList values;
        // Takes the first column of each row. row.value(0) gives an empty string for a row without
        // columns.
        for (const QStringList &row : rows(sql))
            values << row.value(0);
        return values;
    }

    // The first column of the first row, or an empty string when the query gives no rows.
    QString value(const QString &sql) { return column(sql).value(0); }

    void execute(const QString &sql)
    {
        char *message = nullptr;
        // sqlite3_exec runs every statement in the text in turn, so one call may create a table
        // and fill it. On failure it allocates the error message.
        if (sqlite3_exec(m_connection.get(), sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << message << " in " << sql.toStdString();
        // sqlite3_free does nothing with a null pointer, so it is called on success too.
        sqlite3_free(message);
    }

private:
    struct Closer
    {
        void operator()(sqlite3 *connection) const { sqlite3_close_v2(connection); }
    };
    std::unique_ptr<sqlite3, Closer> m_connection;
};

// The current row as the event logs show it.
inline QString describe(const ProjectTable &table)
{
    // "(empty)" when there is no current row, and "(new)" when the current row has no project file
    // yet, as after an insert.
    if (table.isEmpty())
        return QStringLiteral("(empty)");
    const QString file = table.asString(Column::ProjectFile);
    return file.isEmpty() ? QStringLiteral("(new)") : file;
}

inline qint64 idOf(const ProjectTable &table, const QString &projectFile)
{
    // Scans the rows in order and returns the first match. With no match, the test fails
    // non-fatally and -1 is returned.
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.valueAt(row, Column::ProjectFile).toString() == projectFile)
            return table.valueAt(row, Column::ID).toLongLong();
    }
    ADD_FAILURE() << "no row " << projectFile.toStdString();
    return -1;
}

// A fresh catalogue file holding the given projects (in this order), with handlers that log
// what they see as the main window's handlers would.
struct Catalogue
{
    explicit Catalogue(const QStringList &projectFiles = {})
    {
        // dir is declared before path and database, so the folder exists before this runs.
        path = dir.filePath(QStringLiteral("Glimmerix.db"));
        database.connect(path);
        PrepareSchema(database);
        for (const QString &file : projectFiles)
            database.execute(QStringLiteral("INSERT INTO Projects (ProjectFile, ResampleFilter) VALUES ('%1', 6)").arg(file));
        // The handlers capture this, so they log into this Catalogue's events.
        table.afterInsert = [this](ProjectTable &t) {
            events << QStringLiteral("insert");
            applyNewProjectDefaults(t);
        };
        table.beforeDelete = [this](ProjectTable &t) {
            events << QStringLiteral("beforeDelete:") + describe(t);
            // The event is logged before the refusal, so a refused delete still shows in events.
            if (refuseDelete)
                throw SilentAbort();
        };
        table.afterScroll = [this](ProjectTable &t) { events << QStringLiteral("scroll:") + describe(t); };
    }

    // Opens a fresh connection for each call, ordered by ID.
    QStringList onDisk() { return RawSqlite(path).column(QStringLiteral("SELECT ProjectFile FROM Projects ORDER BY ID")); }

    QTemporaryDir dir;
    QString path;
    Database database;
    // Built after database, which it is given, and destroyed before it.
    ProjectTable table{database};
    QStringList events;
    bool refuseDelete = false;
};
