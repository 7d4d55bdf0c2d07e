/*
 * Lists every command descriptor, in the order the tool's help shows them.
 */
#include "tool/ToolCommand.h"

const std::vector<const CToolCommand*>& ToolCommands()
{
    // Built on the first call; every later call returns the same vector.
    static const std::vector<const CToolCommand*> commands = {
        &kInfoCommand,  &kVerifyCommand, &kMoveToOriginCommand, &kReplaceLayerCommand, &kExportCommand,
        &kStatsCommand, &kSampleCommand, &kDumpCommand,         &kRenderCommand,
    };
    return commands;
}
