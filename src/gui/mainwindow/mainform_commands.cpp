// The commands' update rules and the three data-set commands of the catalogue.
#include "mainform.h"

#include "colorcombobox.h"
#include "commandstate.h"
#include "imageview.h"
#include "layoutgroup.h"
#include "rowbinder.h"

#include <QAction>

void MainForm::connectAction(QAction *action, void (MainForm::*updateRule)(const CommandState &),
                             void (MainForm::*execute)())
{
    connect(action, &QAction::triggered, this, [this, action, updateRule, execute] {
        guarded([this, action, updateRule, execute] {
            if (updateRule)
                (this->*updateRule)(commandState());
            if (!action->isEnabled())
                return;
            (this->*execute)();
        });
    });
}

void MainForm::updateActions()
{
    guarded([this] {
        // Gathered once for the whole pass.
        const CommandState state = commandState();
        aGenerateUpdate(state);
        aProjectUpdate(state);
        saveChangesUpdate(state);
        cancelChangesUpdate(state);
        aClearUpdate(state);
        aAddProjectUpdate(state);
        deleteProjectUpdate(state);
    });
}

CommandState MainForm::commandState() const
{
    CommandState state;
    state.tableOpen = tblProjects.isOpen();
    state.hasCurrentProject = HasCurrentProject();
    state.isProjectEditing = IsProjectEditing();
    state.hasIconImage = iconView->hasImage();
    state.backgroundHasValue = cbBackground->value().has_value();
    state.outputFolderSet = !tblProjects.asString(Column::OutputFolder).isEmpty();
    state.projectFileSet = !tblProjects.asString(Column::ProjectFile).isEmpty();
    state.filesGenerated = FilesGenerated;
    return state;
}

void MainForm::aAddProjectUpdate(const CommandState &state)
{
    aAddProject->setEnabled(aAddProjectEnabled(state));
}

void MainForm::aGenerateUpdate(const CommandState &state)
{
    // All four groups take the rule's value itself; isEnabled() read back from one of them
    // would also reflect a disabled ancestor.
    const bool groupsEnabled = projectGroupsEnabled(state);
    for (LayoutGroup *group : {layGroupPlatforms, layGroupProjectOptions, layGroupCurrentProject, layGroupFilter})
        group->setEnabled(groupsEnabled);
    aGenerate->setEnabled(aGenerateEnabled(state));
}

void MainForm::aClearUpdate(const CommandState &state)
{
    aClear->setEnabled(aClearEnabled(state));
}

void MainForm::aProjectUpdate(const CommandState &state)
{
    aProject->setEnabled(aProjectEnabled(state));
}

void MainForm::saveChangesUpdate(const CommandState &state)
{
    saveChanges->setEnabled(datasetPostEnabled(state));
}

void MainForm::cancelChangesUpdate(const CommandState &state)
{
    cancelChanges->setEnabled(datasetCancelEnabled(state));
}

void MainForm::deleteProjectUpdate(const CommandState &state)
{
    deleteProject->setEnabled(datasetDeleteEnabled(state));
}

void MainForm::saveChangesExecute()
{
    // The track bar's value reaches the row only now, unless it lost the focus before.
    dsProjects->flush();
    tblProjects.post();
}

void MainForm::cancelChangesExecute()
{
    // The views go back with the paths: a picture loaded or cleared since the row was stored
    // would otherwise stay on show, and a run would render it.
    const bool edited = tblProjects.state() == RowState::Edit;
    const QString icon = tblProjects.asString(Column::IconImageName);
    const QString launch = tblProjects.asString(Column::SplashImageName);
    // A new row is discarded, and the row change loads the row that becomes current.
    tblProjects.cancel();
    if (edited)
        loadStoredImages(tblProjects.asString(Column::IconImageName) != icon,
                         tblProjects.asString(Column::SplashImageName) != launch);
}

void MainForm::deleteProjectExecute()
{
    tblProjects.remove();
}
