/*
 * Tests the rules that turn a CommandState into the enabled state of each command. storedRowReady
 * builds a baseline in which every precondition holds. The first test applies one change per case
 * to that baseline and checks all eight rules through expectRules. The second test clears one flag
 * at a time, through a pointer to member, to show which commands each flag gates. The rule
 * functions take only the state struct, so no window or table is needed.
 */
#include "commandstate.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A stored current row with everything every command asks for.
CommandState storedRowReady()
{
    // isProjectEditing is left as constructed; the cases that need a pending edit set it
    // themselves.
    CommandState s;
    s.tableOpen = true;
    s.hasCurrentProject = true;
    s.hasIconImage = true;
    s.backgroundHasValue = true;
    s.outputFolderSet = true;
    s.projectFileSet = true;
    s.filesGenerated = true;
    return s;
}

// One expected value per command, in the same order as the column comment above the case table.
struct Expected
{
    bool addProject;
    bool generate;
    bool groups;
    bool clear;
    bool project;
    bool post;
    bool cancel;
    bool remove;
};

// Each check carries the command's label, so a failure names the command whose rule disagreed.
void expectRules(const CommandState &s, const Expected &e)
{
    EXPECT_EQ(aAddProjectEnabled(s), e.addProject) << "Add Project";
    EXPECT_EQ(aGenerateEnabled(s), e.generate) << "Generate";
    EXPECT_EQ(projectGroupsEnabled(s), e.groups) << "project groups";
    EXPECT_EQ(aClearEnabled(s), e.clear) << "Del All Images";
    EXPECT_EQ(aProjectEnabled(s), e.project) << "Update Project";
    EXPECT_EQ(datasetPostEnabled(s), e.post) << "Save Changes";
    EXPECT_EQ(datasetCancelEnabled(s), e.cancel) << "Cancel Changes";
    EXPECT_EQ(datasetDeleteEnabled(s), e.remove) << "Delete Project";
}

} // namespace

TEST(CommandState, RulesFollowTheRowState)
{
    struct Case
    {
        const char *name;
        std::function<void(CommandState &)> change;
        Expected expected;
    };
    const Case cases[] = {
        // add   gen    groups clear  proj   post   cancel delete
        {"closed table", [](CommandState &s) { s = CommandState{}; },
         {true, false, false, false, false, false, false, false}},
        {"empty catalogue",
         [](CommandState &s) {
             // The table is open but there is no current project, so Add Project is the only
             // command still enabled.
             s = CommandState{};
             s.tableOpen = true;
             s.backgroundHasValue = true;
         },
         {true, false, false, false, false, false, false, false}},
        {"stored row", [](CommandState &) {}, {true, true, true, true, true, false, false, true}},
        {"edited row", [](CommandState &s) { s.isProjectEditing = true; },
         {false, false, true, false, false, true, true, true}},
        // A new row begun by an edit on an empty catalogue is current and pending.
        {"new row", [](CommandState &s) {
             // The same row as "edited row" but with no project file and nothing generated; the
             // expectations are identical, so a pending edit decides the result regardless of
             // those two flags.
             s.isProjectEditing = true;
             s.filesGenerated = false;
             s.projectFileSet = false;
         },
         {false, false, true, false, false, true, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh baseline, so one case's change cannot leak into the next.
        CommandState s = storedRowReady();
        c.change(s);
        expectRules(s, c.expected);
    }
}

TEST(CommandState, EachPreconditionAloneDisablesItsCommands)
{
    struct Case
    {
        const char *name;
        // A pointer to a bool member, so one table can clear any of the flags.
        bool CommandState::*flag;
        bool generate;
        bool clear;
        bool project;
    };
    const Case cases[] = {
        {"no icon image", &CommandState::hasIconImage, false, true, true},
        {"background Null", &CommandState::backgroundHasValue, false, true, true},
        {"no output folder", &CommandState::outputFolderSet, false, false, true},
        {"no project file", &CommandState::projectFileSet, true, true, false},
        {"nothing generated", &CommandState::filesGenerated, true, true, false},
        {"no current row", &CommandState::hasCurrentProject, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CommandState s = storedRowReady();
        // For example, "no output folder" clears outputFolderSet: Generate and Del All Images
        // become disabled while Update Project stays enabled.
        s.*c.flag = false;
        EXPECT_EQ(aGenerateEnabled(s), c.generate);
        EXPECT_EQ(aClearEnabled(s), c.clear);
        EXPECT_EQ(aProjectEnabled(s), c.project);
        EXPECT_TRUE(aAddProjectEnabled(s)) << "Add Project asks only for no pending row";
    }
}
