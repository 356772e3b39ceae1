/*
 * Exercises ProjectTable through the Catalogue fixture: the Browse, Insert and Edit states, the
 * handler events the fixture records (scroll, insert, beforeDelete), listener notifications,
 * stored values checked through RawSqlite, and every error message a caller can see. Most tests
 * seed rows by their ProjectFile, open the table, act, then compare catalogue.events, state(),
 * describe() and onDisk(). A pending row from append or edit survives each refused post; post,
 * locate, lookupId and remove are the calls that act on it.
 */
#include "error.h"
#include "testcatalogue.h"

#include <functional>

namespace {

// Returns "(no error)" when nothing throws, so a missing error shows up as a mismatched string.
QString errorOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const Error &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

// SQLite's text for a second row with the same ProjectFile; it reaches the caller without any
// prefix.
const QString UniqueFailure = QStringLiteral("UNIQUE constraint failed: Projects.ProjectFile");

} // namespace

// Each scenario opens a catalogue holding the seeded projects, runs its steps and compares the
// handler calls (with the row each saw), the final state and current row, and the stored rows.
TEST(ProjectTable, StateTransitions)
{
    using T = ProjectTable &;
    // events lists the handler calls in order; current is describe() of the current row, which
    // gives "(empty)" when there is no row and "(new)" for a pending row without a project file.
    struct Scenario
    {
        const char *name;
        QStringList seeded;
        std::function<void(T)> steps;
        QStringList events;
        RowState state;
        QString current;
        QStringList onDisk;
    };
    // Runs no steps, so only what open itself does is checked.
    const auto none = [](T) {};
    // open scrolls once to the first row, so most expectations begin with scroll:A, and an empty
    // catalogue scrolls nowhere. Cancelling a new row returns to the row that was current before
    // append. Removing moves to the next row, or to the previous one when the last row is removed.
    // With afterInsert cleared, append sets no defaults and records no insert event, so locate
    // finds the new row unmodified and discards it.
    const Scenario scenarios[] = {
        {"open an empty catalogue", {}, none, {}, RowState::Browse, "(empty)", {}},
        {"open", {"A", "B"}, none, {"scroll:A"}, RowState::Browse, "A", {"A", "B"}},
        {"append", {"A", "B"}, [](T t) { t.append(); },
         {"scroll:A", "insert", "scroll:(new)"}, RowState::Insert, "(new)", {"A", "B"}},
        {"append and post", {"A", "B"},
         [](T t) { t.append(); t.setValue(Column::ProjectFile, "C"); t.post(); },
         {"scroll:A", "insert", "scroll:(new)"}, RowState::Browse, "C", {"A", "B", "C"}},
        {"cancel a new row returns to the row before", {"A", "B", "C"},
         [](T t) { t.locate(idOf(t, "B")); t.append(); t.setValue(Column::ProjectFile, "N"); t.cancel(); },
         {"scroll:A", "scroll:B", "insert", "scroll:(new)", "scroll:B"}, RowState::Browse, "B", {"A", "B", "C"}},
        {"cancel the only new row", {}, [](T t) { t.append(); t.cancel(); },
         {"insert", "scroll:(new)", "scroll:(empty)"}, RowState::Browse, "(empty)", {}},
        {"edit on an empty catalogue appends", {}, [](T t) { t.edit(); },
         {"insert", "scroll:(new)"}, RowState::Insert, "(new)", {}},
        {"edit and post", {"A", "B"}, [](T t) { t.edit(); t.setValue(Column::ProjectFile, "A2"); t.post(); },
         {"scroll:A"}, RowState::Browse, "A2", {"A2", "B"}},
        {"edit and cancel", {"A", "B"}, [](T t) { t.edit(); t.setValue(Column::ProjectFile, "A2"); t.cancel(); },
         {"scroll:A"}, RowState::Browse, "A", {"A", "B"}},
        {"remove moves to the next row", {"A", "B", "C"}, [](T t) { t.locate(idOf(t, "B")); t.remove(); },
         {"scroll:A", "scroll:B", "beforeDelete:B", "scroll:C"}, RowState::Browse, "C", {"A", "C"}},
        {"remove the last row moves to the previous", {"A", "B", "C"},
         [](T t) { t.locate(idOf(t, "C")); t.remove(); },
         {"scroll:A", "scroll:C", "beforeDelete:C", "scroll:B"}, RowState::Browse, "B", {"A", "B"}},
        {"remove the only row", {"A"}, [](T t) { t.remove(); },
         {"scroll:A", "beforeDelete:A", "scroll:(empty)"}, RowState::Browse, "(empty)", {}},
        {"remove a new row discards it unasked", {"A"},
         [](T t) { t.append(); t.setValue(Column::ProjectFile, "N"); t.remove(); },
         {"scroll:A", "insert", "scroll:(new)", "scroll:A"}, RowState::Browse, "A", {"A"}},
        {"remove an edited row with its changes", {"A", "B"},
         [](T t) { t.edit(); t.setValue(Column::ProjectFile, "A2"); t.remove(); },
         {"scroll:A", "beforeDelete:A2", "scroll:B"}, RowState::Browse, "B", {"B"}},
        {"locate stores a modified edit first", {"A", "B"},
         [](T t) { t.edit(); t.setValue(Column::ProjectFile, "A2"); EXPECT_TRUE(t.locate(idOf(t, "B"))); },
         {"scroll:A", "scroll:B"}, RowState::Browse, "B", {"A2", "B"}},
        {"locate stores a new row, which its defaults modified", {"A"},
         [](T t) { t.append(); t.setValue(Column::ProjectFile, "N"); t.locate(idOf(t, "A")); },
         {"scroll:A", "insert", "scroll:(new)", "scroll:A"}, RowState::Browse, "A", {"A", "N"}},
        {"locate discards an unmodified new row as cancel does", {"A", "B"},
         [](T t) { t.afterInsert = nullptr; t.append(); t.locate(idOf(t, "B")); },
         {"scroll:A", "scroll:(new)", "scroll:A", "scroll:B"}, RowState::Browse, "B", {"A", "B"}},
        {"locate leaves an unmodified edit", {"A", "B"}, [](T t) { t.edit(); t.locate(idOf(t, "B")); },
         {"scroll:A", "scroll:B"}, RowState::Browse, "B", {"A", "B"}},
        {"locate of an unknown ID stays", {"A", "B"}, [](T t) { EXPECT_FALSE(t.locate(999)); },
         {"scroll:A"}, RowState::Browse, "A", {"A", "B"}},
        {"lookup stores a new row and does not move", {"A"},
         [](T t) {
             // append and a project file leave a pending row in Insert; lookupId must store it
             // before searching, so the state ends as Browse while the current row stays N.
             t.append();
             t.setValue(Column::ProjectFile, "N");
             EXPECT_EQ(t.lookupId("A"), idOf(t, "A"));
             // The search is case-sensitive: "a" finds nothing although "A" exists.
             EXPECT_EQ(t.lookupId("a"), std::nullopt);
         },
         {"scroll:A", "insert", "scroll:(new)"}, RowState::Browse, "N", {"A", "N"}},
        {"close drops a pending row and runs no handler", {"A"},
         [](T t) { t.append(); t.setValue(Column::ProjectFile, "N"); t.close(); EXPECT_FALSE(t.isOpen()); },
         {"scroll:A", "insert", "scroll:(new)"}, RowState::Browse, "(empty)", {"A"}},
    };

    // A fresh Catalogue for each scenario, so events and files never carry over from one to the
    // next.
    for (const Scenario &s : scenarios) {
        SCOPED_TRACE(s.name);
        Catalogue catalogue(s.seeded);
        catalogue.table.open();
        s.steps(catalogue.table);
        EXPECT_EQ(catalogue.events, s.events);
        EXPECT_EQ(catalogue.table.state(), s.state);
        EXPECT_EQ(describe(catalogue.table), s.current);
        EXPECT_EQ(catalogue.onDisk(), s.onDisk);
    }
}

