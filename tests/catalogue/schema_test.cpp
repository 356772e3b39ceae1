/*
 * Tests PrepareSchema and TableExists on a catalogue file in a fresh temporary folder. Each test
 * connects m_database and calls PrepareSchema, then checks the result through a separate RawSqlite
 * connection, so only what reached the file counts. The cases are a first start, the upgrade of a
 * table without ResampleFilter, a second call on a current file, exact table-name matching, and a
 * file that is no database.
 */
#include "error.h"
#include "testcatalogue.h"

#include <QDir>
#include <QFile>

namespace {

// Compared with the sql column of sqlite_master, which keeps the statement text as it was given,
// so every character here, spaces included, must match what PrepareSchema runs.
const QString CreateTable = QStringLiteral(
    "CREATE TABLE Projects (ID integer PRIMARY KEY,ProjectFile VARCHAR(256),IconImageName VARCHAR(256),"
    "SplashImageName VARCHAR(256),IncAndroid BOOLEAN,IncIPhone BOOLEAN,IncIPad BOOLEAN,IncWindows BOOLEAN,"
    "TwoxSize INTEGER,OutputFolder VARCHAR(256),PickColor INTEGER,PixelFormat INTEGER,Compression INTEGER,"
    "ResampleFilter INTEGER)");
const QString CreateIndex = QStringLiteral("CREATE UNIQUE INDEX index_ProjectFile ON Projects(ProjectFile)");

// Ordering by rowid keeps the order of creation, so the table comes before its index.
const QString SchemaQuery = QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid");

class Schema : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("Glimmerix.db"));
    }

    QTemporaryDir m_dir;
    QString m_path;
    // Declared after m_dir, so it is destroyed first and the connection closes before the
    // temporary folder is removed.
    Database m_database;
};

} // namespace

TEST_F(Schema, FirstStartCreatesExactlyTheTableAndItsUniqueIndex)
{
    m_database.connect(m_path);
    PrepareSchema(m_database);

    const std::vector<QStringList> expected = {
        {"table", "Projects", "Projects", CreateTable},
        {"index", "index_ProjectFile", "Projects", CreateIndex},
    };
    // Exactly these two rows are expected, so any further index, table or trigger fails the test.
    EXPECT_EQ(RawSqlite(m_path).rows(SchemaQuery), expected);
}

TEST_F(Schema, OlderTableGainsResampleFilterSetToSixAndNothingElse)
{
    {
        // The inner block ends the older connection before PrepareSchema runs on the same file.
        m_database.connect(m_path);
        RawSqlite older(m_path);
        older.execute(QStringLiteral(
            "CREATE TABLE Projects (ID integer PRIMARY KEY,ProjectFile VARCHAR(256),IconImageName VARCHAR(256),"
            "SplashImageName VARCHAR(256),IncAndroid BOOLEAN,IncIPhone BOOLEAN,IncIPad BOOLEAN,IncWindows BOOLEAN,"
            "TwoxSize INTEGER,OutputFolder VARCHAR(256),PickColor INTEGER,PixelFormat INTEGER,Compression INTEGER)"));
        // The IDs 1 and 2 that the check below expects come from the integer primary key. The
        // second row leaves both columns NULL.
        older.execute(QStringLiteral("INSERT INTO Projects (ProjectFile, TwoxSize, Compression) VALUES "
                                     "('C:\\Dev\\A.dproj', 400, 9), ('C:\\Dev\\B.dproj', NULL, NULL)"));
    }

    PrepareSchema(m_database);

    RawSqlite raw(m_path);
    const std::vector<QStringList> rows = {
        {"1", "C:\\Dev\\A.dproj", "400", "9", "6"},
        {"2", "C:\\Dev\\B.dproj", "NULL", "NULL", "6"},
    };
    // Both rows get ResampleFilter 6, even the one whose other columns are NULL, and the columns
    // already there keep their values.
    EXPECT_EQ(raw.rows(QStringLiteral("SELECT ID, ProjectFile, TwoxSize, Compression, ResampleFilter FROM Projects")), rows);
    // Only the table is listed, so the upgrade adds no unique index on ProjectFile.
    EXPECT_EQ(raw.column(QStringLiteral("SELECT name FROM sqlite_master")), QStringList{"Projects"});
}

TEST_F(Schema, CurrentDatabaseIsLeftUntouched)
{
    m_database.connect(m_path);
    PrepareSchema(m_database);
    RawSqlite raw(m_path);
    raw.execute(QStringLiteral("INSERT INTO Projects (ProjectFile, ResampleFilter) VALUES ('A', 3)"));
    // SQLite raises schema_version on every schema change, so an unchanged value shows that the
    // second call ran no DDL at all, not even a drop and recreate that yields the same text.
    const QString schemaVersion = raw.value(QStringLiteral("PRAGMA schema_version"));
    const auto schema = raw.rows(SchemaQuery);

    PrepareSchema(m_database);

    EXPECT_EQ(raw.value(QStringLiteral("PRAGMA schema_version")), schemaVersion);
    EXPECT_EQ(raw.rows(SchemaQuery), schema);
    // The 3 survives, so the second call does not reset existing rows to 6.
    EXPECT_EQ(raw.value(QStringLiteral("SELECT ResampleFilter FROM Projects")), QStringLiteral("3"));
}

TEST_F(Schema, TableExistsMatchesTheNameExactlyAndOnlyTables)
{
    m_database.connect(m_path);
    PrepareSchema(m_database);
    // A table whose name holds a quote must still be found by its exact name.
    RawSqlite(m_path).execute(QStringLiteral("CREATE TABLE \"Pro'jects\" (Value)"));

    struct Case
    {
        QString name;
        bool exists;
    };
    const Case cases[] = {
        {"Projects", true},
        {"Pro'jects", true},
        {"projects", false}, // names compare byte for byte
        {"index_ProjectFile", false},
        {"x' OR '1'='1", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TableExists(m_database, c.name), c.exists) << c.name.toStdString();
}

TEST_F(Schema, AFileThatIsNoDatabaseReachesTheCaller)
{
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' carry no SQLite header.
    file.write(QByteArray(4096, 'x'));
    file.close();

    // Either connect or PrepareSchema may throw. Both are inside the try, and only the message
    // matters, with the path in native separators.
    try {
        m_database.connect(m_path);
        PrepareSchema(m_database);
        FAIL() << "prepared a file that is no database";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("The catalogue \"%1\" cannot be opened: file is not a database")
                                       .arg(QDir::toNativeSeparators(m_path)));
    }
}
