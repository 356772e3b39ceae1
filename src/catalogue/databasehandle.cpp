/*
 * Builds the catalogue's error texts: catalogueFailure() puts the path, with native separators,
 * into one sentence, and failureMessage() uses it only for SQLite codes that concern the file,
 * passing every other statement error's message through unchanged.
 */
#include "databasehandle.h"

#include <QDir>

QString catalogueFailure(const QString &path, const QString &what, const QString &reason)
{
    return QStringLiteral("The catalogue \"%1\" cannot be %2: %3").arg(QDir::toNativeSeparators(path), what, reason);
}

QString failureMessage(sqlite3 *connection, const QString &what)
{
    const QString reason = QString::fromUtf8(sqlite3_errmsg(connection));
    switch (sqlite3_errcode(connection)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_PROTOCOL:
    case SQLITE_NOLFS:
        break;
    default:
        return reason;
    }
    const char *file = sqlite3_db_filename(connection, "main");
    // A null file name becomes an empty path.
    return catalogueFailure(QString::fromUtf8(file ? file : ""), what, reason);
}
