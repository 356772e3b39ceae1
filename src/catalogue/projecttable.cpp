/*
 * Holds every row of the Projects table in memory and lets one row at a time be changed: open()
 * loads all rows, append() or edit() starts a pending copy, setValue() changes it, post() writes
 * it back with one INSERT or UPDATE, and cancel() drops it. The current index, the pending row,
 * its state and the modified flag form the shared state, and endPending() resets the last three.
 * Each change reaches the listeners through notify(), which is muted while controls are disabled,
 * and any change begun from inside a listener throws. Before moving to another row, settle()
 * stores a pending row when it is modified and drops it otherwise.
 */
#include "projecttable.h"

#include "database.h"
#include "error.h"
#include "statement.h"

#include <QScopedValueRollback>

#include <limits>

namespace {

// Positions in columnNames(); the SELECT, the binds and every Row use that order.
constexpr int IdColumn = 0;
constexpr int ProjectFileColumn = 1;

// The loops index this array up to ColumnCount, so the two must agree.
const std::array<QString, 14> &columnNames()
{
    static const std::array<QString, 14> names = {
        Column::ID,         Column::ProjectFile,  Column::IconImageName, Column::SplashImageName,
        Column::IncAndroid, Column::IncIPhone,    Column::IncIPad,       Column::IncWindows,
        Column::TwoxSize,   Column::OutputFolder, Column::PickColor,     Column::PixelFormat,
        Column::Compression, Column::ResampleFilter,
    };
    return names;
}

// Case-insensitive linear search, so "projectfile" finds index 1; an unknown name throws instead
// of reading nothing.
int columnIndex(const QString &column)
{
    const auto &names = columnNames();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        if (names[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw Error(QStringLiteral("Field '%1' not found").arg(column));
}

// The names joined by commas with no spaces, used as the column list of both SELECT and INSERT.
QString columnList()
{
    QStringList names;
    for (const QString &name : columnNames())
        names << name;
    return names.join(u',');
}

// The value as a reload from the database would give it back, so a stored row reads the same
// before and after the table is reopened; an empty text or byte array is NULL.
QVariant fieldValue(const QVariant &value)
{
    // An empty string becomes NULL, so asString() gives an empty text for it and isNull() holds
    // both before and after a reload.
    const QVariant stored = storageValue(value);
    const bool empty = (stored.typeId() == QMetaType::QString && stored.toString().isEmpty())
        || (stored.typeId() == QMetaType::QByteArray && stored.toByteArray().isEmpty());
    return empty ? QVariant() : stored;
}

} // namespace

ProjectTable::ProjectTable(Database &database) : m_database(database) {}

void ProjectTable::open()
{
    requireNotNotifying();
    if (m_open)
        return;

    // Rows are gathered locally and moved in only after the whole query, so an exception from it
    // leaves the earlier rows and the open flag as they were.
    std::vector<Row> rows;
    Statement select(m_database, QStringLiteral("SELECT %1 FROM Projects").arg(columnList()));
    while (select.step()) {
        Row row;
        for (int i = 0; i < ColumnCount; ++i)
            row[i] = select.column(i);
        rows.push_back(std::move(row));
    }

    m_rows = std::move(rows);
    m_open = true;
    m_current = m_rows.empty() ? -1 : 0;
    endPending();
    notify(TableChange::RowsChanged);
    notify(TableChange::Scrolled);
    if (m_current >= 0)
        runAfterScroll();
}

void ProjectTable::close()
{
    requireNotNotifying();
    if (!m_open)
        return;
    // StateChanged is sent only when a pending row was dropped.
    const bool wasPending = m_state != RowState::Browse;
    m_rows.clear();
    m_open = false;
    m_current = -1;
    endPending();
    notify(TableChange::RowsChanged);
    if (wasPending)
        notify(TableChange::StateChanged);
    notify(TableChange::Scrolled);
}

bool ProjectTable::isOpen() const
{
    return m_open;
}

bool ProjectTable::isEmpty() const
{
    return rowCount() == 0;
}

int ProjectTable::rowCount() const
{
    if (!m_open)
        return 0;
    // A pending insert counts as one more row at index m_rows.size(): with 3 stored rows,
    // rowCount() is 4 and the insert is row 3.
    return static_cast<int>(m_rows.size()) + (m_state == RowState::Insert ? 1 : 0);
}

RowState ProjectTable::state() const
{
    return m_state;
}

void ProjectTable::append()
{
    requireNotNotifying();
    requireOpen();
    // Stores or drops any pending row first, so there is never more than one.
    settle();

    // Remembered so that a cancelled insert goes back to the row that was current before it.
    m_returnTo = m_current;
    m_pending = {};
    m_current = static_cast<int>(m_rows.size());
    m_state = RowState::Insert;
    m_modified = false;
    notify(TableChange::RowsChanged);
    notify(TableChange::StateChanged);
    notify(TableChange::Scrolled);
    // The hook runs while the state is Insert, so its setValue() calls fill the new row.
    if (afterInsert)
        afterInsert(*this);
    runAfterScroll();
}

void ProjectTable::edit()
{
    requireNotNotifying();
    requireOpen();
    if (m_state != RowState::Browse)
        return;
    // Editing an empty table starts an insert instead.
    if (m_current < 0) {
        append();
        return;
    }
    // The stored row stays unchanged until post() replaces it with this copy.
    m_pending = m_rows[m_current];
    m_state = RowState::Edit;
    m_modified = false;
    notify(TableChange::StateChanged);
}

void ProjectTable::post()
{
    requireNotNotifying();
    requireOpen();
    if (m_state == RowState::Browse)
        return;

    // A copy, so a throw below leaves the pending row and its state intact for another post() or
    // cancel().
    Row stored = m_pending;
    // The project file names the project in every list and is what the run writes into; a row
    // without one (begun by loading an image into an empty catalogue) would be a blank entry.
    if (stored[ProjectFileColumn].toString().isEmpty())
        throw Error(QStringLiteral("The project has no project file, so it cannot be saved. Projects are added "
                                   "with \"Add Project\"; \"Cancel Changes\" drops this one."));
    bool idAssigned = false;
    if (m_state == RowState::Insert) {
        QStringList parameters;
        // One placeholder per column, ?1 to ?N, bound in columnNames() order.
        for (int i = 1; i <= ColumnCount; ++i)
            parameters << QStringLiteral("?%1").arg(i);
        // A NULL ID lets SQLite assign the row id, as an integer primary key is that id.
        Statement insert(m_database, QStringLiteral("INSERT INTO Projects (%1) VALUES (%2)")
                                         .arg(columnList(), parameters.join(u',')));
        for (int i = 0; i < ColumnCount; ++i)
            insert.bind(i + 1, stored[i]);
        insert.run();
        // Only a NULL ID takes SQLite's row id; the FieldChanged for ID lets controls show the new
        // number.
        if (stored[IdColumn].isNull()) {
            stored[IdColumn] = QVariant(qlonglong(insert.lastInsertRowId()));
            idAssigned = true;
        }
        // The new row lands at index m_rows.size(), which append() already made current, so the
        // cursor stays on it.
        m_rows.push_back(std::move(stored));
    } else {
        QStringList assignments;
        for (int i = 0; i < ColumnCount; ++i)
            assignments << QStringLiteral("%1=?%2").arg(columnNames()[i]).arg(i + 1);
        Statement update(m_database, QStringLiteral("UPDATE Projects SET %1 WHERE ID=?%2")
                                         .arg(assignments.join(u','))
                                         .arg(ColumnCount + 1));
        for (int i = 0; i < ColumnCount; ++i)
            update.bind(i + 1, stored[i]);
        update.bind(ColumnCount + 1, m_rows[m_current][IdColumn]);
        update.run();
        // Another copy of the program may have deleted the row; claiming it stored would lose the edit.
        if (update.changes() == 0)
            throw Error(QStringLiteral("The project is no longer in the catalogue"));
        m_rows[m_current] = std::move(stored);
    }

    endPending();
    notify(TableChange::RowsChanged);
    notify(TableChange::StateChanged);
    if (idAssigned)
        notify(TableChange::FieldChanged, Column::ID);
}

void ProjectTable::cancel()
{
    requireNotNotifying();
    // In browse state cancel does nothing; after an edit each column is announced, since controls
    // were showing the pending values.
    if (m_state == RowState::Insert) {
        discardInsert();
    } else if (m_state == RowState::Edit) {
        endPending();
        notify(TableChange::StateChanged);
        for (const QString &column : columnNames())
            notify(TableChange::FieldChanged, column);
    }
}

void ProjectTable::remove()
{
    requireNotNotifying();
    requireOpen();
    if (isEmpty())
        throw Error(QStringLiteral("There is no project to delete"));
    // A pending insert was never stored, so it is dropped without touching the database.
    if (m_state == RowState::Insert) {
        discardInsert();
        return;
    }

    if (beforeDelete)
        beforeDelete(*this);
    // The handler may itself have moved or emptied the table; delete what is current now.
    if (isEmpty())
        return;
    if (m_state == RowState::Insert) {
        discardInsert();
        return;
    }

    Statement erase(m_database, QStringLiteral("DELETE FROM Projects WHERE ID=?"));
    // The stored row's ID, even while an edit has changed the pending one.
    erase.bind(1, m_rows[m_current][IdColumn]);
    erase.run();

    const bool wasEditing = m_state == RowState::Edit;
    m_rows.erase(m_rows.begin() + m_current);
    // The next row takes the place of the deleted one; after the last row, the previous one.
    m_current = std::min(m_current, static_cast<int>(m_rows.size()) - 1);
    endPending();
    notify(TableChange::RowsChanged);
    if (wasEditing)
        notify(TableChange::StateChanged);
    notify(TableChange::Scrolled);
    runAfterScroll();
}

bool ProjectTable::locate(qint64 id)
{
    requireNotNotifying();
    requireOpen();
    // A pending row is settled first; when no row matches, the cursor stays where it is and
    // nothing is notified.
    settle();
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        const QVariant &rowId = m_rows[i][IdColumn];
        if (!rowId.isNull() && rowId.toLongLong() == id) {
            m_current = i;
            notify(TableChange::Scrolled);
            runAfterScroll();
            return true;
        }
    }
    return false;
}

std::optional<qint64> ProjectTable::lookupId(const QString &projectFile)
{
    requireOpen();
    // Settles only when a row is pending, so a call in browse state from inside a listener is not
    // refused; it searches stored rows, returning the first exact, case-sensitive match.
    if (m_state != RowState::Browse) {
        requireNotNotifying();
        settle();
    }
    for (const Row &row : m_rows) {
        const QVariant &file = row[ProjectFileColumn];
        if (!file.isNull() && file.toString() == projectFile)
            return row[IdColumn].toLongLong();
    }
    return std::nullopt;
}

QVariant ProjectTable::value(const QString &column) const
{
    const int index = columnIndex(column);
    const Row *row = currentValues();
    return row ? (*row)[index] : QVariant();
}

QString ProjectTable::asString(const QString &column) const
{
    const QVariant field = value(column);
    return field.isNull() ? QString() : field.toString();
}

int ProjectTable::asInteger(const QString &column) const
{
    // NULL or text that is no number gives 0; a number outside int, such as 3000000000, throws.
    const QVariant field = value(column);
    if (field.isNull())
        return 0;
    bool ok = false;
    const qlonglong number = field.toLongLong(&ok);
    if (!ok)
        return 0;
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw Error(QStringLiteral("The value %1 of field '%2' is not a 32-bit integer").arg(number).arg(column));
    return static_cast<int>(number);
}

bool ProjectTable::asBoolean(const QString &column) const
{
    const QVariant field = value(column);
    return !field.isNull() && field.toBool();
}

void ProjectTable::setValue(const QString &column, const QVariant &value)
{
    requireNotNotifying();
    const int index = columnIndex(column);
    // The column name is checked first, so an unknown name is reported even in browse state.
    if (m_state == RowState::Browse)
        throw Error(QStringLiteral("The project is not being edited"));
    m_pending[index] = fieldValue(value);
    m_modified = true;
    // Listeners get the canonical name from columnNames(), not the caller's spelling.
    notify(TableChange::FieldChanged, columnNames()[index]);
}

bool ProjectTable::isModified() const
{
    return m_modified;
}

QVariant ProjectTable::valueAt(int row, const QString &column) const
{
    const int index = columnIndex(column);
    if (row < 0 || row >= rowCount())
        return {};
    // The current row reads its pending values while editing or inserting, including the insert
    // row at index m_rows.size().
    if (row == m_current && m_state != RowState::Browse)
        return m_pending[index];
    return m_rows[row][index];
}

int ProjectTable::currentRow() const
{
    return m_open ? m_current : -1;
}

void ProjectTable::disableControls()
{
    // A nesting count: each disable needs one enable.
    ++m_disabled;
}

void ProjectTable::enableControls()
{
    // An extra enable at zero is ignored; when the count falls back to zero, three notifications
    // cover what was muted, but afterScroll does not run.
    if (m_disabled == 0)
        return;
    if (--m_disabled == 0) {
        notify(TableChange::Scrolled);
        notify(TableChange::RowsChanged);
        notify(TableChange::StateChanged);
    }
}

bool ProjectTable::controlsDisabled() const
{
    return m_disabled > 0;
}

void ProjectTable::addListener(std::function<void(const TableChange &)> listener)
{
    m_listeners.push_back(std::move(listener));
}

void ProjectTable::requireOpen() const
{
    if (!m_open)
        throw Error(QStringLiteral("The project table is not open"));
}

void ProjectTable::requireNotNotifying() const
{
    if (m_notifying > 0)
        throw Error(QStringLiteral("The project table cannot change while its controls refresh"));
}

// Before moving on, a pending row is stored when it holds changes and otherwise simply left.
void ProjectTable::settle()
{
    // post() may throw, and then the row stays pending; an unmodified edit returns to browse, an
    // unmodified insert is dropped.
    if (m_state == RowState::Browse)
        return;
    if (m_modified) {
        post();
    } else if (m_state == RowState::Edit) {
        endPending();
        notify(TableChange::StateChanged);
    } else {
        discardInsert();
    }
}

// The current row back in browse state; its pending values and the insert's return row go.
void ProjectTable::endPending()
{
    m_pending = {};
    m_state = RowState::Browse;
    m_modified = false;
    m_returnTo = -1;
}

void ProjectTable::discardInsert()
{
    const int rows = static_cast<int>(m_rows.size());
    // The return row is used only while it still exists; otherwise the first row, or -1 when there
    // is none.
    if (m_returnTo >= 0 && m_returnTo < rows)
        m_current = m_returnTo;
    else
        m_current = rows > 0 ? 0 : -1;
    endPending();
    notify(TableChange::RowsChanged);
    notify(TableChange::StateChanged);
    notify(TableChange::Scrolled);
    runAfterScroll();
}

const ProjectTable::Row *ProjectTable::currentValues() const
{
    if (m_state != RowState::Browse)
        return &m_pending;
    if (m_open && m_current >= 0)
        return &m_rows[m_current];
    return nullptr;
}

void ProjectTable::notify(TableChange::Kind kind, const QString &column)
{
    // Changes made while muted are not queued; enableControls() sends the summary instead.
    if (m_disabled > 0 || m_listeners.empty())
        return;
    // Back to the outer depth also when a listener throws.
    const QScopedValueRollback depth(m_notifying, m_notifying + 1);
    const TableChange change{kind, column};
    // Listeners added meanwhile hear from the next change on.
    for (std::size_t i = 0, count = m_listeners.size(); i < count; ++i)
        m_listeners[i](change);
}

void ProjectTable::runAfterScroll()
{
    // Muted like notify(), and not run again when controls are enabled.
    if (m_disabled == 0 && afterScroll)
        afterScroll(*this);
}
