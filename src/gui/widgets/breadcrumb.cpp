/*
 * Implements a folder path bar that shows the selected folder as a row of clickable ancestor
 * buttons and switches to a text editor on a click in the free space. A stacked layout holds the
 * segments page and the editor. setSelectedPath is the one place that accepts a folder, rebuilds
 * the segments and emits pathChanged. When the segments are wider than the room, fitSegments folds
 * ancestors from the root side into a menu on the overflow button. The editor accepts on Return,
 * leaves on Escape or focus loss, and expands a leading ~ and relative entries against the folder
 * shown.
 */
#include "breadcrumb.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>

namespace {

// Room kept free right of the segments, so that there is always somewhere to click for the
// path editor.
constexpr int EditorClickRoom = 24;

// Folder names may hold '&', which a button or menu would take for a mnemonic.
QString escapeMnemonic(QString text)
{
    // "R&D" becomes "R&&D", which is shown with a single ampersand.
    return text.replace(u'&', QStringLiteral("&&"));
}

QString segmentCaption(const QString &path)
{
    if (QDir(path).isRoot())
        return QDir::toNativeSeparators(path);
    return QFileInfo(path).fileName();
}

} // namespace

// The start path is cleaned the same way setSelectedPath cleans paths, so a later selection of the
// root compares equal and changes nothing.
Breadcrumb::Breadcrumb(QWidget *parent) : QFrame(parent), m_path(QDir::cleanPath(rootPath()))
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFixedHeight(24);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    auto *pagesHost = new QWidget(this);
    m_pages = new QStackedLayout(pagesHost);
    outer->addWidget(pagesHost, 1);

    m_segmentsPage = new QWidget(pagesHost);
    // The I-beam over the empty area marks it as the place to click for the editor; the segment
    // and overflow buttons set the arrow back.
    m_segmentsPage->setCursor(Qt::IBeamCursor);
    m_segmentsPage->installEventFilter(this);
    m_segmentsLayout = new QHBoxLayout(m_segmentsPage);
    m_segmentsLayout->setContentsMargins(0, 0, 0, 0);
    m_segmentsLayout->setSpacing(0);
    m_overflow = new QToolButton(m_segmentsPage);
    m_overflow->setObjectName(QStringLiteral("overflow"));
    m_overflow->setText(QStringLiteral("\u00AB"));
    m_overflow->setAutoRaise(true);
    m_overflow->setFocusPolicy(Qt::NoFocus);
    m_overflow->setPopupMode(QToolButton::InstantPopup);
    m_overflow->setMenu(new QMenu(m_overflow));
    // Hides the menu arrow, so the button shows only its caption.
    m_overflow->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_overflow->setCursor(Qt::ArrowCursor);
    m_overflow->hide();
    // The overflow button stays at index 0, so segments are inserted from index 1 and the stretch
    // stays last, leaving the free room at the right end.
    m_segmentsLayout->addWidget(m_overflow);
    m_segmentsLayout->addStretch(1);
    m_pages->addWidget(m_segmentsPage);

    m_editor = new QLineEdit(pagesHost);
    m_editor->setObjectName(QStringLiteral("pathEditor"));
    m_editor->setFrame(false);
    // The filter handles Escape and focus loss for the editor.
    m_editor->installEventFilter(this);
    // Through the editor's own signal, not the event filter: while the completion list is
    // open it takes the key, closes itself and hands Return to the editor directly, past
    // any filter, and one Return must still go to the folder.
    connect(m_editor, &QLineEdit::returnPressed, this, &Breadcrumb::acceptEditedPath);
    m_pages->addWidget(m_editor);

    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(0);
    outer->addLayout(m_buttons);

    rebuildSegments();
}

QString Breadcrumb::rootPath()
{
    return QDir::rootPath();
}

bool Breadcrumb::setSelectedPath(const QString &path)
{
    // Empty paths and paths that are not folders are refused with no change.
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    // Absolute and cleaned, so "/a/./b/../c/" and "/a/c" are the same folder; selecting the folder
    // already shown returns true without rebuilding or signalling.
    const QString cleaned = QDir::cleanPath(info.absoluteFilePath());
    if (cleaned == m_path)
        return true;
    m_path = cleaned;
    rebuildSegments();
    emit pathChanged(m_path);
    return true;
}

bool Breadcrumb::hasParent() const
{
    return !QDir(m_path).isRoot();
}

void Breadcrumb::browseParent()
{
    // The folder may have gone meanwhile; the first ancestor still there takes its place.
    QString parent = m_path;
    // Going up from /a/b/c after b was removed tries /a/b, which fails, then /a. If nothing up to
    // and including the root is accepted, the path stays as it was.
    while (!QDir(parent).isRoot()) {
        parent = QFileInfo(parent).absolutePath();
        if (setSelectedPath(parent))
            return;
    }
}

QToolButton *Breadcrumb::addButton(QAction *action)
{
    auto *button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    // Action buttons sit in their own row to the right of the stacked pages, so they stay visible
    // while the editor is open.
    m_buttons->addWidget(button);
    return button;
}

bool Breadcrumb::isEditing() const
{
    return m_pages->currentWidget() == m_editor;
}

void Breadcrumb::editPath()
{
    if (isEditing())
        return;
    // The folder model and completer are created on the first edit only, so nothing reads the file
    // system until the editor is used.
    if (!m_completer) {
        auto *folders = new QFileSystemModel(this);
        // Folders and drives only, without the . and .. entries.
        folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
        // An empty root path lets the model cover the whole file system from its top.
        folders->setRootPath(QString());
        m_completer = new QCompleter(folders, this);
        m_editor->setCompleter(m_completer);
    }
    m_editor->setText(QDir::toNativeSeparators(m_path));
    m_pages->setCurrentWidget(m_editor);
    m_editor->setFocus(Qt::OtherFocusReason);
    // The whole path is selected, so typing replaces it at once.
    m_editor->selectAll();
}

