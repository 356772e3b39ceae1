#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class Breadcrumb;
class Dialogs;
class FolderListView;
class IdleUpdater;
class ImageView;
class QAction;
class QModelIndex;
class QToolBar;
class QToolButton;

// "Select Image": browses the file system for the file of a source image, with the folder's
// path as a breadcrumb above a list of its sub-folders and image files, and a preview of the
// selected image. It closes with Accepted only for a file whose type the decoder reads
// (through "Add Image" or by opening the file in the list) and hands its path back in
// SelectedFile; the close box cancels. It never writes anything and never opens a file
// with another program.
class ImageDlgForm : public QDialog
{
    Q_OBJECT

public:
    // Help topics of the dialog and its controls.
    static constexpr int HelpDialog = 2007;
    static constexpr int HelpAddImage = 2008;
    static constexpr int HelpList = 2010;
    static constexpr int HelpPreview = 2011;

    // Starts in Path when it names an existing folder (a link to one counts, a trailing
    // delimiter is fine), otherwise in the home folder. dialogs sounds the warning beep of a
    // refused file and shows the errors of the dialog's handlers.
    ImageDlgForm(QWidget *AOwner, Dialogs &dialogs, const QString &Path);
    ~ImageDlgForm() override;

    // The path of the item last selected, deselected or opened in the list, file or folder;
    // after Accepted, a file that passed IsReadableImage.
    QString SelectedFile;

    // F1 asks this to show help at the focused control's topic; unset, F1 does nothing.
    void setHelpHandler(std::function<void(int)> showHelp);

private:
    friend struct ImageDlgFormTestAccess;

    void compose();
    void connectHandlers();
    void guarded(const std::function<void()> &handler);
    // The update rule runs once more just before the action; a disabled action does not run.
    void connectAction(QAction *action, void (ImageDlgForm::*updateRule)(), void (ImageDlgForm::*execute)());
    void updateActions();

    void fileListSelectItem(const QModelIndex &Item, bool Selected);
    void fileListExecuteItem(const QString &APath, bool &AHandled);
    void aAddImageExecute();
    void aAddImageUpdate();
    void aUpLevelExecute();
    void aUpLevelUpdate();

    // Accepts SelectedFile when the decoder reads its type, else beeps and stays open.
    void acceptSelectedFile();
    void showPreview(const QString &path);
    int helpContextOfFocus() const;

    Dialogs &m_dialogs;
    std::function<void(int)> m_showHelp;
    QString m_previewPath; // the file whose picture the preview shows
    std::unique_ptr<IdleUpdater> m_idle;

    QAction *aAddImage = nullptr;
    QAction *aUpLevel = nullptr;
    QToolBar *toolBar = nullptr;
    QToolButton *btnAddImage = nullptr;
    QWidget *browserPanel = nullptr;
    Breadcrumb *ShellBreadCrumb = nullptr;
    FolderListView *fileList = nullptr;
    ImageView *preview = nullptr;
};
