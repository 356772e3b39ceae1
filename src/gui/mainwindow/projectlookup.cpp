#include "projectlookup.h"

#include "projecttable.h"

#include <QAbstractItemView>
#include <QSignalBlocker>

ProjectLookup::ProjectLookup(ProjectTable &table, QWidget *parent) : QComboBox(parent), m_table(table)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    connect(this, &QComboBox::activated, this, [this](int index) { setValue(itemData(index).toLongLong()); });
    // Every change to the set of rows (opening and closing included) comes as RowsChanged; a
    // move of the current row alone leaves the list as it is.
    m_table.addListener([this](const TableChange &change) {
        if (change.kind == TableChange::RowsChanged)
            reload();
    });
}

void ProjectLookup::setValue(std::optional<qint64> id)
{
    if (id == m_value)
        return;
    m_value = id;
    showValue();
    emit valueChanged();
}

void ProjectLookup::reload()
{
    const QSignalBlocker blocker(this);
    clear();
    if (m_table.isOpen()) {
        for (int row = 0; row < m_table.rowCount(); ++row) {
            const QVariant id = m_table.valueAt(row, Column::ID);
            // A new row has no ID until it is stored, and cannot be chosen before.
            if (id.isNull())
                continue;
            const QString file = m_table.valueAt(row, Column::ProjectFile).toString();
            addItem(file, id.toLongLong());
            setItemData(count() - 1, file, Qt::ToolTipRole);
        }
    }
    // Wide enough for the longest path, however narrow the box itself is.
    view()->setMinimumWidth(std::min(view()->sizeHintForColumn(0) + 24, 1200));
    showValue();
}

void ProjectLookup::showValue()
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(m_value ? findData(*m_value) : -1);
    setToolTip(currentIndex() >= 0 ? currentText() : QString());
}
