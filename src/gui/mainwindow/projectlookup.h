#pragma once

#include <QComboBox>

#include <optional>

class ProjectTable;

// The project lookup: lists every stored row of the catalogue by its ProjectFile and holds the
// ID of the chosen row as its own value, Null at first. It is not bound to the current row: it
// shows the row whose ID it holds, and nothing when no row has that ID. Only listed rows can
// be chosen; a choice takes effect at once.
class ProjectLookup : public QComboBox
{
    Q_OBJECT

public:
    explicit ProjectLookup(ProjectTable &table, QWidget *parent = nullptr);

    std::optional<qint64> value() const { return m_value; }
    // valueChanged follows only when the value differs from the one held.
    void setValue(std::optional<qint64> id);

    // Reads the list again from the table.
    void reload();

signals:
    void valueChanged();

private:
    void showValue();

    ProjectTable &m_table;
    std::optional<qint64> m_value;
};
