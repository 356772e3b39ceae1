/*
 * Lets the GUI tests reach the image dialog's actions, buttons, breadcrumb, file list, preview and
 * handlers. The struct holds a reference to one dialog; each accessor returns that dialog's member
 * or forwards the call to it.
 */
#pragma once

#include "imagedlgform.h"

#include <QString>

class Breadcrumb;
class FolderListView;
class ImageView;
class QAction;
class QToolButton;

// The dialog's components and handlers as the tests drive them.
struct ImageDlgFormTestAccess
{
    // Held by reference, so an access object must not outlive the dialog it wraps.
    ImageDlgForm &dialog;

    QAction *aAddImage() { return dialog.aAddImage; }
    QAction *aUpLevel() { return dialog.aUpLevel; }
    QToolButton *btnAddImage() { return dialog.btnAddImage; }
    Breadcrumb *ShellBreadCrumb() { return dialog.ShellBreadCrumb; }
    FolderListView *fileList() { return dialog.fileList; }
    ImageView *preview() { return dialog.preview; }
    void updateActions() { dialog.updateActions(); }
    void fileListExecuteItem(const QString &path, bool &handled)
    {
        dialog.fileListExecuteItem(path, handled);
    }
    int helpContextOfFocus() { return dialog.helpContextOfFocus(); }
};