// Flags are stored as integers 1 and 0. An empty string and a null QVariant are both stored as
// null. The path of 7 + 300 + 6 = 313 characters is kept whole. IncAndroid keeps its default 1
// from append, and ResampleFilter its 6.
TEST(ProjectTable, StoresFlagsAsOneAndZeroEmptyFieldsAsNullAndLongPathsWhole)
{
    Catalogue catalogue;
    ProjectTable &table = catalogue.table;
    table.open();
    const QString longPath = QStringLiteral("C:\\Dev\\") + QString(300, u'x') + QStringLiteral(".dproj");
    table.append();
    table.setValue(Column::ProjectFile, longPath);
    table.setValue(Column::IncIPad, false);
    table.setValue(Column::IconImageName, QString());
    table.setValue(Column::SplashImageName, QVariant());
    table.post();

    // Reads the file directly, bypassing the table, so the stored types can be checked.
    RawSqlite raw(catalogue.path);
    const std::vector<QStringList> stored = {{QString::number(longPath.size()), "1", "integer", "0", "integer", "null",
                                              "null", "null", "6"}};
    EXPECT_EQ(raw.rows("SELECT length(ProjectFile), IncAndroid, typeof(IncAndroid), IncIPad, typeof(IncIPad), "
                       "typeof(IconImageName), typeof(SplashImageName), typeof(OutputFolder), ResampleFilter "
                       "FROM Projects"),
              stored);
    // The ID the table shows after post is the one that was stored.
    EXPECT_EQ(QString::number(table.asInteger(Column::ID)), raw.value("SELECT ID FROM Projects"));

    // A second table on the same database reads the row back: null gives an empty string, 0 and
    // false, and the default PickColor comes back as 0xFFFFFF.
    ProjectTable reopened(catalogue.database);
    reopened.open();
    EXPECT_EQ(reopened.asString(Column::ProjectFile), longPath);
    EXPECT_EQ(reopened.asString(Column::IconImageName), QString());
    EXPECT_EQ(reopened.asInteger(Column::OutputFolder), 0);
    EXPECT_FALSE(reopened.asBoolean(Column::IncIPad));
    EXPECT_TRUE(reopened.asBoolean(Column::IncAndroid));
    EXPECT_EQ(reopened.asInteger(Column::PickColor), 0xFFFFFF);
}

