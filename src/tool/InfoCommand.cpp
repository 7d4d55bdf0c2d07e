// vemo-cli info: the header of a CLI, SSL or SPF file, and its layers.
#include "tool/CommandContext.h"
#include "tool/ConsolePlatform.h"
#include "tool/FormatCommands.h"
#include "tool/ToolCommand.h"
#include "tool/ToolSupport.h"

#include <memory>

namespace {
// The parsed arguments of `info`, held by a shared pointer so that the action returned by
// SetupInfo owns them after setup.
struct CInfoArgs {
    CInfoOptions options;
    std::string topology;
};

int RunInfo(const CInfoArgs& a, const CCommandContext& context)
{
    // The topology answer is set before any reader runs.
    ConfigureTopologyAnswer(context.Console(), a.topology);
    bool unreadable = false;
    // A file that cannot be opened, or has no known format, falls through to UnknownFile.
    switch (DetectFormat(a.options.path, unreadable)) {
    case FileKind::Cli: return InfoCli(a.options, context);
    case FileKind::Ssl: return InfoSsl(a.options, context);
    case FileKind::Spf: return InfoSpf(a.options, context);
    case FileKind::None: break;
    }
    return UnknownFile(a.options.path, unreadable, context);
}

// Binds FILE, --layers, --json and the topology option to fields of a; the returned action runs
// RunInfo later with the parsed values.
ToolAction SetupInfo(CCommandOptions& o)
{
    auto a = std::make_shared<CInfoArgs>();
    o.Argument("FILE", "HelpInfoFile", a->options.path);
    o.Flag("--layers", "HelpInfoLayers", a->options.layers);
    o.Flag("--json", "HelpJson", a->options.json);
    TopologyOption(o, a->topology);
    return [a](const CCommandContext& context) { return RunInfo(*a, context); };
}
}   // namespace

const CToolCommand kInfoCommand{"info", "ToolInfoSummary", SetupInfo};
