#include "database.h"
#include "error.h"
#include "statement.h"
#include "testcatalogue.h"

#include <QDir>
#include <QFileInfo>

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
            ADD_FAILURE() << "connected to " << path.toStdString();
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Cannot open the database \"%1\": unable to open database file")
                                           .arg(QDir::toNativeSeparators(path)));
        }
        EXPECT_FALSE(database.isConnected());
    }

    const auto messageOf = [&database](const QString &sql) {
        try {
            database.execute(sql);
        } catch (const Error &error) {
            return error.message();
        }
        return QStringLiteral("(no error)");
    };
    EXPECT_EQ(messageOf(QStringLiteral("SELECT 1")), QStringLiteral("The database is not connected"));
    database.connect(dir.filePath(QStringLiteral("other.db")));
    EXPECT_EQ(messageOf(QStringLiteral("SELECT Name FROM Nowhere")), QStringLiteral("no such table: Nowhere"));
    EXPECT_EQ(messageOf(QStringLiteral("SELEKT 1")), QStringLiteral("near \"SELEKT\": syntax error"));
}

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
        SCOPED_TRACE(c.bound.toString().toStdString() + " " + c.storageClass.toStdString());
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