TEST(ProjectTable, DuplicateProjectFileIsRefusedAndThePendingRowKept)
{
    // Seeded so that the first row already holds the path that will collide.
    Catalogue catalogue({"C:\\Dev\\Proj.dproj", "B"});
    ProjectTable &table = catalogue.table;
    table.open();

    table.append();
    table.setValue(Column::ProjectFile, "C:\\Dev\\Proj.dproj");
    EXPECT_EQ(errorOf([&] { table.post(); }), UniqueFailure);
    // A second post is refused the same way, so the first refusal left nothing half-stored.
    EXPECT_EQ(errorOf([&] { table.post(); }), UniqueFailure);
    EXPECT_EQ(table.state(), RowState::Insert);
    EXPECT_EQ(table.asString(Column::ProjectFile), "C:\\Dev\\Proj.dproj");
    EXPECT_EQ(table.asInteger(Column::Compression), 6);
    // locate must store the pending row first, so it fails with the same error and does not move.
    EXPECT_EQ(errorOf([&] { table.locate(idOf(table, "B")); }), UniqueFailure);
    EXPECT_EQ(table.state(), RowState::Insert);

    // Dropping the pending row returns to the row that was current before append.
    table.cancel();
    EXPECT_EQ(describe(table), "C:\\Dev\\Proj.dproj");
    EXPECT_EQ(catalogue.onDisk(), (QStringList{"C:\\Dev\\Proj.dproj", "B"}));

    // An edited row that would collide keeps its edit as well.
    table.locate(idOf(table, "B"));
    table.edit();
    table.setValue(Column::ProjectFile, "C:\\Dev\\Proj.dproj");
    EXPECT_EQ(errorOf([&] { table.post(); }), UniqueFailure);
    EXPECT_EQ(table.state(), RowState::Edit);
    EXPECT_EQ(table.asString(Column::ProjectFile), "C:\\Dev\\Proj.dproj");
    table.cancel();
    EXPECT_EQ(describe(table), "B");

    // Paths differing only in letter case are two projects.
    table.append();
    table.setValue(Column::ProjectFile, "C:\\Dev\\proj.dproj");
    table.post();
    // The new path is stored as a third row beside the first.
    EXPECT_EQ(catalogue.onDisk(), (QStringList{"C:\\Dev\\Proj.dproj", "B", "C:\\Dev\\proj.dproj"}));
}

