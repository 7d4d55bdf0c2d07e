// vemo-cli export: a CLI or SSL part in, a machine scan-path file out.
#include "io/AtomicOutput.h"
#include "io/SameFile.h"
#include "platform/Platform.h"
#include "platform/StatusWriter.h"
#include "platform/Texts.h"
#include "spf/Spf.h"
#include "job/ExportFiles.h"
#include "job/ExportJob.h"
#include "tool/ConsolePlatform.h"
#include "tool/FormatCommands.h"
#include "tool/SpfTool.h"
#include "tool/ToolSupport.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {
int RunExport(const ToolArgs& args);
const CToolCommand g_export(
    "export",
    "export INPUT -o OUTPUT [--hatch-space MM] [--orientation x|y|alternate] [--strategy 1|2|3|4] [--connect] "
    "[--contours none|first|last] [--border FILE]... [--cli-hatches] [--on-topology-error stop|continue] "
    "[--verify] [--quiet]",
    RunExport);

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

// The status writer of the console: a progress line on standard error when
// it is a terminal (layer k of n, elapsed time).
class CExportProgress : public IStatusWriter {
public:
    explicit CExportProgress(bool show) : m_show(show), m_start(std::chrono::steady_clock::now()) {}
    ~CExportProgress() override { Clear(); }

    void ShowStatus(const std::string&, const std::string&, int total, int current) override
    {
        if (!m_show)
            return;
        if (current <= 0) {
            Clear();
            return;
        }
        const int k = current > total ? total : current;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        const int width = 30;
        // Layers done so far: the status names the layer about to be written.
        const int done = current - 1 > total ? total : current - 1;
        const int filled = total > 0 ? done * width / total : width;
        std::fprintf(stderr, "\rlayer %d of %d [%.*s%*s] %.1f s", k, total, filled,
                     "##############################", width - filled, "", seconds);
        std::fflush(stderr);
        m_shown = true;
    }

private:
    void Clear()
    {
        if (!m_shown)
            return;
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
        m_shown = false;
    }

    bool m_show;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_start;
};

std::string Replace(std::string text, const std::string& key, const std::string& value)
{
    if (const auto at = text.find(key); at != std::string::npos)
        text.replace(at, key.size(), value);
    return text;
}

int RunExport(const ToolArgs& rawArgs)
{
    // --border may be given several times; the contour files keep their order.
    ToolArgs args;
    std::vector<std::string> borders;
    for (std::size_t i = 0; i < rawArgs.size(); ++i) {
        if (rawArgs[i] == "--border") {
            if (i + 1 >= rawArgs.size())
                return UsageError(g_export, "--border needs a value");
            borders.push_back(rawArgs[++i]);
        } else if (rawArgs[i].rfind("--border=", 0) == 0) {
            borders.push_back(rawArgs[i].substr(9));
        } else {
            args.push_back(rawArgs[i]);
        }
    }
    const CParsedArgs a = ParseArgs(args, {"--connect", "--cli-hatches", "--verify", "--quiet"},
                                    {"-o", "--output", "--hatch-space", "--orientation", "--strategy", "--contours",
                                     "--on-topology-error"});
    if (!a.problem.empty())
        return UsageError(g_export, a.problem);
    if (a.positional.size() != 1)
        return UsageError(g_export, a.positional.empty() ? "no INPUT given" : "one INPUT only");
    const std::string input = a.positional[0];
    const std::string output = !a.Value("-o").empty() ? a.Value("-o") : a.Value("--output");
    if (output.empty())
        return UsageError(g_export, "no OUTPUT given (-o)");
    const bool cliHatches = a.Has("--cli-hatches");

    // The options dialog's defaults; the ranges and refusals are the export's own.
    CExportOptions options;
    options.cliHatches = cliHatches;
    if (const std::string space = a.Value("--hatch-space"); !space.empty()) {
        if (cliHatches)
            return UsageError(g_export, "--cli-hatches writes the file's own hatches with a unit of 0.05 mm; "
                                        "--hatch-space does not apply");
        if (!ParseFloatArg(space, options.hatchSpace))
            return UsageError(g_export, Tr("ExportHatchSpaceRange"));
    }
    if (const std::string o = a.Value("--orientation"); !o.empty() && !ParseOrientation(o, options.orientation))
        return UsageError(g_export, "--orientation takes x, y or alternate");
    if (const std::string st = a.Value("--strategy"); !st.empty() && !ParsePathStrategy(st, options.pathStrategy))
        return UsageError(g_export, "--strategy takes 1 to 4 (nearest, extent, depth, mixed)");
    if (const std::string c = a.Value("--contours"); !c.empty() && !ParseContourOption(c, options.contourOption))
        return UsageError(g_export, "--contours takes none, first or last");
    options.connectHatches = a.Has("--connect") ? 1 : 0;
    if (const std::string problem = options.Problem(); !problem.empty())
        return UsageError(g_export, problem);

    CConsolePlatform console;
    if (!ConfigureTopologyAnswer(console, a.Value("--on-topology-error")))
        return UsageError(g_export, "--on-topology-error takes stop or continue");

    CExportFiles files;
    if (const std::string problem = files.Check(input, borders); !problem.empty())
        return Fail(problem);
    if (cliHatches && files.Kind() != FileKind::Cli)
        return UsageError(g_export, "--cli-hatches needs a CLI input");
    std::vector<std::string> inputs = borders;
    inputs.insert(inputs.begin(), input);
    if (const std::string refusal = OutputIsInputRefusal(output, inputs); !refusal.empty())
        return Fail(refusal);
    if (a.Has("--verify")) {
        const int verdict = files.Kind() == FileKind::Cli ? VerifyCli(input) : VerifySsl(input);
        if (verdict != 0)
            return 1;
    }
    if (!files.Load())
        return 1;

    CSpf spf;
    CExportJob job(spf, files.Sources(), options);
    const bool quiet = a.Has("--quiet");
    CExportProgress progress(!quiet && isatty(STDERR_FILENO));
    CScopedPlatform scoped(CPlatform{&console, &console, &progress, nullptr});

    g_job = &job;
    auto previous = std::signal(SIGINT, StopExport);
    const CExportResult result = job.Run(output);
    std::signal(SIGINT, previous);
    g_job = nullptr;

    if (!quiet && (result.Written() || result.layers > 0)) {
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
        std::printf("%s: %s%s\n", output.c_str(), summary.c_str(), stopped.c_str());
        std::fflush(stdout);
    }
    return result.Written() ? 0 : 1;
}
} // namespace
