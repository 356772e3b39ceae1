/*
 * Routes help requests to a Qt help engine that is built lazily. On every request, prepare checks
 * the help file; on the first successful request it also creates the engine over a collection file
 * and registers the help file in it. showContents and showContext pick a page, and present hands
 * it to one help window made on first use. A failure stops at prepare with an information box and
 * leaves the engine unset, so the next request tries the set-up again.
 */
#include "helprouter.h"

#include "dialogs.h"
#include "helpwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpLink>
#include <QTemporaryDir>

namespace {

// True when the file could be created or rewritten: its folder is made if missing, then the file
// itself must be writable, or its folder when there is no file yet. An empty name gives false.
bool canCreate(const QString &file)
{
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return info.exists() ? info.isWritable() : QFileInfo(info.absolutePath()).isWritable();
}

} // namespace

HelpRouter::HelpRouter(QWidget *owner, Dialogs &dialogs, const QString &helpFile, const QString &collectionFile)
    : QObject(owner), m_owner(owner), m_dialogs(dialogs), m_helpFile(helpFile),
      m_collectionFile(collectionFile)
{
}

HelpRouter::~HelpRouter()
{
    // The window uses the engine; it goes first.
    delete m_window;
}

void HelpRouter::informUnavailable(const QString &detail)
{
    QString text = QStringLiteral("The help file \"%1\" is missing or cannot be read.")
                       .arg(QDir::toNativeSeparators(QFileInfo(m_helpFile).absoluteFilePath()));
    if (!detail.isEmpty())
        text += u'\n' + detail;
    m_dialogs.showMessage(text, MessageType::Information, MessageButtons::Ok);
}

bool HelpRouter::prepare()
{
    const QFileInfo file(m_helpFile);
    if (!file.isFile() || !file.isReadable()) {
        informUnavailable(QString());
        return false;
    }
    if (m_engine)
        return true;

    if (!canCreate(m_collectionFile)) {
        // The temporary folder lives as long as the router and keeps this run's registry apart
        // from other runs.
        m_temporaryFolder = std::make_unique<QTemporaryDir>();
        m_collectionFile = m_temporaryFolder->filePath(QStringLiteral("Glimmerix.qhc"));
    }
    // An empty namespace means the file is not a readable compiled help file.
    const QString helpNamespace = QHelpEngineCore::namespaceName(file.absoluteFilePath());
    if (helpNamespace.isEmpty()) {
        informUnavailable(QString());
        return false;
    }
    auto engine = std::make_unique<QHelpEngine>(m_collectionFile);
    // Not read-only, so the engine may write the registration into the collection file.
    engine->setReadOnly(false);
    engine->setUsesFilterEngine(true);
    if (!engine->setupData()) {
        informUnavailable(engine->error());
        return false;
    }
    // Registered afresh each run: the file may have been replaced by an update or another build.
    if (engine->registeredDocumentations().contains(helpNamespace))
        engine->unregisterDocumentation(helpNamespace);
    if (!engine->registerDocumentation(file.absoluteFilePath())) {
        informUnavailable(engine->error());
        return false;
    }
    // The engine is kept only after every step has succeeded; until then each request repeats the
    // set-up.
    m_engine = std::move(engine);
    m_namespace = helpNamespace;
    return true;
}

QUrl HelpRouter::contentsPage() const
{
    // Searches the namespace's HTML files for the one named index.html; if none matches, the
    // result is an empty URL.
    for (const QUrl &url : m_engine->files(m_namespace, QString(), QStringLiteral("html"))) {
        if (url.fileName() == u"index.html")
            return url;
    }
    return {};
}

void HelpRouter::showContents()
{
    if (!prepare())
        return;
    present(contentsPage());
}

void HelpRouter::showContext(int context)
{
    if (!prepare())
        return;
    // The context number is looked up as decimal text, so context 2008 looks up "2008", and the
    // first match wins.
    const QList<QHelpLink> links = m_engine->documentsForIdentifier(QString::number(context));
    if (links.isEmpty()) {
        showContents();
        return;
    }
    present(links.first().url);
}

void HelpRouter::present(const QUrl &page)
{
    if (!m_window)
        m_window = new HelpWindow(*m_engine, contentsPage(), m_owner);
    // A modal dialog (the image dialog's F1) blocks every other window; the help must then be
    // modal itself to be usable, and goes back to an ordinary window afterwards.
    const QWidget *modal = QApplication::activeModalWidget();
    // Example: F1 in the open image dialog makes the help application-modal. A later request with
    // no modal dialog, or with the help window itself modal, makes it non-modal again.
    const Qt::WindowModality wanted = modal && modal != m_window ? Qt::ApplicationModal : Qt::NonModal;
    if (m_window->windowModality() != wanted) {
        // The window is hidden before its modality changes, and showPage shows it again with the
        // new modality.
        m_window->hide();
        m_window->setWindowModality(wanted);
    }
    m_window->showPage(page);
}
