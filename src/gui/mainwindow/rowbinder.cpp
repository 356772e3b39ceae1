/*
 * Keeps the editors in step with the catalogue's current row. bind() stores one Link per editor,
 * and the Link's index ties that editor's signals back to it. edited() puts the row into edit
 * state, then writes the value at once or marks the Link pending. editingFinished() and flush()
 * write pending values, and table notifications show the row again in the editors. m_writing keeps
 * a write from being shown back in the editor that made it.
 */
#include "rowbinder.h"

#include "guarded.h"
#include "projecttable.h"

#include <QScopedValueRollback>

RowBinder::RowBinder(ProjectTable &table, Dialogs &dialogs, QObject *parent)
    : QObject(parent), m_table(table), m_dialogs(dialogs)
{
    m_table.addListener([this](const TableChange &change) { tableChanged(change); });
}

size_t RowBinder::add(Link link)
{
    m_links.push_back(std::move(link));
    show(m_links.back());
    // Links are only appended, so this index stays valid for the signal connections made in
    // bind().
    return m_links.size() - 1;
}

void RowBinder::show(Link &link)
{
    link.pending = false;
    link.show(m_table.value(link.column));
}

void RowBinder::refresh()
{
    for (Link &link : m_links)
        show(link);
}

void RowBinder::edited(size_t index)
{
    runGuarded(m_dialogs, [this, index] {
        Link &link = m_links[index];
        // Read before edit(), because a new row begun by edit() is shown in every editor and would
        // overwrite the user's choice.
        const QVariant value = link.value();
        if (m_table.state() == RowState::Browse) {
            // Entering edit state may begin a new row, whose values every editor then shows;
            // the change the user just made is applied on top of it.
            m_table.edit();
            link.show(value);
        }
        if (link.post == Post::Immediately)
            write(link);
        else
            link.pending = true;
    });
}

void RowBinder::editingFinished(size_t index)
{
    Link &link = m_links[index];
    if (!link.pending)
        return;
    runGuarded(m_dialogs, [this, &link] {
        // A store or cancel before editing ends has already refreshed the editor and cleared
        // pending through StateChanged, so nothing is written then.
        if (m_table.state() != RowState::Browse)
            write(link);
    });
}

void RowBinder::flush()
{
    if (m_table.state() == RowState::Browse)
        return;
    for (Link &link : m_links) {
        if (link.pending)
            write(link);
    }
}

void RowBinder::write(Link &link)
{
    const QVariant value = link.value();
    {
        const QScopedValueRollback writing(m_writing, true);
        m_table.setValue(link.column, value);
    }
    link.pending = false;
}

void RowBinder::tableChanged(const TableChange &change)
{
    switch (change.kind) {
    case TableChange::Scrolled:
        refresh();
        break;
    case TableChange::StateChanged:
        // Back in browse state the row holds what was stored, or what a cancel restored.
        if (m_table.state() == RowState::Browse)
            refresh();
        break;
    case TableChange::FieldChanged:
        // The change came from write() itself, so the editor already shows this value.
        if (m_writing)
            break;
        for (Link &link : m_links) {
            if (link.column == change.column)
                show(link);
        }
        break;
    case TableChange::RowsChanged:
        break;
    }
}
