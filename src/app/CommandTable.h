#pragma once
#include "app/CommandRules.h"

#include <span>

class CMainFrame;

// One command of the menus, tool bars and accelerators: its id, the rule that
// enables it, the rule that sets its check mark (none: the command shows no
// check mark) and what it does (none: nothing).
struct CCommand {
    using Rule = bool (*)(const CCommandContext&);
    int id;
    Rule enabled;
    Rule checked;
    void (*run)(CMainFrame&);
};

// Every command, in the order the main window creates its actions.
std::span<const CCommand> CommandTable();
// The command of an id; nullptr when there is none.
const CCommand* FindCommand(int id);
