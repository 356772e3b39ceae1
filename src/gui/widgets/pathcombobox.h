#pragma once

#include <QComboBox>
#include <QStringList>

class QFileSystemModel;
class QAbstractItemView;
class QFrame;
class QMouseEvent;
class QModelIndex;
class QTreeView;

// An editable path box whose drop-down is a tree of the file system, rooted at its root (the
// drives on Windows), showing folders and the files whose names match the name filters; hidden
// entries stay out. Choosing an item puts its full path into the text; the user may also type
// a path, with completion of folder and file names. Only the text is meant to be read.
class PathComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit PathComboBox(QWidget *parent = nullptr);

    // File names the tree and the completion show, e.g. "*.dproj"; folders always show.
    void setNameFilters(const QStringList &filters);
    void setPopupWidth(int width) { m_popupWidth = width; }

    void showPopup() override;
    void hidePopup() override;
    bool isPopupVisible() const;

    // The drop-down's tree; it opens at the typed path's nearest existing folder, else at the
    // home folder.
    QTreeView *treeView() const { return m_tree; }
    QFileSystemModel *model() const { return m_model; }
    // The path that an item of the tree stands for, written as the box shows it.
    QString pathOf(const QModelIndex &index) const;
    // Puts the item's full path into the text and closes the drop-down.
    void choose(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createPopup();
    void passOnClickOutsideCompletionList(const QMouseEvent &press);
    void placePopup();
    // Shows the tree's current item, its folders expanded; again after every layout of the
    // tree, as the folders read in the background fill in beside it and push it away, until
    // the user takes over.
    void revealCurrent();

    QFileSystemModel *m_model = nullptr;
    QAbstractItemView *m_completionList = nullptr;
    QFrame *m_popup = nullptr;
    QTreeView *m_tree = nullptr;
    int m_popupWidth = 371;
    bool m_revealing = false;
    bool m_inReveal = false;
};
