#pragma once

#include <QString>

#include <memory>

class Statement;

// One connection to a SQLite database file. Connecting creates the file when it is
// missing and turns on uncommitted reads. Every failure throws Error with SQLite's message.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Closes an earlier connection first. The error of a failed connect names the path.
    void connect(const QString &path);
    void disconnect();
    bool isConnected() const;

    // Runs one statement that returns no rows.
    void execute(const QString &sql);

    // Used by the catalogue's own classes; the handle type stays out of this header.
    struct Handle;
    Handle &handle();

private:
    std::unique_ptr<Handle> m_handle;
};
