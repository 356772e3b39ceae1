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
