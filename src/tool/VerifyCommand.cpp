// vemo-cli verify: the structural check of a CLI, SSL or SPF file.
#include "tool/CommandContext.h"
#include "tool/ConsolePlatform.h"
#include "tool/FormatCommands.h"
#include "tool/ToolCommand.h"
#include "tool/ToolSupport.h"

#include <memory>

namespace {
struct CVerifyArgs {
    std::string path;
    bool yes = false;
};

int RunVerify(const CVerifyArgs& a, const CCommandContext& context)
{
    // --yes answers the SSL question whether to go on despite empty contours.
    context.Console().SetAnswer("SslEmptyCycleQuestion", a.yes ? MsgAnswer::Yes : MsgAnswer::No);
    bool unreadable = false;
    switch (DetectFormat(a.path, unreadable)) {
    case FileKind::Cli: return VerifyCli(a.path, context);
    case FileKind::Ssl: return VerifySsl(a.path, context);
    case FileKind::Spf: return VerifySpf(a.path, context);
    case FileKind::None: break;
    }
    return UnknownFile(a.path, unreadable, context);
}

ToolAction SetupVerify(CCommandOptions& o)
{
    auto a = std::make_shared<CVerifyArgs>();
    o.Argument("FILE", "HelpVerifyFile", a->path);
    o.Flag("--yes", "HelpVerifyYes", a->yes);
    return [a](const CCommandContext& context) { return RunVerify(*a, context); };
}
}   // namespace

const CToolCommand kVerifyCommand{"verify", "ToolVerifySummary", SetupVerify};
