/*
 * Derives each command's enabled state from one CommandState snapshot, with no other input.
 * Commands that act on a stored project also require ready(), so they stay off while a row is
 * pending.
 */
#include "commandstate.h"

namespace {

// A stored current row: there is one, and it is not being edited or inserted.
bool ready(const CommandState &state)
{
    return state.hasCurrentProject && !state.isProjectEditing;
}

} // namespace

bool aAddProjectEnabled(const CommandState &state)
{
    return !state.isProjectEditing;
}

bool aGenerateEnabled(const CommandState &state)
{
    // For example, a state with every flag set but isProjectEditing true gives false: Generate
    // waits until the row is saved or cancelled.
    return state.hasIconImage && state.backgroundHasValue && state.outputFolderSet && ready(state);
}

bool projectGroupsEnabled(const CommandState &state)
{
    return state.hasCurrentProject;
}

bool aClearEnabled(const CommandState &state)
{
    return state.outputFolderSet && ready(state);
}

bool aProjectEnabled(const CommandState &state)
{
    return state.filesGenerated && state.projectFileSet && ready(state);
}

bool datasetPostEnabled(const CommandState &state)
{
    return state.tableOpen && state.isProjectEditing;
}

bool datasetCancelEnabled(const CommandState &state)
{
    return state.tableOpen && state.isProjectEditing;
}

// Unlike the commands that use ready(), this one also counts a pending row, so a row being edited
// or inserted can be deleted.
bool datasetDeleteEnabled(const CommandState &state)
{
    return state.tableOpen && state.hasCurrentProject;
}
