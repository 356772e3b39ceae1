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
    ImageDlgForm &dialog;

    QAction *aAddImage() { return dialog.aAddImage; }
    QAction *aUpLevel() { return dialog.aUpLevel; }
    QToolButton *btnAddImage() { return dialog.btnAddImage; }
    Breadcrumb *ShellBreadCrumb() { return dialog.ShellBreadCrumb; }
    FolderListView *cxShellListView1() { return dialog.cxShellListView1; }
    ImageView *cxImage1() { return dialog.cxImage1; }
    void updateActions() { dialog.updateActions(); }
    void cxShellListView1ExecuteItem(const QString &path, bool &handled)
    {
        dialog.cxShellListView1ExecuteItem(path, handled);
    }
    int helpContextOfFocus() { return dialog.helpContextOfFocus(); }
};
