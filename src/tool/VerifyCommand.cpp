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

// A slice file's warnings (what its readers pass over), then the verdict on
// its structure as before. A structure found right gives kExitDamagedInput
// when there were warnings; a file refused at opening gives 1.
int VerifySlices(FileKind kind, const std::string& path, const CCommandContext& context)
{
    bool damaged = false;
    bool opens = true;
    if (kind == FileKind::Cli)
        opens = WarnCli(path, context, damaged);
    else
        WarnSsl(path, context, damaged);
    const int verdict = kind == FileKind::Cli ? VerifyCli(path, context) : VerifySsl(path, context);
    if (!opens)
        return 1;
    return verdict == 0 && damaged ? kExitDamagedInput : verdict;
}

int RunVerify(const CVerifyArgs& a, const CCommandContext& context)
{
    // --yes answers the SSL question whether to go on despite empty contours.
    context.Console().SetAnswer("SslEmptyCycleQuestion", a.yes ? MsgAnswer::Yes : MsgAnswer::No);
    bool unreadable = false;
    const FileKind kind = DetectFormat(a.path, unreadable);
    switch (kind) {
    case FileKind::Cli:
    case FileKind::Ssl: return VerifySlices(kind, a.path, context);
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
