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
#include "platform/StatusWriter.h"
#include "platform/Texts.h"
#include "spf/Spf.h"
#include "stats/ScanStats.h"
#include "tool/CommandContext.h"
#include "tool/ConsolePlatform.h"
#include "tool/FormatCommands.h"
#include "tool/ToolCommand.h"
#include "tool/ToolSupport.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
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

// The status writer of the console: a progress line on the error stream when
// the tool draws progress (layer k of n, elapsed time).
class CExportProgress : public IStatusWriter {
public:
    CExportProgress(std::FILE* err, bool show) : m_err(err), m_show(show), m_start(std::chrono::steady_clock::now()) {}
    ~CExportProgress() override { Clear(); }
    CExportProgress(const CExportProgress&) = delete;
    CExportProgress& operator=(const CExportProgress&) = delete;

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
        std::fprintf(m_err, "\rlayer %d of %d [%.*s%*s] %.1f s", k, total, filled, "##############################",
                     width - filled, "", seconds);
        std::fflush(m_err);
        m_shown = true;
    }

private:
    void Clear()
    {
        if (!m_shown)
            return;
        std::fprintf(m_err, "\r\033[K");
        std::fflush(m_err);
        m_shown = false;
    }

    std::FILE* m_err;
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

// The name vemo-cli takes for a coded option's value, found with the core's
// own parser so that the two never disagree ("alternate" for ORIENT_ALTERNATE).
template <class Parse> std::string NameOf(int code, std::initializer_list<const char*> names, Parse parse)
{
    for (const char* name : names)
        if (int parsed = -1; parse(name, parsed) && parsed == code)
            return name;
    return std::to_string(code);
}

struct CExportArgs {
    std::string input;
    std::string output;
    std::vector<std::string> borders;   // the contour files, in the order given
    CExportOptions options;             // the core's defaults until an option is given
    bool connect = false;
    bool verify = false;
    bool quiet = false;
    std::string topology;
    CCommandOption hatchSpace;   // to tell whether --hatch-space was given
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
    CExportOptions& options = a.options;
    if (options.cliHatches && a.hatchSpace.Given())
        return context.UsageError(FillText(Tr("ToolCliHatchesSpace"), FormatNumber(CExportOptions::kCliHatchUnit)));
    options.connectHatches = a.connect ? 1 : 0;
    if (const std::string problem = options.Problem(); !problem.empty())
        return context.UsageError(problem);

    CConsolePlatform& console = context.Console();
    ConfigureTopologyAnswer(console, a.topology);

