// vemo-cli export: a CLI or SSL part in, a machine scan-path file out. The
// options, their defaults, ranges and refusals are the core's CExportOptions;
// the export is the core's CExportJob: this file fills the one and shows the
// result of the other.
#include "io/AtomicOutput.h"
#include "io/ErrorText.h"
#include "io/SameFile.h"
#include "job/ExportFiles.h"
#include "job/ExportJob.h"
#include "platform/Platform.h"
#include "platform/Texts.h"
#include "spf/Spf.h"
#include "stats/ScanStats.h"
#include "tool/CommandContext.h"
#include "tool/ConsolePlatform.h"
#include "tool/EstimateArgs.h"
#include "tool/ExportOptionArgs.h"
#include "tool/ExportProgress.h"
#include "tool/FormatCommands.h"
#include "tool/ToolCommand.h"
#include "tool/ToolSupport.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// Ctrl-C stops the export at the next layer, as Escape does in the desktop
// view, and the export cleans up; a second Ctrl-C does not wait: the
// temporary output goes and the tool ends at once.
CExportJob* g_job = nullptr;
std::atomic<bool> g_stopAsked{false};
extern "C" void StopExport(int sig)
{
    if (g_job && !g_stopAsked.exchange(true)) {
        g_job->Stop();
        return;
    }
    RemoveTemporaryFilesNow();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

std::string Replace(std::string text, const std::string& key, const std::string& value)
{
    if (const auto at = text.find(key); at != std::string::npos)
        text.replace(at, key.size(), value);
    return text;
}

struct CExportArgs {
    std::string input;
    std::string output;
    CExportOptionArgs exportArgs;   // the export's options, shared with stats
    CEstimateArgs estimate;         // the speeds of the summary's build time, shared with stats
    bool verify = false;
    bool quiet = false;
};

void PrintSummary(const CExportArgs& a, const CExportResult& result, std::FILE* out)
{
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f", result.seconds);
    std::string summary = Tr("SpfSummary");
    summary = Replace(summary, "%1", std::to_string(result.layers));
    summary = Replace(summary, "%2", std::to_string(result.vectors));
    summary = Replace(summary, "%3", secs);
    const std::string stopped =
        result.Written()
            ? std::string()
            : " (" + Tr(result.outcome == ExportOutcome::StoppedKept ? "SpfStoppedKept" : "SpfStoppedDropped") + ")";
    std::fprintf(out, "%s: %s%s\n", a.output.c_str(), summary.c_str(), stopped.c_str());
    const ScanStatsTotals& total = result.estimate.total;
    std::fprintf(out, "%s\n",
                 FillText(Tr("ToolEstimate"), FormatBuildTime(total.seconds),
                          FormatNumber(static_cast<float>(total.LaserOnMm())) + " / " +
                              FormatNumber(static_cast<float>(total.jumpMm)))
                     .c_str());
    std::fflush(out);
}

int RunExport(CExportArgs& a, const CCommandContext& context)
{
    if (IsStandardOutput(a.output))
        return context.UsageError(Tr("ToolSpfNotToOutput"));
    if (const std::string problem = a.exportArgs.UsageProblem(); !problem.empty())
        return context.UsageError(problem);
    if (const std::string problem = a.estimate.UsageProblem(); !problem.empty())
        return context.UsageError(problem);
    const CExportOptions& options = a.exportArgs.options;

    CConsolePlatform& console = context.Console();
    ConfigureTopologyAnswer(console, a.exportArgs.topology);

    CExportFiles files;
    if (const std::string problem = files.Check(a.input, a.exportArgs.borders); !problem.empty())
        return context.Fail(problem);
    if (options.cliHatches && files.Kind() != FileKind::Cli)
        return context.UsageError(Tr("ToolCliHatchesInput"));
    std::vector<std::string> inputs = a.exportArgs.borders;
    inputs.insert(inputs.begin(), a.input);
    if (const std::string refusal = OutputIsInputRefusal(a.output, inputs); !refusal.empty())
        return context.Fail(refusal);
    if (a.verify) {
        const int verdict = files.Kind() == FileKind::Cli ? VerifyCli(a.input, context) : VerifySsl(a.input, context);
        if (verdict != 0)
            return 1;
    }
    if (!files.Load())
        return 1;

    CSpf spf;
    CExportJob job(spf, files.Sources(), options);
    job.SetEstimateParams(a.estimate.params);
    CExportProgress progress(context.Err(), !a.quiet && context.Io().progress);
    CScopedPlatform scoped(CPlatform{&console, &console, &progress, nullptr});

    g_job = &job;
    g_stopAsked = false;
    auto previous = std::signal(SIGINT, StopExport);
    const CExportResult result = job.Run(a.output);
    std::signal(SIGINT, previous);
    g_job = nullptr;

    if (!a.quiet && (result.Written() || result.layers > 0))
        PrintSummary(a, result, context.Out());
    // A file written from damaged input says so: the warnings, and its own exit code.
    for (const std::string& line : result.warnings.Lines())
        std::fprintf(context.Err(), "%s: %s\n", Tr("ToolWarning").c_str(), line.c_str());
    if (!result.Written())
        return 1;
    return result.warnings.Empty() ? 0 : kExitDamagedInput;
}

ToolAction SetupExport(CCommandOptions& o)
{
    auto a = std::make_shared<CExportArgs>();
    o.Argument("INPUT", "HelpExportInput", a->input);
    o.Text("-o,--output", "OUTPUT", "HelpExportOutput", a->output).Required();
    a->exportArgs.Declare(o);
    o.Flag("--verify", "HelpExportVerify", a->verify);
    o.Flag("--quiet", "HelpQuiet", a->quiet);
    a->estimate.Declare(o);
    return [a](const CCommandContext& context) { return RunExport(*a, context); };
}
}   // namespace

const CToolCommand kExportCommand{"export", "ToolExportSummary", SetupExport};
