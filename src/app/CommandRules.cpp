/*
 * Gives a command's enable and check state by looking up its rules in the command table and
 * applying them to one context snapshot.
 */
#include "app/CommandRules.h"

#include "app/CommandTable.h"

bool BusyLock(const CCommandContext& c)
{
    if (c.spfRunning || c.exporting)
        return !c.spfSimulation;
    return true;
}

CCommandUi CommandUi(int id, const CCommandContext& c)
{
    const CCommand* command = FindCommand(id);
    if (!command)
        return {};   // the commands with no rule
    return {command->enabled(c), command->checked != nullptr, command->checked && command->checked(c)};
}
