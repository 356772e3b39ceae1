#pragma once

// Internal to the catalogue library: the only header besides the sources that sees SQLite.

#include "database.h"

#include <sqlite3.h>

#include <memory>

struct Database::Handle
{
    struct Closer
    {
        // close_v2 defers the close until every statement is finalised, so a statement that
        // outlives a disconnect never touches a freed connection.
        void operator()(sqlite3 *open) const { sqlite3_close_v2(open); }
    };

    std::unique_ptr<sqlite3, Closer> connection;
};

// The message of every failure of the catalogue file itself:
// "The catalogue "<path>" cannot be <what>: <reason>".
QString catalogueFailure(const QString &path, const QString &what, const QString &reason);

// The message of a failed statement. An error of the file rather than of the statement (the
// file is damaged, foreign, locked, unreadable or full) names the catalogue and what failed
// with it, as catalogueFailure() does with SQLite's reason.
QString failureMessage(sqlite3 *connection, const QString &what);
