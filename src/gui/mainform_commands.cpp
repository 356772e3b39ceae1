// The commands' update rules and the three data-set commands of the catalogue.
#include "mainform.h"

#include "colorcombobox.h"
#include "commandstate.h"
#include "imageview.h"
#include "layoutgroup.h"
#include "rowbinder.h"

#include <QAction>

// Each trigger reads the state afresh and reruns the update rule, so a command that became invalid
// since the last idle pass does nothing. The whole run is guarded, so its errors reach the error
// dialog. A null update rule skips only this recheck.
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
        DatasetPost1Update(state);
        DatasetCancel1Update(state);
        aClearUpdate(state);
        aAddProjectUpdate(state);
        DatasetDelete1Update(state);
    });
}

CommandState MainForm::commandState() const
{
    CommandState state;
    // The snapshot reads the table, the icon view, the background box and the generation flag.
    state.tableOpen = tblProjects.isOpen();
    state.hasCurrentProject = HasCurrentProject();
    state.isProjectEditing = IsProjectEditing();
    state.hasIconImage = ImageEnViewIcon->hasImage();
    state.backgroundHasValue = cbBackground->value().has_value();
    // An empty folder or file column counts as unset.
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
    // The groups are enabled or disabled together from a single value of the predicate.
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

void MainForm::DatasetPost1Update(const CommandState &state)
{
    DatasetPost1->setEnabled(datasetPostEnabled(state));
}

void MainForm::DatasetCancel1Update(const CommandState &state)
{
    DatasetCancel1->setEnabled(datasetCancelEnabled(state));
}

void MainForm::DatasetDelete1Update(const CommandState &state)
{
    DatasetDelete1->setEnabled(datasetDeleteEnabled(state));
}

void MainForm::DatasetPost1Execute()
{
    // The track bar's value reaches the row only now, unless it lost the focus before.
    dsProjects->flush();
    // Any error from post ends at the guard set up by connectAction.
    tblProjects.post();
}

void MainForm::DatasetCancel1Execute()
{
    tblProjects.cancel();
}

void MainForm::DatasetDelete1Execute()
{
    // An exception from remove ends at the guard; a SilentAbort there shows nothing.
    tblProjects.remove();
}
