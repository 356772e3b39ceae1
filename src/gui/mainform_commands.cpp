// The commands' update rules and the three data-set commands of the catalogue.
#include "mainform.h"

#include "colorcombobox.h"
#include "commandstate.h"
#include "imageview.h"
#include "layoutgroup.h"
#include "rowbinder.h"

#include <QAction>

void MainForm::connectAction(QAction *action, void (MainForm::*updateRule)(), void (MainForm::*execute)())
{
    connect(action, &QAction::triggered, this, [this, action, updateRule, execute] {
        guarded([this, action, updateRule, execute] {
            if (updateRule)
                (this->*updateRule)();
            if (!action->isEnabled())
                return;
            (this->*execute)();
        });
    });
}

void MainForm::updateActions()
{
    guarded([this] {
        aGenerateUpdate();
        aProjectUpdate();
        DatasetPost1Update();
        DatasetCancel1Update();
        aClearUpdate();
        aAddProjectUpdate();
        DatasetDelete1Update();
    });
}

CommandState MainForm::commandState() const
{
    CommandState state;
    state.tableOpen = tblProjects.isOpen();
    state.hasCurrentProject = HasCurrentProject();
    state.isProjectEditing = IsProjectEditing();
    state.hasIconImage = ImageEnViewIcon->hasImage();
    state.backgroundHasValue = cbBackground->value().has_value();
    state.outputFolderSet = !tblProjects.asString(Column::OutputFolder).isEmpty();
    state.projectFileSet = !tblProjects.asString(Column::ProjectFile).isEmpty();
    state.filesGenerated = FilesGenerated;
    return state;
}

void MainForm::aAddProjectUpdate()
{
    aAddProject->setEnabled(aAddProjectEnabled(commandState()));
}

void MainForm::aGenerateUpdate()
{
    const CommandState state = commandState();
    layGroupPlatforms->setEnabled(projectGroupsEnabled(state));
    // The other three groups follow the platforms group.
    const bool groupsEnabled = layGroupPlatforms->isEnabled();
    layGroupProjectOptions->setEnabled(groupsEnabled);
    layGroupCurrentProject->setEnabled(groupsEnabled);
    layGroupFilter->setEnabled(groupsEnabled);
    aGenerate->setEnabled(aGenerateEnabled(state));
}

void MainForm::aClearUpdate()
{
    aClear->setEnabled(aClearEnabled(commandState()));
}

void MainForm::aProjectUpdate()
{
    aProject->setEnabled(aProjectEnabled(commandState()));
}

void MainForm::DatasetPost1Update()
{
    DatasetPost1->setEnabled(datasetPostEnabled(commandState()));
}

void MainForm::DatasetCancel1Update()
{
    DatasetCancel1->setEnabled(datasetCancelEnabled(commandState()));
}

void MainForm::DatasetDelete1Update()
{
    DatasetDelete1->setEnabled(datasetDeleteEnabled(commandState()));
}

void MainForm::DatasetPost1Execute()
{
    // The track bar's value reaches the row only now, unless it lost the focus before.
    dsProjects->flush();
    tblProjects.post();
}

void MainForm::DatasetCancel1Execute()
{
    tblProjects.cancel();
}

void MainForm::DatasetDelete1Execute()
{
    tblProjects.remove();
}
