#pragma once

#include "database.h"
#include "projecttable.h"
#include "targetlist.h"

#include <QMargins>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <future>
#include <memory>
#include <optional>

class BoundCheckBox;
class ColorComboBox;
class Dialogs;
class HelpRouter;
class HintArea;
class IdleUpdater;
class ImageComboBox;
class ImageView;
class LayoutGroup;
class ProgressBar;
class ProjectLookup;
class QAction;
class QLabel;
class QToolButton;
class Ribbon;
class RowBinder;
class SpinEdit;
class ThumbnailStrip;
class TrackBar;
struct CommandState;
struct GenerationRun;
struct LegacyProject;
struct WindowPlacement;

// The program's one main window: the ribbon with every command, the current project's options
// bound to the catalogue's current row, the two source images and the thumbnail strip of the
// output folder. It owns the catalogue connection and every piece of the program's state.
// Building it composes the window and runs the start-up; destroying it runs the shut-down.
class MainForm : public QWidget
{
    Q_OBJECT

public:
    // appFolder is the folder that holds the catalogue, the settings and the backups (the
    // executable's folder); dialogs shows every modal window and must outlive the window.
    MainForm(const QString &appFolder, Dialogs &dialogs, QWidget *parent = nullptr);
    ~MainForm() override;

    // The shut-down: saves the settings and closes the catalogue. It runs once, at the latest
    // when the window is destroyed; an error goes to the default error dialog.
    void FormDestroy();

    // One pass of every command's update rule; runs whenever the application is idle.
    void updateActions();

    // Receives the help requests (contents and topics) once start-up has set it up; the
    // window owns it. Named like its class, so the type is spelled with its scope.
    ::HelpRouter *HelpRouter = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend struct MainFormTestAccess;

    // Composition (mainform_layout.cpp).
    void composeWindow();
    void composeActions();
    void composeRibbon();
    void composeLayout();
    void bindEditors();
    void connectHandlers();
    void setTabOrder();

    // Start-up and shut-down (mainform.cpp, mainform_settings.cpp).
    void FormCreate();
    QString appFile(const QString &name) const;
    // Imports the older settings file or restores from the base file; gives the last project.
    QString runSettingsStep();
    // Appends a row holding the older settings file's project; the caller posts it.
    void importLegacyProject(const LegacyProject &project);
    void applyWindowPlacement(const WindowPlacement &placement);
    void placeWindow();
    // Lets the help text scroll by as much as the window's minimum would pass the screen.
    void fitHintToScreen();

    // Runs a handler at an event boundary: errors go to the default error dialog.
    void guarded(const std::function<void()> &handler);
    // Wires an action: its update rule runs once more before it, and a disabled action does
    // not run.
    void connectAction(QAction *action, void (MainForm::*updateRule)(const CommandState &),
                       void (MainForm::*execute)());

    CommandState commandState() const;
    bool HasCurrentProject() const;
    bool IsProjectEditing() const;

    // Commands and their update rules.
    void aAddProjectExecute();
    void aAddProjectUpdate(const CommandState &state);
    void aGenerateExecute();
    void aGenerateUpdate(const CommandState &state);
    void aProjectExecute();
    void aProjectUpdate(const CommandState &state);
    void aClearExecute();
    void aClearUpdate(const CommandState &state);
    void aF1HelpExecute();
    void saveChangesExecute();
    void saveChangesUpdate(const CommandState &state);
    void cancelChangesExecute();
    void cancelChangesUpdate(const CommandState &state);
    void deleteProjectExecute();
    void deleteProjectUpdate(const CommandState &state);

    // Plain buttons and the views.
    void btnHelpClick();
    void btnCheckUpdatesClick();
    void btnLoadIconClick();
    void btnLoadSplashClick();
    void clearIconClick();
    void clearLaunchClick();
    void btnPickColorClick();
    void iconViewMouseDown(Qt::MouseButton Button, const QPoint &position);
    void iconViewMouseMove(const QPoint &position);
    // The shared steps of loading and clearing either source image (mainform_sources.cpp).
    void loadSourceImage(ImageView &view, const QString &column);
    void clearSourceImage(ImageView &view, const QString &column);