// A row is stored only with its project file: it names the project in every list.
TEST(ProjectTable, ARowWithoutItsProjectFileIsRefusedAndThePendingRowKept)
{
    // The exact text shown to the user; it is compared in full.
    const QString refusal = QStringLiteral("The project has no project file, so it cannot be saved. Projects are "
                                           "added with \"Add Project\"; \"Cancel Changes\" drops this one.");
    Catalogue catalogue({"A", "B"});
    ProjectTable &table = catalogue.table;
    table.open();

    table.append();
    table.setValue(Column::IconImageName, "C:\\Pictures\\icon.png");
    EXPECT_EQ(errorOf([&] { table.post(); }), refusal);
    // locate is refused with the same text, because it would have to store the row first.
    EXPECT_EQ(errorOf([&] { table.locate(idOf(table, "B")); }), refusal);
    EXPECT_EQ(table.state(), RowState::Insert);
    EXPECT_EQ(table.asString(Column::IconImageName), "C:\\Pictures\\icon.png");
    table.cancel();
    EXPECT_EQ(describe(table), "A");

    // Emptying the project file of a stored row is refused as well.
    table.edit();
    table.setValue(Column::ProjectFile, QString());
    EXPECT_EQ(errorOf([&] { table.post(); }), refusal);
    EXPECT_EQ(table.state(), RowState::Edit);
    table.cancel();
    EXPECT_EQ(catalogue.onDisk(), (QStringList{"A", "B"}));
}

// With refuseDelete set, the fixture's beforeDelete refuses. remove then throws SilentAbort after
// the event is recorded, and the edit, its modified flag and both rows all survive.
TEST(ProjectTable, DeleteAbortedSilentlyChangesNothing)
{
    Catalogue catalogue({"A", "B"});
    ProjectTable &table = catalogue.table;
    table.open();
    table.edit();
    table.setValue(Column::OutputFolder, "C:\\Out");
    catalogue.refuseDelete = true;

    EXPECT_THROW(table.remove(), SilentAbort);

    EXPECT_EQ(catalogue.events, (QStringList{"scroll:A", "beforeDelete:A"}));
    EXPECT_EQ(table.state(), RowState::Edit);
    EXPECT_TRUE(table.isModified());
    EXPECT_EQ(table.asString(Column::OutputFolder), "C:\\Out");
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(catalogue.onDisk(), (QStringList{"A", "B"}));
}

// The listener is added after the edits, so it hears only the cancel. It gets one StateChanged,
// then a FieldChanged for every column in table order with the restored value; A's empty columns
// read back as empty strings. No scroll event follows, because the current row does not change.
TEST(ProjectTable, CancelOfAnEditRestoresEveryFieldWithoutScrolling)
{
    Catalogue catalogue({"A"});
    ProjectTable &table = catalogue.table;
    table.open();
    table.edit();
    table.setValue(Column::IconImageName, "C:\\icon.png");
    table.setValue(Column::TwoxSize, 800);
    QStringList heard;
    table.addListener([&heard, &table](const TableChange &change) {
        if (change.kind == TableChange::StateChanged)
            heard << (table.state() == RowState::Browse ? "state:browse" : "state:editing");
        else if (change.kind == TableChange::FieldChanged)
            heard << change.column + "=" + table.asString(change.column);
        else
            heard << "other";
    });

    table.cancel();

    QStringList expected{"state:browse", "ID=1", "ProjectFile=A"};
    for (const QString column : {"IconImageName", "SplashImageName", "IncAndroid", "IncIPhone", "IncIPad",
                                 "IncWindows", "TwoxSize", "OutputFolder", "PickColor", "PixelFormat", "Compression"})
        expected << column + "=";
    expected << "ResampleFilter=6";
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(catalogue.events, QStringList{"scroll:A"});
    EXPECT_FALSE(table.isModified());
}

