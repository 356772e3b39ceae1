/*
 * Gives the tests reach into MainForm: each accessor returns a reference or pointer to one of the
 * form's members, so a test can read widgets and actions and assign to the form's state directly,
 * as FilesGenerated() = true does. The struct holds only a reference to the form, so an instance
 * taken before start() replaces the window refers to a destroyed form and must be fetched again.
 * The handler methods at the end call the form's own handlers with the form's own arguments, for
 * tests that drive them without the widgets.
 */
#pragma once

#include "hintarea.h"
#include "mainform.h"

// The window's components and state as the tests observe and drive them.
struct MainFormTestAccess
{
    // Not owned: the fixture's unique_ptr owns the form.
    MainForm &form;

    // State.
    QString &MyIniFileName() { return form.MyIniFileName; }
    QString &LastOutputFolder() { return form.LastOutputFolder; }
    // Returned by reference so an assignment changes the form's flag; the generate test shows
    // Update Project turning on at the next idle pass once it is set.
    bool &FilesGenerated() { return form.FilesGenerated; }
    // Assignable the same way: UpdateProjectTest replaces the list of generated targets with four
    // entries of its own.
    GenRecList &GenList() { return form.GenList; }
    QString &BackupFolder() { return form.BackupFolder; }

    // Catalogue.
    Database &database() { return form.database; }
    ProjectTable &tblProjects() { return form.tblProjects; }
    RowBinder &dsProjects() { return *form.dsProjects; }

    // Actions and the ribbon.
    QAction *aGenerate() { return form.aGenerate; }
    QAction *aF1Help() { return form.aF1Help; }
    QAction *aProject() { return form.aProject; }
    QAction *saveChanges() { return form.saveChanges; }
    QAction *cancelChanges() { return form.cancelChanges; }
    QAction *aClear() { return form.aClear; }
    QAction *aAddProject() { return form.aAddProject; }
    QAction *deleteProject() { return form.deleteProject; }
    Ribbon *ribbon() { return form.ribbon; }
    QToolButton *btnAddProject() { return form.btnAddProject; }
    QToolButton *btnSave() { return form.btnSave; }
    QToolButton *btnCancel() { return form.btnCancel; }
    QToolButton *btnDelProject() { return form.btnDelProject; }
    QToolButton *btnLoadIcon() { return form.btnLoadIcon; }
    QToolButton *btnLoadSplash() { return form.btnLoadSplash; }
    QToolButton *btnHelp() { return form.btnHelp; }
    QToolButton *btnPickColor() { return form.btnPickColor; }
    QToolButton *btnClear() { return form.btnClear; }
    QToolButton *btnCheckUpdates() { return form.btnCheckUpdates; }
    QToolButton *btnGen() { return form.btnGen; }
    QToolButton *btnUpdateProject() { return form.btnUpdateProject; }

    // Layout groups.
    LayoutGroup *layGroupCurrentProject() { return form.layGroupCurrentProject; }
    LayoutGroup *iconGroup() { return form.iconGroup; }
    LayoutGroup *launchGroup() { return form.launchGroup; }
    LayoutGroup *layGroupPlatforms() { return form.layGroupPlatforms; }
    LayoutGroup *layGroupFilter() { return form.layGroupFilter; }
    LayoutGroup *layGroupProjectOptions() { return form.layGroupProjectOptions; }
    LayoutGroup *layGroupThumbnails() { return form.layGroupThumbnails; }
    QToolButton *clearIconButton() { return form.clearIconButton; }
    QToolButton *clearLaunchButton() { return form.clearLaunchButton; }

    // Editors and views.
    ProjectLookup *cbProjectLU() { return form.cbProjectLU; }
    ImageView *iconView() { return form.iconView; }
    ImageView *launchView() { return form.launchView; }
    BoundCheckBox *cbAndroid() { return form.cbAndroid; }
    BoundCheckBox *cbIPhone() { return form.cbIPhone; }
    BoundCheckBox *cbIPad() { return form.cbIPad; }
    BoundCheckBox *cbWindows() { return form.cbWindows; }
    ImageComboBox *cbFilter() { return form.cbFilter; }
    ColorComboBox *cbBackground() { return form.cbBackground; }
    ImageComboBox *cbFormat() { return form.cbFormat; }
    TrackBar *cbCompression() { return form.cbCompression; }
    SpinEdit *cb2xWidth() { return form.cb2xWidth; }
    QLabel *hintLabel() { return form.hintLabel; }
    HintArea *hintArea() { return form.hintArea; }
    ProgressBar *PB() { return form.PB; }
    ThumbnailStrip *thumbnailStrip() { return form.thumbnailStrip; }

    // Handlers and operations, for tests that drive them directly.
    void tblProjectsAfterScroll() { form.tblProjectsAfterScroll(form.tblProjects); }
    void cbProjectLUPropertiesEditValueChanged() { form.cbProjectLUPropertiesEditValueChanged(); }
    void BuildGenList() { form.BuildGenList(); }
    void GenerateImage(int width, int height, const QString &id) { form.GenerateImage(width, height, id); }
    void GenerateWindowsIcon() { form.GenerateWindowsIcon(); }
    void SaveBaseSettings() { form.SaveBaseSettings(); }
    void iconViewMouseDown(Qt::MouseButton button, const QPoint &position)
    {
        form.iconViewMouseDown(button, position);
    }
    void iconViewMouseMove(const QPoint &position) { form.iconViewMouseMove(position); }
};
