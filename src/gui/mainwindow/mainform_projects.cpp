// Adding and choosing projects, and loading a project when it becomes current.
#include "mainform.h"

#include "addprojform.h"
#include "boundcheckbox.h"
#include "dialogs.h"
#include "imageview.h"
#include "pathtext.h"
#include "projectlookup.h"
#include "spinedit.h"
#include "thumbnailstrip.h"

#include <QFileInfo>

#include <tuple>

namespace {

// Loads the file into the cleared view when it is an existing file. One that is there but
// does not decode comes back with the message for the user; a missing one leaves the view
// empty without a word, as the path of a moved file would at every start otherwise.
std::optional<QString> loadIntoView(ImageView &view, const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    if (const std::optional<LoadResult> failed = view.loadFromFile(path))
        return imageLoadMessage(path, failed->reason);
    return std::nullopt;
}

} // namespace

void MainForm::aAddProjectExecute()
{
    // A new dialog for every run, so nothing chosen or typed in an earlier run is shown; it
    // goes when the command ends.
    AddProjForm dialog(this);
    if (m_dialogs.runModal(dialog) != QDialog::Accepted)
        return;
    const QString T = dialog.projectFileText();

    tblProjects.append();
    tblProjects.setValue(Column::ProjectFile, T);
    tblProjects.setValue(Column::OutputFolder, defaultOutputFolder(T));
    // A path already in the catalogue fails here with the database's message; the new row
    // stays pending for "Cancel Changes".
    tblProjects.post();
    cbProjectLU->setValue(tblProjects.value(Column::ID).toLongLong());
    // The new row was empty when it became current; its folder may hold an earlier run's images.
    showOutputFolder(tblProjects.asString(Column::OutputFolder));
}

void MainForm::cbProjectLUPropertiesEditValueChanged()
{
    const std::optional<qint64> V = cbProjectLU->value();
    if (!V)
        return;
    // An empty table or an empty field reads as 0, which no stored row has.
    if (tblProjects.value(Column::ID).toLongLong() == *V)
        return;
    // Stores a pending row first; when that fails the error ends the handler here, the table
    // stays on the pending row and the lookup keeps showing the chosen project.
    tblProjects.locate(*V);
}

void MainForm::tblProjectsAfterScroll(ProjectTable &DataSet)
{
    // A walk over the rows with the controls disabled loads nothing.
    if (DataSet.controlsDisabled())
        return;

    loadStoredImages(true, true);
    showOutputFolder(DataSet.asString(Column::OutputFolder));
}

void MainForm::loadStoredImages(bool icon, bool launch)
{
    // A stored image that no longer loads is told once a session, not at every row change.
    QStringList unloaded;
    for (const auto &[view, column, wanted] : {std::tuple{iconView, Column::IconImageName, icon},
                                               std::tuple{launchView, Column::SplashImageName, launch}}) {
        if (!wanted)
            continue;
        view->clear();
        const QString path = tblProjects.asString(column);
        if (const std::optional<QString> message = loadIntoView(*view, path)) {
            if (!m_reportedImages.contains(path)) {
                m_reportedImages.insert(path);
                unloaded << *message;
            }
        }
    }
    if (unloaded.isEmpty())
        return;
    if (m_holdImageReports)
        m_heldImageReports << unloaded;
    else
        m_dialogs.showMessage(unloaded.join(QLatin1Char('\n')), MessageType::Error, MessageButtons::Ok);
}

void MainForm::showHeldImageReports()
{
    if (m_heldImageReports.isEmpty())
        return;
    const QString told = m_heldImageReports.join(QLatin1Char('\n'));
    m_heldImageReports.clear();
    m_dialogs.showMessage(told, MessageType::Error, MessageButtons::Ok);
}

void MainForm::showOutputFolder(const QString &F)
{
    // The strip shows the current project's folder, or nothing when the project has none or
    // the folder is missing. Compared exactly as stored: "C:\Out", "C:\out" and "C:\Out\" are
    // three folders. A folder already shown is not listed again.
    const QString shown = !F.isEmpty() && QFileInfo(F).isDir() ? F : QString();
    if (shown != LastOutputFolder) {
        thumbnailStrip->clear();
        LastOutputFolder = shown;
        if (!shown.isEmpty()) {
            thumbnailStrip->fillFromFolder(shown);
            if (thumbnailStrip->imageCount() > 0)
                thumbnailStrip->setSelectedIndex(0);
        }
    }
    // Images of an earlier run: "Update Project" can work on them without a new run, with the
    // targets of this project's own platforms, also when another project shares the folder.
    if (thumbnailStrip->imageCount() > 0) {
        BuildGenList();
        FilesGenerated = true;
    } else {
        FilesGenerated = false;
    }
}

void MainForm::BuildGenList()
{
    // The editors, not the row: they show the current row, and also a value not yet written.
    const Platforms platforms{cbAndroid->value(), cbIPhone->value(), cbIPad->value(), cbWindows->value()};
    const QImage &source = launchView->hasImage() ? launchView->image() : iconView->image();
    GenList = buildTargets(platforms, cb2xWidth->value(), source.width(), source.height());
}

std::optional<QString> MainForm::TargetSizeProblem() const
{
    const Platforms platforms{cbAndroid->value(), cbIPhone->value(), cbIPad->value(), cbWindows->value()};
    const bool fromLaunch = launchView->hasImage();
    const QImage &source = fromLaunch ? launchView->image() : iconView->image();
    const int T = cb2xWidth->value();
    return targetSizeProblem(buildTargets(platforms, T, source.width(), source.height()), T, source.width(),
                             source.height(), fromLaunch);
}