// Each line records the kind, the current row and rowCount at the moment of notification. This
// shows the table is already consistent when it notifies: rowCount is 3 as soon as append reports
// rows, and after N is removed B is current with 2 rows. post reports rows, state and the new ID
// but does not scroll.
TEST(ProjectTable, ListenersHearEachChangeOnceTheTableIsConsistent)
{
    Catalogue catalogue({"A", "B"});
    ProjectTable &table = catalogue.table;
    QStringList heard;
    table.addListener([&heard, &table](const TableChange &change) {
        // Indexed by change.kind, so the array must list the kinds in TableChange's order.
        static const char *const kinds[] = {"scrolled", "rows", "state", "field"};
        QString line = QString::fromLatin1(kinds[change.kind]) + ":" + describe(table) + "/" +
                       QString::number(table.rowCount());
        if (change.kind == TableChange::FieldChanged)
            line += "/" + change.column;
        heard << line;
    });

    table.open();
    table.append();
    table.setValue(Column::ProjectFile, "N");
    table.post();
    table.remove();

    const QStringList expected{
        "rows:A/2", "scrolled:A/2",                                      // open
        "rows:(new)/3", "state:(new)/3", "scrolled:(new)/3",             // append
        "field:(new)/3/Compression", "field:(new)/3/PixelFormat", "field:(new)/3/PickColor",
        "field:(new)/3/TwoxSize", "field:(new)/3/IncAndroid", "field:(new)/3/IncIPhone", "field:(new)/3/IncIPad",
        "field:(new)/3/IncWindows", "field:(new)/3/ResampleFilter", // afterInsert's defaults
        "field:N/3/ProjectFile",
        "rows:N/3", "state:N/3", "field:N/3/ID",                         // post
        "rows:B/2", "scrolled:B/2",                                      // remove the last row
    };
    EXPECT_EQ(heard, expected);
}

// During the scroll notification, both remove and locate throw the refusal. The table ends on B
// with nothing deleted. The listener added mid-round is not called in that round, so "late
// listener" never appears.
TEST(ProjectTable, AListenerCannotChangeTheTableMidNotification)
{
    Catalogue catalogue({"A", "B"});
    ProjectTable &table = catalogue.table;
    table.open();
    QStringList refusals;
    table.addListener([&](const TableChange &change) {
        if (change.kind != TableChange::Scrolled)
            return;
        refusals << errorOf([&] { table.remove(); });
        refusals << errorOf([&] { table.locate(idOf(table, "A")); });
        // A listener added now hears only later changes, and adding it is safe mid-loop.
        table.addListener([&refusals](const TableChange &) { refusals << "late listener"; });
    });

    table.locate(idOf(table, "B"));

    const QString refused = QStringLiteral("The project table cannot change while its controls refresh");
    EXPECT_EQ(refusals, (QStringList{refused, refused}));
    EXPECT_EQ(describe(table), "B");
    EXPECT_EQ(catalogue.events, (QStringList{"scroll:A", "scroll:B"}));
    EXPECT_EQ(catalogue.onDisk(), (QStringList{"A", "B"}));
}

// Disables nest: two disables need two enables. While disabled, listeners and the scroll handler
// stay silent, with no scroll:B, yet afterInsert still runs. The last enable sends one
// notification each for Scrolled, RowsChanged and StateChanged, and none for the fields that
// append set.
TEST(ProjectTable, DisabledControlsSilenceListenersAndAfterScrollUntilTheLastEnable)
{
    Catalogue catalogue({"A", "B"});
    ProjectTable &table = catalogue.table;
    table.open();
    QStringList heard;
    table.addListener([&heard](const TableChange &change) { heard << QString::number(change.kind); });

    table.disableControls();
    table.disableControls();
    table.locate(idOf(table, "B"));
    table.append();
    table.enableControls();
    EXPECT_TRUE(table.controlsDisabled());
    EXPECT_EQ(heard, QStringList{});

    table.enableControls();
    EXPECT_FALSE(table.controlsDisabled());
    EXPECT_EQ(heard, (QStringList{QString::number(TableChange::Scrolled), QString::number(TableChange::RowsChanged),
                                  QString::number(TableChange::StateChanged)}));
    EXPECT_EQ(catalogue.events, (QStringList{"scroll:A", "insert"})); // afterInsert still runs
    table.enableControls(); // one enable too many does no harm
    EXPECT_FALSE(table.controlsDisabled());
}

