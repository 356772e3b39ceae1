/*
 * Keeps one folder's listing as two name lists and maps rows onto them: rows below the folder
 * count are folders, and the rows after them are files, offset by that count. setListing swaps
 * folder and listing inside a single model reset. Paths are built by joining the stored folder
 * with a row's name.
 */
#include "folderentriesmodel.h"

#include <QDir>
#include <QFileInfo>

FolderEntriesModel::FolderEntriesModel(const QIcon &folderIcon, const QIcon &fileIcon, QObject *parent)
    : QAbstractListModel(parent), m_folderIcon(folderIcon), m_fileIcon(fileIcon)
{
}

void FolderEntriesModel::setListing(const QString &folder, FolderListing listing)
{
    beginResetModel();
    m_folder = folder;
    m_listing = std::move(listing);
    endResetModel();
}

QString FolderEntriesModel::nameAt(int row) const
{
    const int folders = int(m_listing.folders.size());
    // With 3 folders and 5 files, row 4 gives files[1].
    return row < folders ? m_listing.folders.at(row) : m_listing.files.at(row - folders);
}

QString FolderEntriesModel::pathOf(const QModelIndex &index) const
{
    // An index from another model is refused, so its row is never read against this listing.
    if (!index.isValid() || index.model() != this)
        return {};
    return QDir(m_folder).filePath(nameAt(index.row()));
}

bool FolderEntriesModel::isFolder(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.row() < m_listing.folders.size();
}

QModelIndex FolderEntriesModel::indexOf(const QString &path) const
{
    // Only a path whose parent folder, once cleaned, equals the listed folder can match. Its name
    // is looked up among the folders first and then among the files.
    if (path.isEmpty() || QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(m_folder))
        return {};
    const QString name = QFileInfo(path).fileName();
    if (const qsizetype at = m_listing.folders.indexOf(name); at >= 0)
        return index(int(at));
    if (const qsizetype at = m_listing.files.indexOf(name); at >= 0)
        return index(int(m_listing.folders.size() + at));
    return {};
}

int FolderEntriesModel::rowCount(const QModelIndex &parent) const
{
    // In a flat list only the invisible root has children.
    return parent.isValid() ? 0 : int(m_listing.folders.size() + m_listing.files.size());
}

QVariant FolderEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return nameAt(index.row());
    case Qt::DecorationRole:
        return isFolder(index) ? m_folderIcon : m_fileIcon;
    default:
        return {};
    }
}

Qt::ItemFlags FolderEntriesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
