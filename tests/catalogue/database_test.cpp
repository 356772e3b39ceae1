/*
 * Tests Database and Statement against real SQLite files in temporary directories. They cover
 * connecting, the exact Error text for each kind of failure, and how Statement binds each QVariant
 * kind to a SQLite storage class. Every test builds its own files. The damaged and locked cases
 * prepare or hold the file through a separate RawSqlite handle, independent of the Database under
 * test.
 */
#include "database.h"
#include "error.h"
#include "statement.h"
#include "testcatalogue.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

TEST(Database, ConnectCreatesTheMissingFileAndTurnsOnUncommittedReads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Glimmerix.db"));
    Database database;
    database.connect(path);

    EXPECT_TRUE(database.isConnected());
    EXPECT_TRUE(QFileInfo(path).isFile());
    Statement pragma(database, QStringLiteral("PRAGMA read_uncommitted"));
    ASSERT_TRUE(pragma.step());
    EXPECT_EQ(pragma.column(0), QVariant(qlonglong(1)));
}

// Two open failures, a parent folder that does not exist and a path that is itself a folder, both
// give SQLite's "unable to open database file" wrapped with the native path. Errors from execute
// carry SQLite's text with no prefix.
TEST(Database, FailuresCarrySQLiteMessage)
{
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath(QStringLiteral("missing/Glimmerix.db"));
    const QString folder = dir.filePath(QStringLiteral("Glimmerix.db"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Glimmerix.db")));

    Database database;
    for (const QString &path : {missingFolder, folder}) {
        try {
            database.connect(path);
            // Reached only when connect did not throw.
            ADD_FAILURE() << "connected to " << path.toStdString();
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), QStringLiteral("The catalogue \"%1\" cannot be opened: unable to open database file")
                                           .arg(QDir::toNativeSeparators(path)));
        }
        // Checked after each path, so one Database object is left disconnected, and reusable,
        // after each failed connect.
        EXPECT_FALSE(database.isConnected());
    }

    // Returns "(no error)" when execute succeeds, so an expected failure that does not happen
    // shows up as a string mismatch.
    const auto messageOf = [&database](const QString &sql) {
        try {
            database.execute(sql);
        } catch (const Error &error) {
            return error.message();
        }
        return QStringLiteral("(no error)");
    };
    // Before any connect succeeds, the wrapper's own message is used; after connecting, SQL errors
    // pass through unchanged.
    EXPECT_EQ(messageOf(QStringLiteral("SELECT 1")), QStringLiteral("The database is not connected"));
    database.connect(dir.filePath(QStringLiteral("other.db")));
    EXPECT_EQ(messageOf(QStringLiteral("SELECT Name FROM Nowhere")), QStringLiteral("no such table: Nowhere"));
    EXPECT_EQ(messageOf(QStringLiteral("SELEKT 1")), QStringLiteral("near \"SELEKT\": syntax error"));
}

