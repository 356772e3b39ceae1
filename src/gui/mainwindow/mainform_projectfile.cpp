// Writing the generated images' paths into the project file.
#include "mainform.h"

#include "dialogs.h"
#include "projectupdate.h"
#include "screencursor.h"
#include "updatesummary.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>

void MainForm::aProjectExecute()
{
    // The path must name an existing file; a missing path or a folder stops here before any busy
    // cursor or write.
    const QString projectFile = tblProjects.asString(Column::ProjectFile);
    if (!QFileInfo(projectFile).isFile()) {
        m_dialogs.showMessage(QStringLiteral("The Project does not exist!"), MessageType::Error, MessageButtons::Ok);
        return;
    }

    ScreenCursor::showBusy();
    // Restores the cursor if updateProjectFile throws; on the normal path it is dismissed below,
    // so the cursor is back before the summary box opens.
    auto restoreCursor = qScopeGuard([] { ScreenCursor::showDefault(); });
    // Lets the busy cursor show before the update blocks the event loop.
    processMessages();

    std::vector<QString> ids;
    ids.reserve(GenList.size());
    for (const GenRec &target : GenList)
        ids.push_back(target.ID);
    const ProjectUpdateResult result = updateProjectFile(projectFile, tblProjects.asString(Column::OutputFolder), ids,
                                                         BackupFolder, QDateTime::currentDateTime());

    restoreCursor.dismiss();
    ScreenCursor::showDefault();
    m_dialogs.showMessage(updateSummaryText(result), MessageType::Information, MessageButtons::Ok);
}
