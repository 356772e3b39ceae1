#include "folderlistview.h"

#include "folderentriesmodel.h"

#include <QAbstractItemDelegate>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {

// Longer names are shortened in the middle rather than widening every column.
constexpr int MaxNameWidth = 320;
// Room between icon and text and around the item.
constexpr int ItemPadding = 20;

} // namespace

FolderListView::FolderListView(QWidget *parent)
    : QListView(parent),
      m_model(new FolderEntriesModel(style()->standardIcon(QStyle::SP_DirIcon),
                                     style()->standardIcon(QStyle::SP_FileIcon), this)),
      m_watcher(new QFileSystemWatcher(this))
{
    setModel(m_model);
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideMiddle);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FolderListView::selectionChangedInModel);
    connect(this, &QListView::doubleClicked, this, &FolderListView::execute);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderListView::folderChangedOnDisk);
}

void FolderListView::setFileMask(const QString &mask)
{
    m_mask = mask.split(u';', Qt::SkipEmptyParts);
    if (!m_folder.isEmpty())
        relist();
}

bool FolderListView::setFolder(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (cleaned == m_folder)
        return true;
    if (!m_folder.isEmpty())
        m_watcher->removePath(m_folder);
    m_folder = cleaned;
    m_watcher->addPath(m_folder);
    relist();
    scrollToTop();
    return true;
}

QString FolderListView::pathOf(const QModelIndex &item) const
{
    return m_model->pathOf(item);
}

bool FolderListView::isFolder(const QModelIndex &item) const
{
    return m_model->isFolder(item);
}

QModelIndex FolderListView::indexOf(const QString &path) const
{
    return m_model->indexOf(path);
}

QStringList FolderListView::names() const
{
    return m_model->listing().folders + m_model->listing().files;
}

// One column width for all, that of the widest item (up to a limit), as in a file manager. The
// delegate measures the widest name with its icon and margins, so no name is cut short; it
// follows the font, which the dialog may set after the first listing.
void FolderListView::updateGridSize()
{
    const QStringList shown = names();
    const QFontMetrics metrics = fontMetrics();
    int widest = -1;
    int widestAdvance = -1;
    for (int row = 0; row < shown.size(); ++row) {
        if (const int advance = metrics.horizontalAdvance(shown.at(row)); advance > widestAdvance) {
            widest = row;
            widestAdvance = advance;
        }
    }
    const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    QSize item(icon, std::max(icon, metrics.height()));
    if (widest >= 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        item = itemDelegate()->sizeHint(option, m_model->index(widest, 0));
    }
    const int widthLimit = icon + MaxNameWidth + ItemPadding;
    setGridSize(QSize(std::min(item.width() + ItemPadding, widthLimit), item.height() + 4));
}

void FolderListView::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGridSize();
}

void FolderListView::relist()
{
    // Refilling reports no selection change: the items are the same files seen again.
    m_listing = true;
    const QString current = pathOf(currentIndex());
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    const QString selectedPath = selected.isEmpty() ? QString() : pathOf(selected.constFirst());

    m_model->setListing(m_folder, listFolder(m_folder, m_mask));
    updateGridSize();

    if (const QModelIndex item = indexOf(current); item.isValid())
        selectionModel()->setCurrentIndex(item, QItemSelectionModel::NoUpdate);
    if (const QModelIndex item = indexOf(selectedPath); item.isValid())
        selectionModel()->select(item, QItemSelectionModel::Select);
    m_listing = false;
}

void FolderListView::execute(const QModelIndex &item)
{
    if (!item.isValid())
        return;
    if (isFolder(item)) {
        if (setFolder(pathOf(item)))
            emit folderEntered(m_folder);
        return;
    }
    bool handled = false;
    emit itemExecuted(pathOf(item), handled);
}

void FolderListView::selectionChangedInModel(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (m_listing)
        return;
    for (const QModelIndex &item : deselected.indexes())
        emit itemSelected(item, false);
    for (const QModelIndex &item : selected.indexes())
        emit itemSelected(item, true);
}

void FolderListView::folderChangedOnDisk()
{
    if (QFileInfo(m_folder).isDir()) {
        relist();
        return;
    }
    // The folder itself has gone: the nearest ancestor still there takes its place.
    QString parent = m_folder;
    while (!QDir(parent).isRoot()) {
        parent = QFileInfo(parent).absolutePath();
        if (setFolder(parent)) {
            emit folderEntered(m_folder);
            return;
        }
    }
}

void FolderListView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only a selected item opens. The keyboard's focus lands on the first item as soon as
        // the list takes the focus, and a file nobody picked must not be chosen by one Enter.
        if (const QModelIndex item = currentIndex(); item.isValid() && selectionModel()->isSelected(item)) {
            execute(item);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Backspace:
        emit upRequested();
        event->accept();
        return;
    case Qt::Key_Up:
        if (event->modifiers() & Qt::AltModifier) {
            emit upRequested();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}
