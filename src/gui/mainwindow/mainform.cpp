#include "mainform.h"

#include "colorvalue.h"
#include "dialogs.h"
#include "error.h"
#include "guarded.h"
#include "idleupdater.h"
#include "imageview.h"
#include "look.h"
#include "newprojectdefaults.h"
#include "pathtext.h"
#include "progressbar.h"
#include "projectlookup.h"
#include "rowbinder.h"
#include "schema.h"
#include "thumbnailstrip.h"
#include "updatesession.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>

MainForm::MainForm(const QString &appFolder, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_appFolder(appFolder), m_dialogs(dialogs)
{
    composeWindow();
    m_dialogs.setOwner(this);
    // What start-up has to tell about the stored images waits until the window is on screen.
    m_holdImageReports = true;
    guarded([this] { FormCreate(); });
    m_holdImageReports = false;
}

MainForm::~MainForm()
{
    m_idle.reset();
    FormDestroy();
    if (m_dialogs.owner() == this)
        m_dialogs.setOwner(nullptr);
    // The components go while the table and the data source they listen to still exist. One at
    // a time: a component may take others with it.
    while (!children().isEmpty())
        delete children().constFirst();
}

QString MainForm::appFile(const QString &name) const
{
    return QDir::toNativeSeparators(QDir(m_appFolder).filePath(name));
}

void MainForm::guarded(const std::function<void()> &handler)
{
    runGuarded(m_dialogs, handler);
}

void MainForm::FormCreate()
{
    setWindowTitle(versionedCaption(windowTitle(), fileVersion()));

    // The content colour behind the progress bar, the views and the thumbnails.
    const QColor content = colorFromValue(ContentColorValue);
    QPalette barPalette = PB->palette();
    barPalette.setColor(QPalette::Base, content);
    barPalette.setColor(QPalette::Window, content);
    PB->setPalette(barPalette);
    FilesGenerated = false;
    for (ImageView *view : {iconView, launchView}) {
        view->setBackground(content);
        view->clear();
        view->setCursor(Qt::ArrowCursor);
    }
    thumbnailStrip->setColors(content, content, content);

    // The catalogue; opening the table loads its first project.
    database.connect(appFile(QStringLiteral("Glimmerix.db")));
    PrepareDatabase();

    // An update archive left by an earlier update is not needed any more.
    const QString archive = appFile(UpdateSession::ArchiveName);
    if (QFileInfo(archive).isFile())
        QFile::remove(archive);

    // The folder of the project-file backups; a failure shows only when a backup is made.
    const QString backups = appFile(QStringLiteral("Project Backups"));
    if (!QFileInfo(backups).isDir())
        QDir().mkpath(backups);
    BackupFolder = includeTrailingDelimiter(backups);

    const QString lastProject = runSettingsStep();
    // The last project comes back when its file is still there and the catalogue holds it.
    if (!lastProject.isEmpty() && QFileInfo(lastProject).isFile()) {
        if (const std::optional<qint64> id = tblProjects.lookupId(lastProject))
            setProjectLookupValue(*id);
    }

    // Takes effect when the window is first activated.
    PB->setFocus();

    setUpHelp();
}

void MainForm::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    guarded([this] {
        SaveBaseSettings();
        // Changes neither saved nor cancelled are dropped.
        tblProjects.close();
        database.disconnect();
    });
}

void MainForm::setProjectLookupValue(qint64 id)
{
    if (cbProjectLU->value() == id)
        return;
    {
        const QSignalBlocker blocker(cbProjectLU);
        cbProjectLU->setValue(id);
    }
    dsProjects->flush();
    cbProjectLUPropertiesEditValueChanged();
}

void MainForm::PrepareDatabase()
{
    PrepareSchema(database);
    tblProjects.open();
}

void MainForm::tblProjectsAfterInsert(ProjectTable &DataSet)
{
    applyNewProjectDefaults(DataSet);
}

void MainForm::tblProjectsBeforeDelete(ProjectTable &)
{
    if (m_dialogs.showMessage(QStringLiteral("Delete Project?"), MessageType::Confirmation, MessageButtons::YesNo)
        != MessageAnswer::Yes)
        throw SilentAbort();
}

bool MainForm::HasCurrentProject() const
{
    return tblProjects.isOpen() && !tblProjects.isEmpty();
}

bool MainForm::IsProjectEditing() const
{
    return tblProjects.isOpen() && tblProjects.state() != RowState::Browse;
}