    // The project lookup and the catalogue's events.
    void cbProjectLUPropertiesEditValueChanged();
    // Sets the lookup's value from code: its change handler runs when the value changes, and an
    // error of the handler reaches the caller.
    void setProjectLookupValue(qint64 id);
    void tblProjectsAfterInsert(ProjectTable &DataSet);
    void tblProjectsBeforeDelete(ProjectTable &DataSet);
    void tblProjectsAfterScroll(ProjectTable &DataSet);
    // Empties the chosen views and loads each from its column of the current row.
    void loadStoredImages(bool icon, bool launch);
    // Tells what start-up found about the stored images, over the window now on screen.
    void showHeldImageReports();
    // Shows the current project's output folder F in the strip, when the strip does not show
    // it already, and sets GenList and FilesGenerated from what the strip then holds.
    void showOutputFolder(const QString &F);

    // Private operations.
    void GenerateImage(int Width, int Height, const QString &ID);
    void GenerateWindowsIcon();
    // The icon's list entry and its slot in the strip, once its file is in place.
    void showWindowsIcon(const QString &path);
    void BuildGenList();
    // Why the list BuildGenList would build now cannot be rendered, or nothing when it can.
    std::optional<QString> TargetSizeProblem() const;
    void PrepareDatabase();
    void SaveBaseSettings();
    void setUpHelp();
    // The help router, set up first when start-up stopped before its help step.
    ::HelpRouter &ensureHelpRouter();

    // State.
    QString MyIniFileName;
    QString LastOutputFolder; // the folder the strip shows; empty when it shows none
    QSet<QString> m_reportedImages; // stored images found not to load, each told once
    // Found during start-up, before the window is shown: told once it is on screen.
    bool m_holdImageReports = false;
    QStringList m_heldImageReports;
    bool FilesGenerated = false;
    GenRecList GenList;
    QString BackupFolder;

    const QString m_appFolder;
    Dialogs &m_dialogs;

    Database database;
    ProjectTable tblProjects{database};
    RowBinder *dsProjects = nullptr;

    // Actions, in the action manager's order.
    QAction *aGenerate = nullptr;
    QAction *aF1Help = nullptr;
    QAction *aProject = nullptr;
    QAction *saveChanges = nullptr;
    QAction *cancelChanges = nullptr;
    QAction *aClear = nullptr;
    QAction *aAddProject = nullptr;
    QAction *deleteProject = nullptr;

    Ribbon *ribbon = nullptr;
    QToolButton *btnAddProject = nullptr;
    QToolButton *btnSave = nullptr;
    QToolButton *btnCancel = nullptr;
    QToolButton *btnDelProject = nullptr;
    QToolButton *btnLoadIcon = nullptr;
    QToolButton *btnLoadSplash = nullptr;
    QToolButton *btnHelp = nullptr;
    QToolButton *btnPickColor = nullptr;
    QToolButton *btnClear = nullptr;
    QToolButton *btnCheckUpdates = nullptr;
    QToolButton *btnGen = nullptr;
    QToolButton *btnUpdateProject = nullptr;

    LayoutGroup *layGroupCurrentProject = nullptr;
    LayoutGroup *iconGroup = nullptr;
    LayoutGroup *launchGroup = nullptr;
    LayoutGroup *layGroupPlatforms = nullptr;
    LayoutGroup *layGroupFilter = nullptr;
    LayoutGroup *layGroupProjectOptions = nullptr;
    LayoutGroup *layGroupThumbnails = nullptr;
    QToolButton *clearIconButton = nullptr;
    QToolButton *clearLaunchButton = nullptr;

    ProjectLookup *cbProjectLU = nullptr;
    ImageView *iconView = nullptr;
    ImageView *launchView = nullptr;
    BoundCheckBox *cbAndroid = nullptr;
    BoundCheckBox *cbIPhone = nullptr;
    BoundCheckBox *cbIPad = nullptr;
    BoundCheckBox *cbWindows = nullptr;
    ImageComboBox *cbFilter = nullptr;
    ColorComboBox *cbBackground = nullptr;
    ImageComboBox *cbFormat = nullptr;
    TrackBar *cbCompression = nullptr;
    SpinEdit *cb2xWidth = nullptr;
    QLabel *hintLabel = nullptr;
    HintArea *hintArea = nullptr;
    ProgressBar *PB = nullptr;
    ThumbnailStrip *thumbnailStrip = nullptr;

    std::unique_ptr<IdleUpdater> m_idle;
    bool m_destroyed = false;
    // The generation run in progress, owned by aGenerateExecute; null between runs.
    GenerationRun *m_run = nullptr;
    // The last run's sources and cache being released on a helper thread; waited for by the
    // next run and, as a member, when the window goes.
    std::future<void> m_runRelease;
    // Placement on the first showing: centred on the work area, with a restored outer size.
    bool m_shown = false;
    bool m_placementSettled = false;
    std::optional<QSize> m_outerSize;
    QMargins m_marginsUsed;
};
