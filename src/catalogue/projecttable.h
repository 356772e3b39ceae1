#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class Database;

// Column names of the Projects table, in table order.
namespace Column {
inline const QString ID = QStringLiteral("ID");
inline const QString ProjectFile = QStringLiteral("ProjectFile");
inline const QString IconImageName = QStringLiteral("IconImageName");
inline const QString SplashImageName = QStringLiteral("SplashImageName");
inline const QString IncAndroid = QStringLiteral("IncAndroid");
inline const QString IncIPhone = QStringLiteral("IncIPhone");
inline const QString IncIPad = QStringLiteral("IncIPad");
inline const QString IncWindows = QStringLiteral("IncWindows");
inline const QString TwoxSize = QStringLiteral("TwoxSize");
inline const QString OutputFolder = QStringLiteral("OutputFolder");
inline const QString PickColor = QStringLiteral("PickColor");
inline const QString PixelFormat = QStringLiteral("PixelFormat");
inline const QString Compression = QStringLiteral("Compression");
inline const QString ResampleFilter = QStringLiteral("ResampleFilter");
} // namespace Column

enum class RowState { Browse, Edit, Insert };

// What a data-aware control hears from the table, so it can refresh itself.
struct TableChange
{
    enum Kind {
        Scrolled,     // the current row changed (or the table opened, closed or emptied)
        RowsChanged,  // rows were added, removed or stored: lists of rows must reload
        StateChanged, // the current row entered or left edit or insert state
        FieldChanged, // one field of the current row took a new value (column says which)
    };
    Kind kind;
    QString column;
};

// The data set over the Projects table: all rows in the order the database returns them,
// one current row in browse, edit or insert state, and the three events of the catalogue.
// Every failure of the database throws Error with SQLite's message and leaves the row as it was.
// Handlers run once the table is consistent again and may use it freely; listeners may read it
// but not change it (a change from inside a notification throws Error).
class ProjectTable
{
public:
    explicit ProjectTable(Database &database);

    // Reads every row; the first becomes current and afterScroll runs when there is one.
    void open();
    // Drops a pending edit or insertion without storing it; no handler runs.
    void close();
    bool isOpen() const;

    // True when the table is closed or holds no row (no current row).
    bool isEmpty() const;
    int rowCount() const;
    RowState state() const;

    // A new row in insert state becomes current: afterInsert, then afterScroll.
    void append();
    // Puts the current row into edit state; on an empty table it appends instead.
    void edit();
    // Stores the current row; a new row receives its ID. No row change follows. A row without
    // its project file is refused, and stays pending.
    void post();
    // Abandons the changes. An edited row returns to its stored values (no afterScroll);
    // a new row is discarded, the row current before the append (else the first row, if any)
    // becomes current and afterScroll runs, also when the table is now empty.
    void cancel();
    // On a row in insert state: as cancel. Otherwise beforeDelete runs (it may throw
    // SilentAbort), the row is removed, the next row (the previous one when it was the last)
    // becomes current and afterScroll runs, also when the table is now empty.
    void remove();

    // Settles a pending row first (stores it when modified, leaves the state otherwise),
    // then makes the row with this ID current and runs afterScroll. False when not found.
    bool locate(qint64 id);
    // The ID of the row whose ProjectFile equals the text exactly; settles a pending row
    // as locate does and does not move the current row.
    std::optional<qint64> lookupId(const QString &projectFile);

    // Fields of the current row. An empty field is a null QVariant; read as text, number or
    // flag it gives "", 0 or false. Reading with no current row gives the same. Column names
    // match without regard to case; an unknown one throws Error. asInteger throws Error for a
    // value outside the 32-bit range rather than wrap it.
    QVariant value(const QString &column) const;
    QString asString(const QString &column) const;
    int asInteger(const QString &column) const;
    bool asBoolean(const QString &column) const;
    // Writes into the current row, which must be in edit or insert state; marks it modified.
    // An empty text or a null QVariant empties the field (stored as NULL); a flag is kept as 1 or 0.
    void setValue(const QString &column, const QVariant &value);
    bool isModified() const;

    // A field of any row, for lists that show every row (row in 0..rowCount()-1; a null
    // QVariant outside). A row in insert state is the last row; the current row shows its
    // pending values.
    QVariant valueAt(int row, const QString &column) const;
    // The index of the current row for valueAt, or -1 when there is none.
    int currentRow() const;

    // While controls are disabled, afterScroll stays idle and no listener hears anything;
    // enabling them again (the counter back to zero) tells listeners Scrolled, RowsChanged and
    // StateChanged, as anything may have changed meanwhile.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // The catalogue's event handlers; each receives the table.
    std::function<void(ProjectTable &)> afterInsert;
    std::function<void(ProjectTable &)> beforeDelete;
    std::function<void(ProjectTable &)> afterScroll;

    // Data-aware controls (bound editors, the project lookup's list) listen here.
    void addListener(std::function<void(const TableChange &)> listener);

private:
    static constexpr int ColumnCount = 14;
    using Row = std::array<QVariant, ColumnCount>; // one value per column, in table order

    void requireOpen() const;
    void requireNotNotifying() const;
    void settle();
    void endPending();
    void discardInsert();
    const Row *currentValues() const;
    void notify(TableChange::Kind kind, const QString &column = {});
    void runAfterScroll();

    Database &m_database;
    bool m_open = false;
    std::vector<Row> m_rows; // the stored rows
    int m_current = -1;      // index of the current row; in insert state one past the stored rows
    RowState m_state = RowState::Browse;
    Row m_pending;           // the current row's values while editing or inserting
    int m_returnTo = -1;     // the row current before an append, made current again on cancel
    bool m_modified = false;
    int m_disabled = 0;
    int m_notifying = 0;
    // A deque keeps every listener in place when one is added during a notification.
    std::deque<std::function<void(const TableChange &)>> m_listeners;
};
