#include "database.h"

#include "databasehandle.h"
#include "error.h"
#include "statement.h"

namespace {

// A second copy of the program writing at the same moment holds the file's lock for a few
// milliseconds; waiting briefly turns that into a short pause instead of a "database is locked" error.
constexpr int BusyTimeoutMs = 2000;

} // namespace

Database::Database() : m_handle(std::make_unique<Handle>()) {}

Database::~Database() = default;

void Database::connect(const QString &path)
{
    disconnect();

    sqlite3 *opened = nullptr;
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &opened,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite hands out a handle even when opening fails; it must be closed all the same.
    std::unique_ptr<sqlite3, Handle::Closer> connection(opened);
    const auto fail = [&](const QString &reason) {
        throw Error(catalogueFailure(path, QStringLiteral("opened"), reason));
    };
    if (result != SQLITE_OK)
        fail(QString::fromUtf8(connection ? sqlite3_errmsg(connection.get()) : sqlite3_errstr(result)));
    sqlite3_busy_timeout(connection.get(), BusyTimeoutMs);
    // SQLite reads the file only when first asked; reading its list of tables now tells a
    // foreign, damaged or locked file at once, as the file that cannot be opened.
    if (sqlite3_exec(connection.get(), "PRAGMA read_uncommitted = true; SELECT count(*) FROM sqlite_master", nullptr,
                     nullptr, nullptr)
        != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(connection.get())));
    m_handle->connection = std::move(connection);
}

void Database::disconnect()
{
    m_handle->connection.reset();
}

bool Database::isConnected() const
{
    return m_handle->connection != nullptr;
}

void Database::execute(const QString &sql)
{
    Statement statement(*this, sql);
    statement.run();
}

Database::Handle &Database::handle()
{
    return *m_handle;
}
