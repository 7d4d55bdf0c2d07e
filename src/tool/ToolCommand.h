#pragma once
#include <functional>
#include <vector>

class CCommandContext;
class CCommandOptions;

// What runs a command once its command line is parsed; returns the exit code:
// 0 success, 1 a failure reported in the system's words, 2 a usage error,
// 3 an SSL file with empty contours (verify), kExitDamagedInput a file written
// from input that was damaged.
inline constexpr int kExitDamagedInput = 4;

using ToolAction = std::function<int(const CCommandContext& context)>;

// One vemo-cli command. Its file declares the command's arguments and options
// next to the code that uses them: setup declares them, bound to the values
// the returned action reads. Adding a command means adding its file and its
// line in ToolCommands().
struct CToolCommand {
    const char* name;         // "info"
    const char* summaryKey;   // text key of its one line in `vemo-cli --help`
    ToolAction (*setup)(CCommandOptions& options);
};

extern const CToolCommand kInfoCommand;
extern const CToolCommand kVerifyCommand;
extern const CToolCommand kMoveToOriginCommand;
extern const CToolCommand kReplaceLayerCommand;
extern const CToolCommand kExportCommand;
extern const CToolCommand kStatsCommand;
extern const CToolCommand kSampleCommand;
extern const CToolCommand kDumpCommand;
extern const CToolCommand kRenderCommand;

// Every command, in the order `vemo-cli --help` lists them.
const std::vector<const CToolCommand*>& ToolCommands();
