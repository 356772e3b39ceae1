#pragma once

// Internal to the catalogue library.

#include <QString>
#include <QVariant>

#include <memory>

class Database;
struct sqlite3_stmt;

// The value in the form SQLite stores it and a read gives it back: an invalid QVariant for
// NULL, a qlonglong for a flag (1 or 0) or a whole number, a double, a QByteArray, or a
// QString for text and anything else.
QVariant storageValue(const QVariant &value);

// One prepared statement on a connected database. Every failure throws Error with SQLite's message.
class Statement
{
public:
    Statement(Database &database, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds the 1-based parameter in its storageValue() form, text as UTF-8 (an empty text
    // stays an empty text) and bytes as a blob.
    void bind(int index, const QVariant &value);

    // Advances to the next row; false when the statement has finished.
    bool step();
    // Steps until the statement has finished.
    void run();

    // A column of the current row: NULL gives an invalid QVariant, INTEGER a qlonglong,
    // REAL a double, TEXT a QString, BLOB a QByteArray.
    QVariant column(int index) const;

    // The row id of the connection's last INSERT, and the rows the last statement changed.
    qint64 lastInsertRowId() const;
    int changes() const;

private:
    struct Finalizer
    {
        void operator()(sqlite3_stmt *statement) const;
    };

    [[noreturn]] void fail() const;

    std::unique_ptr<sqlite3_stmt, Finalizer> m_statement;
};
