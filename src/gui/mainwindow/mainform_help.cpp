// Help and the update check.
#include "mainform.h"

#include "dialogs.h"
#include "helprouter.h"
#include "updatewizard.h"
#include "version.h"

#include <QDir>

void MainForm::setUpHelp()
{
    // The compiled help beside the executable; the router reports a missing file when asked.
    HelpRouter = new ::HelpRouter(this, m_dialogs, QDir(m_appFolder).filePath(QStringLiteral("Glimmerix.qch")));
}

::HelpRouter &MainForm::ensureHelpRouter()
{
    if (!HelpRouter)
        setUpHelp();
    return *HelpRouter;
}

void MainForm::aF1HelpExecute()
{
    ensureHelpRouter().showContext(90);
}

void MainForm::btnHelpClick()
{
    ensureHelpRouter().showContents();
}

void MainForm::btnCheckUpdatesClick()
{
    // The wizard works in the executable's folder: its log, the download and the install.
    QDir::setCurrent(m_appFolder);
    UpdateWizard wizard(m_appFolder, fileVersion(), this);
    m_dialogs.runModal(wizard);
}