    CExportFiles files;
    if (const std::string problem = files.Check(a.input, a.borders); !problem.empty())
        return context.Fail(problem);
    if (options.cliHatches && files.Kind() != FileKind::Cli)
        return context.UsageError(Tr("ToolCliHatchesInput"));
    std::vector<std::string> inputs = a.borders;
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

// The scan strategy's options, with the core's defaults and ranges.
void DeclareStrategy(CCommandOptions& o, CScanStrategy& s)
{
    const CScanStrategy d;
    const auto number = [&o](const char* names, const char* value, const char* help, float& target, float fallback,
                             double lo, double hi) {
        // The bounds as the float options hold them, written as short as they read.
        const auto shown = [](double v) { return std::strtod(FormatNumber(static_cast<float>(v)).c_str(), nullptr); };
        o.Value(names, value, help, target, ParseFloatArg, FillText(Tr("ToolTakesNumber"), std::string(names)))
            .Default(FormatNumber(fallback))
            .Range(shown(lo), shown(hi));
    };
    number("--hatch-angle", "DEG", "HelpHatchAngle", s.m_hatchAngle, d.m_hatchAngle, CScanStrategy::ANGLE_MIN,
           CScanStrategy::ANGLE_MAX);
    number("--rotate", "DEG", "HelpRotate", s.m_rotate, d.m_rotate, CScanStrategy::ANGLE_MIN, CScanStrategy::ANGLE_MAX);
    o.Value("--stripes", "W", "HelpStripes", s.m_stripeWidth, ParseFloatArg, FillText(Tr("ToolTakesNumber"), "--stripes"))
        .Default(Tr("HelpOff"))
        .Range(CScanStrategy::CELL_MIN, CScanStrategy::CELL_MAX);
    number("--stripe-overlap", "O", "HelpStripeOverlap", s.m_stripeOverlap, d.m_stripeOverlap, 0,
           CScanStrategy::OVERLAP_MAX);
    o.Value("--islands", "S", "HelpIslands", s.m_islandSize, ParseFloatArg, FillText(Tr("ToolTakesNumber"), "--islands"))
        .Default(Tr("HelpOff"))
        .Range(CScanStrategy::CELL_MIN, CScanStrategy::CELL_MAX);
    number("--island-overlap", "O", "HelpIslandOverlap", s.m_islandOverlap, d.m_islandOverlap, 0,
           CScanStrategy::OVERLAP_MAX);
    number("--island-shift", "D", "HelpIslandShift", s.m_islandShift, d.m_islandShift, 0, CScanStrategy::SHIFT_MAX);
    o.Value(
         "--contour-passes", "N", "HelpContourPasses", s.m_contourPasses,
         [](const std::string& text, int& value) {
             std::uint32_t n = 0;
             if (!ParseUIntArg(text, n) || n > 1000000)
                 return false;
             value = static_cast<int>(n);
             return true;
         },
         FillText(Tr("ToolTakesWholeNumber"), "--contour-passes"))
        .Default(std::to_string(d.m_contourPasses))
        .Range(0, CScanStrategy::PASSES_MAX);
    number("--contour-offset", "D", "HelpContourOffset", s.m_contourOffset, d.m_contourOffset, 0,
           CScanStrategy::OFFSET_MAX);
    number("--contour-spacing", "S", "HelpContourSpacing", s.m_contourSpacing, d.m_contourSpacing,
           CScanStrategy::SPACING_MIN, CScanStrategy::SPACING_MAX);
    number("--hatch-inset", "D", "HelpHatchInset", s.m_hatchInset, d.m_hatchInset, 0, CScanStrategy::OFFSET_MAX);
    o.Value("--contour-order", "before|after", "HelpContourOrder", s.m_contourOrder, ParseContourOrder,
            Tr("ToolContourOrderTakes"))
        .Default("after");
}

ToolAction SetupExport(CCommandOptions& o)
{
    auto a = std::make_shared<CExportArgs>();
    const CExportOptions defaults;
    o.Argument("INPUT", "HelpExportInput", a->input);
    o.Text("-o,--output", "OUTPUT", "HelpExportOutput", a->output).Required();
    a->hatchSpace = o.Value("--hatch-space", "MM", "HelpHatchSpace", a->options.hatchSpace, ParseFloatArg,
                            Tr("ExportHatchSpaceRange"))
                        .Default(FormatNumber(defaults.hatchSpace))
                        .Range(CExportOptions::kMinHatchSpace, CExportOptions::kMaxHatchSpace);
    o.Value("--orientation", "x|y|alternate", "HelpOrientation", a->options.orientation, ParseOrientation,
            Tr("ToolOrientationTakes"))
        .Default(NameOf(defaults.orientation, {"x", "y", "alternate"}, ParseOrientation));
    o.Value("--strategy", "1|2|3|4", "HelpStrategy", a->options.pathStrategy, ParsePathStrategy,
            Tr("ToolStrategyTakes"))
        .Default(NameOf(defaults.pathStrategy, {"nearest", "extent", "depth", "mixed"}, ParsePathStrategy))
        .Range(Tr("HelpStrategyNames"));
    o.Flag("--connect", "HelpConnect", a->connect);
    o.Value("--contours", "none|first|last", "HelpContours", a->options.contourOption, ParseContourOption,
            Tr("ToolContoursTakes"))
        .Default(NameOf(defaults.contourOption, {"none", "first", "last"}, ParseContourOption));
    o.Texts("--border", "FILE", "HelpBorder", a->borders).Default(Tr("HelpNoBorder"));
    o.Flag("--cli-hatches", "HelpCliHatches", a->options.cliHatches);
    TopologyOption(o, a->topology);
    DeclareStrategy(o, a->options.strategy);
    o.Flag("--verify", "HelpExportVerify", a->verify);
    o.Flag("--quiet", "HelpQuiet", a->quiet);
    return [a](const CCommandContext& context) { return RunExport(*a, context); };
}
}   // namespace

const CToolCommand kExportCommand{"export", "ToolExportSummary", SetupExport};
