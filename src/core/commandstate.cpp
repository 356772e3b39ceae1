#include "commandstate.h"

namespace {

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
    return state.hasIconImage && state.backgroundHasValue && state.outputFolderSet && ready(state);
}

bool projectGroupsEnabled(const CommandState &state)
{
    return state.hasCurrentProject;
}

bool aClearEnabled(const CommandState &state)
{
    return state.hasCurrentProject && state.outputFolderSet && !state.isProjectEditing;
}

bool aProjectEnabled(const CommandState &state)
{
    return state.hasCurrentProject && state.filesGenerated && state.projectFileSet && !state.isProjectEditing;
}

bool datasetPostEnabled(const CommandState &state)
{
    return state.tableOpen && state.isProjectEditing;
}

bool datasetCancelEnabled(const CommandState &state)
{
    return state.tableOpen && state.isProjectEditing;
}

bool datasetDeleteEnabled(const CommandState &state)
{
    return state.tableOpen && state.hasCurrentProject;
}
