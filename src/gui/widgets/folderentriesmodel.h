#pragma once

#include "folderlisting.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QString>

// The entries of one folder for a list view: its sub-folders, then its files, each shown by
// name with a folder or file icon. Items can be selected but not edited or dragged. Filled in
// one reset, so that a folder of thousands of photos shows at once.
class FolderEntriesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    FolderEntriesModel(const QIcon &folderIcon, const QIcon &fileIcon, QObject *parent = nullptr);

    void setListing(const QString &folder, FolderListing listing);
    const FolderListing &listing() const { return m_listing; }

    // The full path of the entry in a row; empty for an invalid index.
    QString pathOf(const QModelIndex &index) const;
    bool isFolder(const QModelIndex &index) const;
    QModelIndex indexOf(const QString &path) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString nameAt(int row) const;

    QString m_folder;
    FolderListing m_listing;
    QIcon m_folderIcon;
    QIcon m_fileIcon;
};
