// vemo-cli replace-layer: a CLI file rewritten with one layer replaced by its neighbour.
#include "platform/Texts.h"
#include "tool/CommandContext.h"
#include "tool/FormatCommands.h"
#include "tool/ToolCommand.h"
#include "tool/ToolSupport.h"

#include <limits>
#include <memory>

namespace {
// The parsed arguments, owned through the shared pointer by the action SetupReplace returns.
struct CReplaceArgs {
    std::string path;
    std::uint32_t layer = 0;
};

// Only CLI files are handled; SSL and SPF get a refusal, and unknown or unopened files go to
// UnknownFile.
int RunReplace(const CReplaceArgs& a, const CCommandContext& context)
{
    bool unreadable = false;
    switch (DetectFormat(a.path, unreadable)) {
    // ParseReplacedLayer keeps the layer at most INT_MAX, so the cast to int keeps its value.
    case FileKind::Cli: return ReplaceLayerCli(a.path, static_cast<int>(a.layer), context);
    case FileKind::Ssl:
    case FileKind::Spf: return context.Fail(Tr("ToolReplaceCliOnly"));
    case FileKind::None: break;
    }
    return UnknownFile(a.path, unreadable, context);
}

// Adds a cap at INT_MAX to ParseLayerArg's own checks, since ReplaceLayerCli takes an int.
bool ParseReplacedLayer(const std::string& text, std::uint32_t& layer)
{
    return ParseLayerArg(text, layer) && layer <= static_cast<std::uint32_t>(std::numeric_limits<int>::max());
}

ToolAction SetupReplace(CCommandOptions& o)
{
    auto a = std::make_shared<CReplaceArgs>();
    o.Argument("FILE", "HelpReplaceFile", a->path);
    // --layer is required; a rejected value reports ToolLayerTakes.
    o.Value("--layer", "N", "HelpReplaceLayer", a->layer, ParseReplacedLayer, Tr("ToolLayerTakes")).Required();
    return [a](const CCommandContext& context) { return RunReplace(*a, context); };
}
}   // namespace

const CToolCommand kReplaceLayerCommand{"replace-layer", "ToolReplaceSummary", SetupReplace};
