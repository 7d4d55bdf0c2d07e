// vemo-cli dump: the records of a machine file, layer by layer.
#include "platform/Texts.h"
#include "tool/CommandContext.h"
#include "tool/FormatCommands.h"
#include "tool/ToolCommand.h"
#include "tool/ToolSupport.h"

#include <memory>

namespace {
// Filled by the parser through the references that SetupDump binds, then read by RunDump.
struct CDumpArgs {
    std::string path;
    std::uint32_t layer = 0;   // 0: every layer
    bool json = false;
};

int RunDump(const CDumpArgs& a, const CCommandContext& context)
{
    bool unreadable = false;
    const FileKind format = DetectFormat(a.path, unreadable);
    // An unreadable file is reported before its kind is checked; only an SPF file is dumped.
    if (unreadable)
        return context.Fail(Tr(5003) + ": " + a.path);
    if (format != FileKind::Spf)
        return context.Fail(Tr("SpfNotAnSpf") + ": " + a.path);
    return DumpSpf(a.path, a.layer, a.json, context);
}

ToolAction SetupDump(CCommandOptions& o)
{
    // Held by shared_ptr so the bound references stay valid after SetupDump returns; the returned
    // action keeps the arguments alive until it runs.
    auto a = std::make_shared<CDumpArgs>();
    o.Argument("FILE", "HelpDumpFile", a->path);
    o.Value("--layer", "N", "HelpDumpLayer", a->layer, ParseLayerArg, Tr("ToolLayerTakes"))
        .Default(Tr("HelpEveryLayer"));
    o.Flag("--json", "HelpJson", a->json);
    return [a](const CCommandContext& context) { return RunDump(*a, context); };
}
}   // namespace

const CToolCommand kDumpCommand{"dump", "ToolDumpSummary", SetupDump};
