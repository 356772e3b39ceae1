/*
 * Wraps one compiled SQLite statement, owned through a unique_ptr whose Finalizer releases it. The
 * constructor compiles the text on the Database's connection. bind() turns each value into its
 * storageValue() form and then calls the matching SQLite binder. step() and run() advance the
 * statement, and column() maps each stored value back to a QVariant. Every SQLite failure goes
 * through fail(), which throws Error.
 */
#include "statement.h"

#include "databasehandle.h"
#include "error.h"

void Statement::Finalizer::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

Statement::Statement(Database &database, const QString &sql)
{
    sqlite3 *connection = database.handle().connection.get();
    if (!connection)
        throw Error(QStringLiteral("The database is not connected"));

    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *prepared = nullptr;
    // Passing the byte length spares a scan for the terminator; the null tail pointer means only
    // the first statement in the text is compiled.
    const int result = sqlite3_prepare_v2(connection, text.constData(), static_cast<int>(text.size()),
                                          &prepared, nullptr);
    // Stored before the result is checked, so whatever handle came back is finalized when the
    // throw below destroys this member.
    m_statement.reset(prepared);
    if (result != SQLITE_OK)
        throw Error(failureMessage(connection, QStringLiteral("read")));
    // Text holding only blanks or comments compiles to no statement at all.
    if (!m_statement)
        throw Error(QStringLiteral("The statement is empty"));
}

Statement::~Statement() = default;

QVariant storageValue(const QVariant &value)
{
    // An invalid and a null QVariant both become NULL.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        // A flag is stored as a number, so true reads back as the qlonglong 1, never as a bool.
        return QVariant(qlonglong(value.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QVariant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QByteArray:
        return value;
    default:
        // Anything not listed above, a QString included, is bound as its toString() text.
        return QVariant(value.toString());
    }
}

void Statement::bind(int index, const QVariant &value)
{
    sqlite3_stmt *statement = m_statement.get();
    const QVariant stored = storageValue(value);
    int result = SQLITE_OK;
    // storageValue leaves only five kinds, so the default branch here always binds text.
    switch (stored.typeId()) {
    case QMetaType::UnknownType:
        result = sqlite3_bind_null(statement, index);
        break;
    case QMetaType::LongLong:
        result = sqlite3_bind_int64(statement, index, stored.toLongLong());
        break;
    case QMetaType::Double:
        result = sqlite3_bind_double(statement, index, stored.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = stored.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local array is
        // freed when this block ends.
        result = sqlite3_bind_blob64(statement, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                     SQLITE_TRANSIENT);
        break;
    }
    default: {
        // The length is the UTF-8 byte count, not the character count, as bind_text64 expects.
        const QByteArray text = stored.toString().toUtf8();
        result = sqlite3_bind_text64(statement, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
    if (result != SQLITE_OK)
        fail();
}

bool Statement::step()
{
    const int result = sqlite3_step(m_statement.get());
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // fail() never returns, so no value is needed after it.
    fail();
}

void Statement::run()
{
    // Rows are discarded; this is for statements run only for their effect.
    while (step()) {
    }
}

QVariant Statement::column(int index) const
{
    sqlite3_stmt *statement = m_statement.get();
    // The type is that of this row's stored value, not the column's declared type, so the same
    // column may come back as different types on different rows.
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(statement, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, index));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, index));
        // The byte count is read after the text pointer, so it measures the UTF-8 form, and
        // embedded NUL characters are kept.
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement, index)));
    }
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, index));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(statement, index)));
    }
    default:
        return {};
    }
}

qint64 Statement::lastInsertRowId() const
{
    // This is per connection, so it reflects the latest insert made through any statement on it.
    return sqlite3_last_insert_rowid(sqlite3_db_handle(m_statement.get()));
}

int Statement::changes() const
{
    return sqlite3_changes(sqlite3_db_handle(m_statement.get()));
}

void Statement::fail() const
{
    // A failed SELECT passes "read" to the message, and a failed UPDATE or INSERT passes
    // "written".
    const bool reads = sqlite3_stmt_readonly(m_statement.get()) != 0;
    throw Error(failureMessage(sqlite3_db_handle(m_statement.get()), reads ? QStringLiteral("read") : QStringLiteral("written")));
}