// A catalogue that is damaged, foreign or locked by another program: the message names the
// file and what failed, besides SQLite's reason.
TEST(Database, ACatalogueThatCannotBeUsedIsNamedInTheMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Glimmerix.db"));
    const QString shown = QDir::toNativeSeparators(path);
    const auto failure = [](const std::function<void()> &work) {
        try {
            work();
        } catch (const Error &error) {
            return error.message();
        }
        return QStringLiteral("(no error)");
    };

    // Foreign: another program's file under the catalogue's name.
    writeFile(path, QByteArray("PK\x03\x04") + QByteArray(4096, 'z'));
    Database database;
    // The foreign file is already refused by connect, with the "opened" wording.
    EXPECT_EQ(failure([&] { database.connect(path); }),
              QStringLiteral("The catalogue \"%1\" cannot be opened: file is not a database").arg(shown));
    EXPECT_FALSE(database.isConnected());

    // Damaged: the pages of the table overwritten.
    writeFile(path, {});
    {
        // page_size is set before the table exists so that pages are 1024 bytes. Page 1, bytes 0
        // to 1023, holds the schema; the 200 rows fill several pages after it. Writing 4096 bytes
        // from offset 1024 therefore wrecks the table's pages while the schema stays readable. The
        // scope ends raw before the file is overwritten.
        RawSqlite raw(path);
        raw.execute(QStringLiteral("PRAGMA page_size = 1024"));
        raw.execute(QStringLiteral("CREATE TABLE Projects (ID integer PRIMARY KEY, ProjectFile VARCHAR(256))"));
        raw.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                   "INSERT INTO Projects (ProjectFile) SELECT printf('C:\\Dev\\P%04d.dproj', i) FROM n"));
    }
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(1024);
        file.write(QByteArray(4096, '\xA5'));
    }
    // connect succeeds because the schema page is intact; the damage surfaces only on use, and the
    // prefix names the operation: read for SELECT, write for UPDATE.
    database.connect(path);
    EXPECT_EQ(failure([&] { database.execute(QStringLiteral("SELECT count(ProjectFile) FROM Projects")); }),
              QStringLiteral("The catalogue \"%1\" cannot be read: database disk image is malformed").arg(shown));
    EXPECT_EQ(failure([&] { database.execute(QStringLiteral("UPDATE Projects SET ProjectFile = 'x'")); }),
              QStringLiteral("The catalogue \"%1\" cannot be written: database disk image is malformed").arg(shown));
    // Disconnected so the file can be emptied and reused for the lock case.
    database.disconnect();

    // Locked: another program holds it for longer than the catalogue waits.
    writeFile(path, {});
    // The exclusive transaction with an insert pending keeps every other connection out until
    // COMMIT, so connect fails with "database is locked".
    RawSqlite holder(path);
    holder.execute(QStringLiteral("CREATE TABLE Projects (ID integer PRIMARY KEY)"));
    holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    holder.execute(QStringLiteral("INSERT INTO Projects DEFAULT VALUES"));
    EXPECT_EQ(failure([&] { database.connect(path); }),
              QStringLiteral("The catalogue \"%1\" cannot be opened: database is locked").arg(shown));
    // Releases the lock before holder goes out of scope at the end of the test.
    holder.execute(QStringLiteral("COMMIT"));
}

// Bound values are read back with typeof. Bools become integer 1 and 0; int, negative and 64-bit
// values become integers; 2.5 becomes real; a null QString becomes text, not null; and a
// QByteArray holding a zero byte becomes a blob read back at its full length of 2.
TEST(Statement, BindsEachKindOfValueAsItsStorageClass)
{
    QTemporaryDir dir;
    Database database;
    database.connect(dir.filePath(QStringLiteral("values.db")));
    database.execute(QStringLiteral("CREATE TABLE Probe (Value)")); // no affinity: values stay as bound

    struct Case
    {
        QVariant bound;
        QString storageClass;
        QVariant readBack;
    };
    const Case cases[] = {
        {QVariant(), "null", QVariant()},
        {true, "integer", qlonglong(1)},
        {false, "integer", qlonglong(0)},
        {0xFFFFFF, "integer", qlonglong(0xFFFFFF)},
        {-1, "integer", qlonglong(-1)},
        {qlonglong(1) << 40, "integer", qlonglong(1) << 40},
        {2.5, "real", 2.5},
        {QString(), "text", QString()},
        {QStringLiteral("C:\\Projets\\Été's.dproj"), "text", QStringLiteral("C:\\Projets\\Été's.dproj")},
        {QByteArray("\0\x01", 2), "blob", QByteArray("\0\x01", 2)},
    };
    for (const Case &c : cases) {
        // Labels each failure with the bound value and the class it should have.
        SCOPED_TRACE(c.bound.toString().toStdString() + " " + c.storageClass.toStdString());
        // Clearing the table before each case keeps exactly one row, so the second step must
        // report no more rows.
        database.execute(QStringLiteral("DELETE FROM Probe"));
        Statement insert(database, QStringLiteral("INSERT INTO Probe VALUES (?)"));
        insert.bind(1, c.bound);
        insert.run();
        Statement select(database, QStringLiteral("SELECT typeof(Value), Value FROM Probe"));
        ASSERT_TRUE(select.step());
        EXPECT_EQ(select.column(0).toString(), c.storageClass);
        EXPECT_EQ(select.column(1), c.readBack);
        EXPECT_FALSE(select.step());
    }
}