// The pending row is listed after the stored ones: rowCount 3, currentRow index 2. valueAt past
// the end gives a null QVariant rather than an error.
TEST(ProjectTable, ListsSeeEveryRowWithThePendingOneLast)
{
    Catalogue catalogue({"A", "B"});
    ProjectTable &table = catalogue.table;
    table.open();
    table.append();
    table.setValue(Column::ProjectFile, "N");

    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.currentRow(), 2);
    EXPECT_EQ(table.valueAt(0, Column::ProjectFile), QVariant("A"));
    EXPECT_EQ(table.valueAt(2, Column::ProjectFile), QVariant("N"));
    EXPECT_EQ(table.valueAt(3, Column::ProjectFile), QVariant());

    table.cancel();
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.currentRow(), 0);
}

// A closed table reads as empty and 0 but refuses append. Field names ignore case. An unknown name
// throws, and setValue outside an edit throws.
TEST(ProjectTable, FieldAccessRules)
{
    Catalogue catalogue({"A"});
    ProjectTable &table = catalogue.table;

    // Closed: no row to read, nothing to change.
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.asString(Column::ProjectFile), QString());
    EXPECT_EQ(table.asInteger(Column::ID), 0);
    EXPECT_EQ(errorOf([&] { table.append(); }), "The project table is not open");

    table.open();
    EXPECT_EQ(table.asInteger(Column::ID), 1);
    EXPECT_EQ(table.asString("projectfile"), "A");
    EXPECT_EQ(table.asInteger(Column::TwoxSize), 0);
    EXPECT_FALSE(table.asBoolean(Column::IncIPad));
    EXPECT_EQ(errorOf([&] { table.value("Colour"); }), "Field 'Colour' not found");
    EXPECT_EQ(errorOf([&] { table.setValue(Column::TwoxSize, 400); }), "The project is not being edited");

    table.edit();
    table.setValue(Column::PickColor, qlonglong(1) << 32);
    // 1 << 32 is 4294967296, one past the largest 32-bit unsigned value, so asInteger refuses it
    // rather than truncating.
    EXPECT_EQ(errorOf([&] { table.asInteger(Column::PickColor); }),
              "The value 4294967296 of field 'PickColor' is not a 32-bit integer");
    // A numeric string converts to an integer when read.
    table.setValue(Column::TwoxSize, "400");
    EXPECT_EQ(table.asInteger(Column::TwoxSize), 400);
}

TEST(ProjectTable, PostOfARowDeletedElsewhereFailsAndKeepsTheEdit)
{
    Catalogue catalogue({"A"});
    ProjectTable &table = catalogue.table;
    table.open();
    // The row is deleted through a second connection after open, so the table still shows A while
    // the file holds nothing.
    RawSqlite(catalogue.path).execute("DELETE FROM Projects");

    table.edit();
    table.setValue(Column::OutputFolder, "C:\\Out");
    // post reports the missing row and keeps the edit, so the user's changes are not lost.
    EXPECT_EQ(errorOf([&] { table.post(); }), "The project is no longer in the catalogue");
    EXPECT_EQ(table.state(), RowState::Edit);
    EXPECT_EQ(table.asString(Column::OutputFolder), "C:\\Out");
}

TEST(ProjectTable, OpenOnAMissingTableFailsAndStaysClosed)
{
    QTemporaryDir dir;
    Database database;
    database.connect(dir.filePath("empty.db"));
    ProjectTable table(database);
    // SQLite's message passes through unwrapped, and a failed open leaves the table closed.
    EXPECT_EQ(errorOf([&] { table.open(); }), "no such table: Projects");
    EXPECT_FALSE(table.isOpen());
}
