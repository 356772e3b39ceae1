/*
 * Builds the help viewer. A browser fetches qthelp pages through the engine and passes web and
 * mail links to the desktop. It sits in a main window that puts the engine's contents tree beside
 * it, with Back, Forward and Contents. Pages arrive through showPage from the router, the tree and
 * the Contents button. Each page change in the browser marks its topic in the tree, and the window
 * places itself over its owner whenever it is shown from hidden.
 */
#include "helpwindow.h"

#include "framemargins.h"

#include <QAction>
#include <QDesktopServices>
#include <QHelpContentItem>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QKeySequence>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>

HelpBrowser::HelpBrowser(QHelpEngine &engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine)
{
    // Every clicked link goes through doSetSource instead of being opened outside automatically,
    // so doSetSource decides which links leave the window.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    // Pages and style sheets are decoded as UTF-8 text; anything else, such as a picture, is
    // returned as raw bytes.
    if (name.scheme() == u"qthelp") {
        const QByteArray bytes = m_engine.fileData(name);
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    // Any other scheme uses the browser's default loading.
    return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::doSetSource(const QUrl &name, QTextDocument::ResourceType type)
{
    const QString scheme = name.scheme().toLower();
    // Web and mail links open in the desktop's handler and add nothing to the history; the scheme
    // is compared in lower case.
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto") {
        QDesktopServices::openUrl(name);
        return;
    }
    QTextBrowser::doSetSource(name, type);
}

HelpWindow::HelpWindow(QHelpEngine &engine, const QUrl &contentsPage, QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_engine(engine), m_contentsPage(contentsPage),
      m_browser(new HelpBrowser(engine, this))
{
    setWindowTitle(QStringLiteral("Glimmerix Help"));
    // Closing hides the window instead of deleting it, so the router's pointer stays valid and the
    // next request reuses the window.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // The engine's tree widget is reparented into the splitter.
    QHelpContentWidget *contents = engine.contentWidget();
    contents->setHeaderHidden(true);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(contents);
    splitter->addWidget(m_browser);
    // Only the page grows when the window is resized; the tree starts at 230 of 900 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 670});
    setCentralWidget(splitter);

    auto *toolbar = addToolBar(QStringLiteral("Navigation"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *back = toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"));
    QAction *forward = toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Forward"));
    QAction *home = toolbar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Contents"));
    back->setShortcut(QKeySequence::Back);
    forward->setShortcut(QKeySequence::Forward);
    // Both buttons start disabled and then follow the browser's history through the two signals
    // below.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, [this] { showPage(m_contentsPage); });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    // The tree's own activation signal opens the page as well.
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showPage);
    // One click opens a topic, as in the Windows help viewer, whatever the style's habit.
    connect(contents, &QHelpContentWidget::clicked, this, [this](const QModelIndex &index) {
        if (QHelpContentItem *item = m_engine.contentModel()->contentItemAt(index))
            showPage(item->url());
    });
    // Every change of page, whether by link, history or request, marks its topic in the tree.
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::selectInContents);
    // The contents are built in the background after set-up; mark the page once they exist.
    connect(engine.contentModel(), &QHelpContentModel::contentsCreated, this, [this, contents] {
        contents->expandToDepth(0);
        selectInContents(currentUrl());
    });

    resize(900, 650);
}

void HelpWindow::showPage(const QUrl &url)
{
    // Asking again for the page on show must not add a step that Back would only repeat.
    if (url != currentUrl())
        m_browser->setSource(url);
    // Placement happens only when the window is hidden, so a window the user moved stays where it
    // is while it remains open.
    if (!isVisible())
        placeOverOwner();
    show();
    raise();
    activateWindow();
}

void HelpWindow::placeOverOwner()
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    // With no visible owner, or with a maximised window, the window keeps the system's placement.
    if (!owner || !owner->isVisible() || isMaximized())
        return;
    // Until this window has been framed once, the owner's frame stands for its own; a window's
    // position is that of its frame.
    const QRect ownerFrame = owner->frameGeometry();
    const QMargins estimate = frameMargins(*owner);
    // Once the window is created and framed, frameGeometry differs from geometry and gives the
    // true outer size; before that, the owner's frame margins are added to the inner size.
    const QSize outer = testAttribute(Qt::WA_WState_Created) && frameGeometry() != geometry()
                            ? frameGeometry().size()
                            : size().grownBy(estimate);
    // Example: an owner frame centred at (800,500) and an outer size of 900×650 give a top-left of
    // (350,175).
    QPoint topLeft = ownerFrame.center() - QPoint(outer.width() / 2, outer.height() / 2);
    // Kept on the owner's screen, title bar first.
    if (const QScreen *screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        // Each axis is first limited so the right or bottom edge stays in the work area, then so
        // the left or top does. A window larger than the area therefore keeps its title bar on
        // screen.
        topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - outer.width())));
        topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - outer.height())));
    }
    move(topLeft);
}

QUrl HelpWindow::currentUrl() const
{
    return m_browser->source();
}

void HelpWindow::selectInContents(const QUrl &url)
{
    QHelpContentWidget *contents = m_engine.contentWidget();
    QUrl page = url;
    // The tree indexes pages without anchors, so the fragment is dropped; a page that is not in
    // the tree leaves the selection as it was.
    page.setFragment(QString());
    const QModelIndex index = contents->indexOf(page);
    if (index.isValid())
        contents->setCurrentIndex(index);
}
