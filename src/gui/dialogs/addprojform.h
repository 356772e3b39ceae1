#pragma once

#include <QDialog>

class PathComboBox;
class QAction;
class QLabel;
class QToolButton;

// The "Add Project" dialog: the user picks or types the path of a project file; "Add Project"
// is enabled exactly when the text ends in the extension ".dproj" (any letter case) and closes
// the dialog with Accepted, "Cancel" and every other way out with Rejected. The disk is not
// looked at. One dialog serves one run.
class AddProjForm : public QDialog
{
    Q_OBJECT

public:
    // The owner is the main window: the dialog is centred on it and released with it at the
    // latest.
    explicit AddProjForm(QWidget *owner);
    ~AddProjForm() override;

    // The components under their names; the command reads nothing but cbWizProjectFile's text.
    PathComboBox *cbWizProjectFile = nullptr;
    QLabel *hintLabel = nullptr;
    QToolButton *btnCancel = nullptr;
    QToolButton *btnAdd = nullptr;
    QAction *aAdd = nullptr;

    // The text that cbWizProjectFile shows, chosen or typed.
    QString projectFileText() const;

    void aAddUpdate();
    void aAddExecute();
    void btnCancelClick();
};
