#pragma once

// What the enabled states of the main window's commands depend on, gathered in one idle pass.
struct CommandState
{
    bool tableOpen = false;         // the catalogue table is open
    bool hasCurrentProject = false; // the table is open and holds a current row
    bool isProjectEditing = false;  // the current row is in edit or insert state
    bool hasIconImage = false;      // the icon view holds an image wider than 1 pixel
    bool backgroundHasValue = false; // the background editor holds a value (not Null)
    bool outputFolderSet = false;   // the current row's OutputFolder is not empty
    bool projectFileSet = false;    // the current row's ProjectFile is not empty
    bool filesGenerated = false;    // images of the current project are known to exist
};

// "Add Project": also with an empty catalogue, never while a row is pending.
bool aAddProjectEnabled(const CommandState &state);
// "Generate": an icon image, a background value, an output folder and a stored current row.
bool aGenerateEnabled(const CommandState &state);
// The groups "Current Project", "Platforms", "Sampling Filter" and "Image Options".
bool projectGroupsEnabled(const CommandState &state);
// "Del All Images": a stored current row with an output folder.
bool aClearEnabled(const CommandState &state);
// "Update Project": a stored current row with a project file whose images were generated.
bool aProjectEnabled(const CommandState &state);
// "Save Changes" and "Cancel Changes": a pending row.
bool datasetPostEnabled(const CommandState &state);
bool datasetCancelEnabled(const CommandState &state);
// "Delete Project": any current row, pending or stored.
bool datasetDeleteEnabled(const CommandState &state);
