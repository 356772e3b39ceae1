#pragma once

#include <QListView>
#include <QString>
#include <QStringList>

class FolderEntriesModel;
class QFileSystemWatcher;

// The contents of one folder as a list that wraps into columns: its sub-folders, then its files
// that match the file mask, each group in natural order; hidden entries are left out. Items
// cannot be renamed or dragged out. Opening a folder (double-click, or Enter on the selected
// item) moves into it; opening a file is reported, never handed to another program. The list
// follows changes made to the folder on disk.
class FolderListView : public QListView
{
    Q_OBJECT

public:
    explicit FolderListView(QWidget *parent = nullptr);

    // Wildcards separated by semicolons, e.g. "*.jpg;*.png"; matched in any letter case.
    void setFileMask(const QString &mask);

    QString folder() const { return m_folder; }
    // Lists an existing folder with nothing selected; false (and nothing changes) otherwise.
    // Moving to another folder reports no selection change.
    bool setFolder(const QString &path);

    // The full path of an item, file or folder; empty for an invalid index.
    QString pathOf(const QModelIndex &item) const;
    bool isFolder(const QModelIndex &item) const;
    QModelIndex indexOf(const QString &path) const;
    // The names shown, in order.
    QStringList names() const;

signals:
    // An item changed its selection state, either way.
    void itemSelected(const QModelIndex &item, bool selected);
    // A file was opened; a handler that deals with it sets handled.
    void itemExecuted(const QString &path, bool &handled);
    // The user moved into another folder from the list.
    void folderEntered(const QString &path);
    // Backspace or Alt+Up: the user asks for the parent folder.
    void upRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relist();
    void updateGridSize();
    void execute(const QModelIndex &item);
    void selectionChangedInModel(const QItemSelection &selected, const QItemSelection &deselected);
    void folderChangedOnDisk();

    FolderEntriesModel *m_model;
    QString m_folder;
    QStringList m_mask;
    QFileSystemWatcher *m_watcher;
    bool m_listing = false;
};
