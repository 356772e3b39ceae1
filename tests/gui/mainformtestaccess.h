#pragma once

#include "mainform.h"

// The window's components and state as the tests observe and drive them.
struct MainFormTestAccess
{
    MainForm &form;

    // State.
    QString &MyIniFileName() { return form.MyIniFileName; }
    QString &LastOutputFolder() { return form.LastOutputFolder; }
    bool &FilesGenerated() { return form.FilesGenerated; }
    GenRecList &GenList() { return form.GenList; }
    QString &BackupFolder() { return form.BackupFolder; }

    // Catalogue.
    Database &UniLocal() { return form.UniLocal; }
    ProjectTable &tblProjects() { return form.tblProjects; }
    RowBinder &dsProjects() { return *form.dsProjects; }

    // Actions and the ribbon.
    QAction *aGenerate() { return form.aGenerate; }
    QAction *aF1Help() { return form.aF1Help; }
    QAction *aProject() { return form.aProject; }
    QAction *DatasetPost1() { return form.DatasetPost1; }
    QAction *DatasetCancel1() { return form.DatasetCancel1; }
    QAction *aClear() { return form.aClear; }
    QAction *aAddProject() { return form.aAddProject; }
    QAction *DatasetDelete1() { return form.DatasetDelete1; }
    Ribbon *dxRibbon1() { return form.dxRibbon1; }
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
    LayoutGroup *dxLayoutGroup2() { return form.dxLayoutGroup2; }
    LayoutGroup *dxLayoutGroup3() { return form.dxLayoutGroup3; }
    LayoutGroup *layGroupPlatforms() { return form.layGroupPlatforms; }
    LayoutGroup *layGroupFilter() { return form.layGroupFilter; }
    LayoutGroup *layGroupProjectOptions() { return form.layGroupProjectOptions; }
    LayoutGroup *layGroupThumbnails() { return form.layGroupThumbnails; }
    QToolButton *dxLayoutGroup2Button0() { return form.dxLayoutGroup2Button0; }
    QToolButton *dxLayoutGroup3Button0() { return form.dxLayoutGroup3Button0; }

    // Editors and views.
    ProjectLookup *cbProjectLU() { return form.cbProjectLU; }
    ImageView *ImageEnViewIcon() { return form.ImageEnViewIcon; }
    ImageView *ImageEnViewSplash() { return form.ImageEnViewSplash; }
    BoundCheckBox *cbAndroid() { return form.cbAndroid; }
    BoundCheckBox *cbIPhone() { return form.cbIPhone; }
    BoundCheckBox *cbIPad() { return form.cbIPad; }
    BoundCheckBox *cbWindows() { return form.cbWindows; }
    ImageComboBox *cbFilter() { return form.cbFilter; }
    ColorComboBox *cbBackground() { return form.cbBackground; }
    ImageComboBox *cbFormat() { return form.cbFormat; }
    TrackBar *cbCompression() { return form.cbCompression; }
    SpinEdit *cb2xWidth() { return form.cb2xWidth; }
    QLabel *dxFormattedLabel1() { return form.dxFormattedLabel1; }
    ProgressBar *PB() { return form.PB; }
    ThumbnailStrip *MView() { return form.MView; }

    // Handlers and operations, for tests that drive them directly.
    void tblProjectsAfterScroll() { form.tblProjectsAfterScroll(form.tblProjects); }
    void cbProjectLUPropertiesEditValueChanged() { form.cbProjectLUPropertiesEditValueChanged(); }
    void BuildGenList() { form.BuildGenList(); }
    void GenerateImage(int width, int height, const QString &id) { form.GenerateImage(width, height, id); }
    void GenerateWindowsIcon() { form.GenerateWindowsIcon(); }
    void SaveBaseSettings() { form.SaveBaseSettings(); }
    void ImageEnViewIconMouseDown(Qt::MouseButton button, const QPoint &position)
    {
        form.ImageEnViewIconMouseDown(button, position);
    }
    void ImageEnViewIconMouseMove(const QPoint &position) { form.ImageEnViewIconMouseMove(position); }
};
