#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class Dialogs;
class ProjectTable;
struct TableChange;

// The data source between the catalogue's current row and the editors bound to its columns.
// A user's change puts the row into edit state at once (on an empty catalogue that begins a
// new row) and, for an editor that posts immediately, writes the value into the row at once;
// any other editor writes when it finishes editing or when flush() runs before the row is
// saved. A new current row, a cancel or a store shows the row in every editor without putting
// the row into edit state.
class RowBinder : public QObject
{
    Q_OBJECT

public:
    enum class Post { Immediately, OnEditingFinished };

    RowBinder(ProjectTable &table, Dialogs &dialogs, QObject *parent = nullptr);

    // The editor needs edited() (and, for Post::OnEditingFinished, editingFinished()),
    // showFieldValue(QVariant) and fieldValue().
    template<class Editor>
    void bind(Editor *editor, const QString &column, Post post = Post::Immediately);

    // Writes every value that waits for its editor to finish editing.
    void flush();
    // Shows the current row in every editor.
    void refresh();

private:
    struct Link
    {
        QString column;
        Post post;
        std::function<void(const QVariant &)> show;
        std::function<QVariant()> value;
        bool pending = false;
    };

    size_t add(Link link);
    void edited(size_t index);
    void editingFinished(size_t index);
    void write(Link &link);
    void tableChanged(const TableChange &change);
    void show(Link &link);

    ProjectTable &m_table;
    Dialogs &m_dialogs;
    std::vector<Link> m_links;
    bool m_writing = false;
};

template<class Editor>
void RowBinder::bind(Editor *editor, const QString &column, Post post)
{
    const size_t index = add(Link{column, post, [editor](const QVariant &value) { editor->showFieldValue(value); },
                                  [editor] { return editor->fieldValue(); }});
    connect(editor, &Editor::edited, this, [this, index] { edited(index); });
    if constexpr (requires { &Editor::editingFinished; }) {
        if (post == Post::OnEditingFinished)
            connect(editor, &Editor::editingFinished, this, [this, index] { editingFinished(index); });
    }
}
