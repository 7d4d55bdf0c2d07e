// vemo-cli move-to-origin: a copy of a part moved into the first quadrant.
#include "io/SameFile.h"
#include "platform/Texts.h"
#include "tool/CommandContext.h"
#include "tool/ConsolePlatform.h"
#include "tool/FormatCommands.h"
#include "tool/ToolCommand.h"
#include "tool/ToolSupport.h"

#include <memory>

namespace {
struct CMoveArgs {
    std::string path;
    std::string out;
};

int RunMove(const CMoveArgs& a, const CCommandContext& context)
{
    // The copy is written through a file beside its target.
    if (IsStandardOutput(a.out))
        return context.UsageError(Tr("ToolCopyNotToOutput"));
    // Naming an output file answers the question whether to save a moved copy.
    context.Console().SetAnswer("QuadrantMoveQuestion", MsgAnswer::Yes);
    // The moved copy is a new file: never the part it is made from.
    if (const std::string refusal = OutputIsInputRefusal(a.out, {a.path}); !refusal.empty())
        return context.Fail(refusal);
    bool unreadable = false;
    switch (DetectFormat(a.path, unreadable)) {
    case FileKind::Cli: return MoveCli(a.path, a.out, context);
    case FileKind::Ssl: return MoveSsl(a.path, a.out, context);
    case FileKind::Spf: return NotSupportedYet("move-to-origin", FileKind::Spf, context);
    case FileKind::None: break;
    }
    return UnknownFile(a.path, unreadable, context);
}

ToolAction SetupMove(CCommandOptions& o)
{
    auto a = std::make_shared<CMoveArgs>();
    o.Argument("FILE", "HelpMoveFile", a->path);
    o.Text("-o,--output", "OUT", "HelpMoveOutput", a->out).Required();
    return [a](const CCommandContext& context) { return RunMove(*a, context); };
}
}   // namespace

const CToolCommand kMoveToOriginCommand{"move-to-origin", "ToolMoveSummary", SetupMove};
