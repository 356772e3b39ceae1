#include "pathcombobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace {

constexpr int PopupHeight = 320;

// Where the tree opens: the typed path itself when it exists, else its nearest existing
// parent; the home folder for a relative or unusable text.
QString nearestExistingPath(const QString &typed)
{
    QString path = QDir::fromNativeSeparators(typed.trimmed());
    if (path.isEmpty() || QDir::isRelativePath(path))
        return QDir::homePath();
    path = QDir::cleanPath(path);
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return QDir::homePath();
        path = parent;
    }
    return path;
}

// A tree that reports each of its own layouts. The model reads folders in the background and
// the view lays out its rows later, in a pass of its own; only after that pass is there a row
// to scroll to, and the scroll must come before the rows are painted.
class LayoutReportingTree : public QTreeView
{
public:
    LayoutReportingTree(QWidget *parent, std::function<void()> laidOut)
        : QTreeView(parent), m_laidOut(std::move(laidOut))
    {
    }

    void doItemsLayout() override
    {
        QTreeView::doItemsLayout();
        m_laidOut();
    }

private:
    std::function<void()> m_laidOut;
};

} // namespace

PathComboBox::PathComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    // The box has no list of its own; Enter must not add the text to one.
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(30);

    m_model = new QFileSystemModel(this);
    // No QDir::Hidden: hidden files and folders stay out of the tree.
    m_model->setFilter(QDir::AllDirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot);
    m_model->setNameFilterDisables(false);
    m_model->setRootPath(QString());

    auto *completer = new QCompleter(m_model, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    lineEdit()->setCompleter(completer);
    // Installed after the completer's own filter, so it sees the list's clicks first.
    m_completionList = completer->popup();
    m_completionList->installEventFilter(this);
}

void PathComboBox::setNameFilters(const QStringList &filters)
{
    m_model->setNameFilters(filters);
}

bool PathComboBox::isPopupVisible() const
{
    return m_popup && m_popup->isVisible();
}

QString PathComboBox::pathOf(const QModelIndex &index) const
{
    return QDir::toNativeSeparators(m_model->filePath(index));
}

void PathComboBox::choose(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    setEditText(pathOf(index));
    hidePopup();
    lineEdit()->setFocus();
}

void PathComboBox::createPopup()
{
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    // A click on the box's arrow that closes the drop-down must not open it again.
    m_popup->setAttribute(Qt::WA_NoMouseReplay);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);

    m_tree = new LayoutReportingTree(m_popup, [this] {
        if (m_revealing)
            revealCurrent();
    });
    m_tree->setModel(m_model);
    m_tree->setRootIndex(m_model->index(m_model->rootPath()));
    m_tree->setHeaderHidden(true);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    // Not uniform row heights: the view would give every row the height of the first row as
    // measured at one layout, and on the first opening after a typed path that measure can come
    // out as no height at all; every row then has none, and the box stays white whatever is done
    // to it. Rows measured each by itself are always there.
    m_tree->setUniformRowHeights(false);
    m_tree->setAnimated(false);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    layout->addWidget(m_tree);

    // A click on the expander only opens or closes the folder; a click on the item chooses it.
    connect(m_tree, &QTreeView::clicked, this, &PathComboBox::choose);
}

void PathComboBox::placePopup()
{
    const QRect available = screen() ? screen()->availableGeometry() : QRect();
    QPoint at = mapToGlobal(QPoint(0, height()));
    const int popupHeight = available.isValid() ? std::min(PopupHeight, available.height()) : PopupHeight;
    if (available.isValid()) {
        if (at.y() + popupHeight > available.bottom())
            at.setY(std::max(available.top(), mapToGlobal(QPoint(0, 0)).y() - popupHeight));
        at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() - m_popupWidth)));
    }
    m_popup->setGeometry(QRect(at, QSize(m_popupWidth, popupHeight)));
}

void PathComboBox::showPopup()
{
    if (!m_popup)
        createPopup();
    placePopup();
    m_popup->show();
    const QModelIndex current = m_model->index(nearestExistingPath(currentText()));
    if (current.isValid()) {
        m_tree->setCurrentIndex(current);
        m_revealing = true;
        revealCurrent();
    }
    m_tree->setFocus();
}

void PathComboBox::revealCurrent()
{
    // Expanding a folder lays out again.
    if (m_inReveal)
        return;
    m_inReveal = true;
    const QModelIndex current = m_tree->currentIndex();
    for (QModelIndex parent = current.parent(); parent.isValid(); parent = parent.parent())
        m_tree->expand(parent);
    m_tree->scrollTo(current, QAbstractItemView::PositionAtCenter);
    m_inReveal = false;
}

void PathComboBox::passOnClickOutsideCompletionList(const QMouseEvent &press)
{
    // The open list holds the pointer, so a click beside it reaches the list alone, which only
    // closes. The click then goes on to what it was meant for in this window: a button acts at
    // once rather than at a second click. Other windows stay out of it, as a modal dialog wants.
    m_completionList->hide();
    const QPointF global = press.globalPosition();
    QWidget *target = QApplication::widgetAt(global.toPoint());
    QWindow *handle = window()->windowHandle();
    if (!target || target->window() != window() || !handle)
        return;
    // Delivered at once, before the release of the same click can arrive.
    const QPointF local = handle->mapFromGlobal(global);
    QMouseEvent again(QEvent::MouseButtonPress, local, local, global, press.button(), press.buttons(),
                      press.modifiers(), press.pointingDevice());
    QCoreApplication::sendEvent(handle, &again);
}

void PathComboBox::hidePopup()
{
    m_revealing = false;
    if (m_popup)
        m_popup->hide();
}

bool PathComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_completionList && event->type() == QEvent::MouseButtonPress
        && !m_completionList->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        passOnClickOutsideCompletionList(*static_cast<QMouseEvent *>(event));
        return true;
    }
    if (m_tree && watched == m_tree && event->type() == QEvent::KeyPress) {
        m_revealing = false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            choose(m_tree->currentIndex());
            return true;
        }
    }
    if (m_tree && watched == m_tree->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel))
        m_revealing = false;
    return QComboBox::eventFilter(watched, event);
}