void Breadcrumb::acceptEditedPath()
{
    // Trimmed and converted to forward slashes, so a pasted native path works.
    QString text = QDir::fromNativeSeparators(m_editor->text().trimmed());
    // Only "~" alone or "~/..." is expanded, for example "~/docs" to the home folder plus "/docs";
    // "~name" is taken as typed.
    if (text == u'~' || text.startsWith(QStringLiteral("~/")))
        text = QDir::homePath() + text.mid(1);
    // A relative entry counts from the folder shown, as in a shell.
    if (setSelectedPath(QDir(m_path).absoluteFilePath(text))) {
        leaveEditor();
        return;
    }
    // On a refused path the editor stays open with the raw text selected for correction.
    emit pathRefused(m_editor->text());
    m_editor->selectAll();
}

void Breadcrumb::leaveEditor()
{
    if (!isEditing())
        return;
    // The completion list is hidden too, so it does not stay floating over the bar after the
    // editor leaves.
    if (m_completer && m_completer->popup())
        m_completer->popup()->hide();
    m_pages->setCurrentWidget(m_segmentsPage);
}

void Breadcrumb::chooseSegment(const QString &path)
{
    // A clicked folder that has vanished falls back to the nearest existing ancestor of the folder
    // shown.
    if (!setSelectedPath(path))
        browseParent();
}

void Breadcrumb::rebuildSegments()
{
    // A segment's own click leads here, so the old widgets go once their signals are done.
    for (const Segment &segment : m_segments) {
        for (QWidget *widget : {static_cast<QWidget *>(segment.separator), static_cast<QWidget *>(segment.button)}) {
            if (!widget)
                continue;
            m_segmentsLayout->removeWidget(widget);
            widget->hide();
            widget->deleteLater();
        }
    }
    m_segments.clear();

    QStringList chain;
    // Walks up by absolutePath to a root, prepending each step, so the chain runs root first: /a/b
    // gives /, /a, /a/b. This ends because m_path is always absolute.
    for (QString path = m_path;; path = QFileInfo(path).absolutePath()) {
        chain.prepend(path);
        if (QDir(path).isRoot())
            break;
    }

    int at = 1; // behind the overflow button
    for (const QString &path : chain) {
        QLabel *separator = nullptr;
        // Each segment after the root gets a separator in front of it.
        if (!m_segments.empty()) {
            separator = new QLabel(QStringLiteral("\u203A"), m_segmentsPage);
            separator->setContentsMargins(2, 0, 2, 0);
            m_segmentsLayout->insertWidget(at++, separator);
        }
        auto *button = new QToolButton(m_segmentsPage);
        button->setText(escapeMnemonic(segmentCaption(path)));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::ArrowCursor);
        if (QDir(path).isRoot()) {
            button->setIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        // The path is captured by value, because the loop variable is gone by the time the click
        // arrives.
        connect(button, &QToolButton::clicked, this, [this, path] { chooseSegment(path); });
        m_segmentsLayout->insertWidget(at++, button);
        m_segments.push_back({path, separator, button});
    }
    fitSegments();
}

void Breadcrumb::fitSegments()
{
    // A segment's width includes the separator in front of it.
    auto widthOf = [](const Segment &segment) {
        return segment.button->sizeHint().width() + (segment.separator ? segment.separator->sizeHint().width() : 0);
    };
    int total = 0;
    for (const Segment &segment : m_segments)
        total += widthOf(segment);

    // The deepest folder always stays; ancestors fold away from the root side.
    const int available = m_segmentsPage->width() - EditorClickRoom;
    const int overflowWidth = m_overflow->sizeHint().width();
    size_t hidden = 0;
    // Folds from the front while the rest, plus the overflow button once anything is hidden, is
    // wider than the room, and never hides the last segment. With room 200, segments of 60, 70 and
    // 80 and an overflow of 20: 210 > 200 hides the first, leaving 150 + 20 = 170, which fits.
    while (hidden + 1 < m_segments.size() && total + (hidden > 0 ? overflowWidth : 0) > available)
        total -= widthOf(m_segments[hidden++]);

    QMenu *menu = m_overflow->menu();
    menu->clear();
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const Segment &segment = m_segments[i];
        const bool visible = i >= hidden;
        segment.button->setVisible(visible);
        // Behind the overflow button the first visible segment needs no arrow of its own.
        if (segment.separator)
            segment.separator->setVisible(visible && !(hidden > 0 && i == hidden));
    }
    // The menu lists the hidden ancestors nearest first, with the root at the bottom.
    for (size_t i = hidden; i-- > 0;) {
        const QString path = m_segments[i].path;
        menu->addAction(escapeMnemonic(segmentCaption(path)), this, [this, path] { chooseSegment(path); });
    }
    m_overflow->setVisible(hidden > 0);
}

bool Breadcrumb::eventFilter(QObject *watched, QEvent *event)
{
    // Each resize of the segments page refits, since the room depends on its width.
    if (watched == m_segmentsPage && event->type() == QEvent::Resize)
        fitSegments();
    if (watched == m_segmentsPage && event->type() == QEvent::MouseButtonPress) {
        // A left press on the page itself, outside the buttons, opens the editor and is consumed.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            editPath();
            return true;
        }
    }
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape) {
                leaveEditor();
                return true; // not a Cancel of the window around it
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The completer's list takes the focus for a moment; that is not leaving.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                leaveEditor();
        }
    }
    // Every other event, including the resizes and focus losses handled above, goes on to the
    // default handling.
    return QFrame::eventFilter(watched, event);
}
