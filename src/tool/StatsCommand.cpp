// vemo-cli stats: how long a build will take. The scan statistics of a
// machine file read layer by layer, or of the export a CLI or SSL part would
// give with the export's options, planned without writing a file; with
// --compare the totals of the four path strategies, connected and not, best
// first. The figures are the core's (ReadSpfStats, CExportJob::Plan), their
// JSON and CSV forms and the chart too: this file reads the command line and
// lays the figures out.
#include "io/AtomicOutput.h"
#include "io/ErrorText.h"
#include "io/SameFile.h"
#include "job/ExportFiles.h"
#include "job/ExportJob.h"
#include "platform/Language.h"
#include "platform/Platform.h"
#include "platform/Texts.h"
#include "spf/Spf.h"
#include "stats/SpfStats.h"
#include "stats/StatsFormat.h"
#include "stats/StatsPlot.h"
#include "tool/CommandContext.h"
#include "tool/ConsolePlatform.h"
#include "tool/EstimateArgs.h"
#include "tool/ExportOptionArgs.h"
#include "tool/ExportProgress.h"
#include "tool/FormatCommands.h"
#include "tool/ToolCommand.h"
#include "tool/ToolSupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {
struct CStatsArgs {
    std::string path;
    bool json = false;
    bool csv = false;
    bool compare = false;
    std::string plot;   // the chart to write, "" for none
    CEstimateArgs estimate;
    CExportOptionArgs exportArgs;
};

// "%1" ... "%9" of a text replaced by the values in order.
std::string Fill(std::string text, const std::vector<std::string>& values)
{
    for (std::size_t i = values.size(); i-- > 0;) {
        const std::string key = "%" + std::to_string(i + 1);
        if (const auto at = text.find(key); at != std::string::npos)
            text.replace(at, key.size(), values[i]);
    }
    return text;
}

// Lengths in mm, times in s and heights in mm with three decimals.
std::string Fixed(double v)
{
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 3);
    return r.ec == std::errc() ? std::string(text, r.ptr) : std::string("nan");
}

// The columns a UTF-8 text takes on a terminal: the wide characters of
// Chinese (and their punctuation) take two.
std::size_t DisplayWidth(const std::string& text)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = c;
        std::size_t n = 1;
        if (c >= 0xF0)
            n = 4, cp = c & 0x07u;
        else if (c >= 0xE0)
            n = 3, cp = c & 0x0Fu;
        else if (c >= 0xC0)
            n = 2, cp = c & 0x1Fu;
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                          (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                          (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                          (cp >= 0xFFE0 && cp <= 0xFFE6);
        width += wide ? 2 : 1;
        i += n;
    }
    return width;
}

// A text table: columns as wide as their widest cell, numbers to the right,
// names to the left, two blanks between columns.
class CTextTable {
public:
    CTextTable(std::vector<std::string> head, std::vector<bool> left) : m_left(std::move(left))
    {
        m_rows.push_back(std::move(head));
    }
    void Add(std::vector<std::string> row) { m_rows.push_back(std::move(row)); }
    void Print(std::FILE* out) const
    {
        std::vector<std::size_t> widths(m_left.size(), 0);
        for (const auto& row : m_rows)
            for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
                widths[c] = std::max(widths[c], DisplayWidth(row[c]));
        for (const auto& row : m_rows) {
            std::string line;
            for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
                const std::string pad(widths[c] - DisplayWidth(row[c]), ' ');
                line += (c ? "  " : "") + (m_left[c] ? row[c] + pad : pad + row[c]);
            }
            line.erase(line.find_last_not_of(' ') + 1);
            std::fprintf(out, "%s\n", line.c_str());
        }
    }

private:
    std::vector<bool> m_left;
    std::vector<std::vector<std::string>> m_rows;
};

// The figures every table shows, after its own first columns.
std::vector<std::string> Figures(std::uint64_t records, std::uint64_t vectors, double hatch, double contour,
                                 double jump, std::uint64_t jumps, double seconds)
{
    return {std::to_string(records), std::to_string(vectors), Fixed(hatch), Fixed(contour), Fixed(jump),
            std::to_string(jumps),   Fixed(seconds)};
}
std::vector<std::string> FigureHeads()
{
    return {Tr("StatsColRecords"), Tr("StatsColVectors"), Tr("StatsColHatch"),  Tr("StatsColContour"),
            Tr("StatsColJump"),    Tr("StatsColJumps"),   Tr("StatsColSeconds")};
}
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "scan 1000 mm/s, contour 1000 mm/s, jump 5000 mm/s, jump delay 0 µs, recoating 10 s per layer"
std::string ParamsText(const ScanStatsParams& p)
{
    return Fill(Tr("ToolStatsParams"), {NumberText(p.scanSpeed), NumberText(p.ContourSpeed()), NumberText(p.jumpSpeed),
                                        NumberText(p.jumpDelayUs), NumberText(p.recoatSeconds)});
}

// The table of every layer, the totals and the build time.
void PrintReport(const ScanStatsReport& report, std::FILE* out)
{
    std::vector<bool> left(10, false);
    left.back() = true;   // the mark of a damaged layer
    CTextTable table(Concat({Tr("StatsColLayer"), Tr("StatsColZ")}, FigureHeads()), left);
    for (const LayerScanStats& l : report.layers) {
        std::vector<std::string> row =
            Concat({std::to_string(l.layer), Fixed(l.z)},
                   Figures(l.records, l.vectors, l.hatchMm, l.contourMm, l.jumpMm, l.jumps, l.seconds));
        row.push_back(l.damaged ? Tr("StatsRowDamaged") : "");
        table.Add(std::move(row));
    }
    const ScanStatsTotals& t = report.total;
    table.Add(Concat({Tr("StatsTotal"), ""},
                     Figures(t.records, t.vectors, t.hatchMm, t.contourMm, t.jumpMm, t.jumps, t.seconds)));
    table.Print(out);
    std::fprintf(
        out, "%s%s%s\n",
        Fill(Tr("ToolStatsBuildTime"), {FormatBuildTime(t.seconds), std::to_string(report.layers.size())}).c_str(),
        Tr("ToolHelpSeparator").c_str(), ParamsText(report.params).c_str());
}

// One column of --compare: the path strategy and the connected flag, with the
// estimate of the export they give.
struct CCompared {
    int strategy = 0;
    bool connect = false;
    ScanStatsReport report;
};

std::string CompareJson(const std::vector<CCompared>& rows, const ScanStatsParams& params, std::size_t layers)
{
    using Json = nlohmann::ordered_json;
    // The parameters and totals exactly as the report's own JSON writes them.
    const auto reportJson = [](const ScanStatsReport& r) {
        ScanStatsReport totalsOnly;
        totalsOnly.params = r.params;
        totalsOnly.total = r.total;
        return Json::parse(StatsJson(totalsOnly, -1));
    };
    ScanStatsReport head;
    head.params = params;
    Json json;
    json["parameters"] = reportJson(head)["parameters"];
    json["layers"] = layers;
    Json strategies = Json::array();
    for (const CCompared& c : rows)
        strategies.push_back({{"strategy", PathStrategyName(c.strategy)},
                              {"connect", c.connect},
                              {"total", reportJson(c.report)["total"]}});
    json["strategies"] = std::move(strategies);
    return json.dump(2);
}

std::string CompareCsv(const std::vector<CCompared>& rows)
{
    std::string out = "strategy,connect,records,vectors,hatch_mm,contour_mm,jump_mm,jumps,seconds,build_time\n";
    for (const CCompared& c : rows) {
        const ScanStatsTotals& t = c.report.total;
        out += PathStrategyName(c.strategy) + (c.connect ? ",true," : ",false,") + std::to_string(t.records) + ',' +
               std::to_string(t.vectors) + ',' + Fixed(t.hatchMm) + ',' + Fixed(t.contourMm) + ',' + Fixed(t.jumpMm) +
               ',' + std::to_string(t.jumps) + ',' + Fixed(t.seconds) + ',' + FormatBuildTime(t.seconds) + '\n';
    }
    return out;
}

void PrintCompare(const std::vector<CCompared>& rows, const ScanStatsParams& params, std::size_t layers, std::FILE* out)
{
    std::vector<bool> left(11, false);
    left[1] = left[2] = true;
    CTextTable table(
        Concat(Concat({"#", Tr("StatsColStrategy"), Tr("StatsColConnect")}, FigureHeads()), {Tr("StatsColBuildTime")}),
        left);
    int rank = 0;
    for (const CCompared& c : rows) {
        const ScanStatsTotals& t = c.report.total;
        table.Add(Concat(
            Concat({std::to_string(++rank), PathStrategyName(c.strategy), Tr(c.connect ? "StatsYes" : "StatsNo")},
                   Figures(t.records, t.vectors, t.hatchMm, t.contourMm, t.jumpMm, t.jumps, t.seconds)),
            {FormatBuildTime(t.seconds)}));
    }
    std::fprintf(out, "%s\n", Fill(Tr("ToolStatsCompareHead"), {std::to_string(layers)}).c_str());
    table.Print(out);
    std::fprintf(out, "%s\n", ParamsText(params).c_str());
}

void Write(std::FILE* out, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}

// The report in the form asked for, and the chart when one is asked for.
int Show(const CStatsArgs& a, const ScanStatsReport& report, const CCommandContext& context)
{
    if (a.json)
        Write(context.Out(), StatsJson(report) + "\n");
    else if (a.csv)
        Write(context.Out(), StatsCsv(report));
    else {
        PrintReport(report, context.Out());
        std::fflush(context.Out());
    }
    if (a.plot.empty())
        return 0;
    PlotOptions options;
    options.chinese = IsChinese();
    options.subject = std::filesystem::path(a.path).filename().string();
    const CStatsPlot plot(report, options);
    std::vector<unsigned char> bytes;
    // Drawn whole in memory, then written through a temporary file beside
    // the target: a failed write leaves the picture that was there.
    if (!plot.Render(*PlotFormatForPath(a.plot), bytes))
        return context.Fail(Tr("StatsPlotDrawFailed"));
    std::string problem;
    if (!CAtomicOutput::WriteWhole(a.plot, bytes.data(), bytes.size(), &problem))
        return context.Fail(Tr("SpfFileNotOpened") + a.plot + (problem.empty() ? "" : "\n" + problem));
    return 0;
}

void Warn(const CCommandContext& context, const std::string& line)
{
    std::fprintf(context.Err(), "%s: %s\n", Tr("ToolWarning").c_str(), line.c_str());
    std::fflush(context.Err());
}

int RunSpf(const CStatsArgs& a, const CCommandContext& context)
{
    CExportProgress progress(context.Err(), context.Io().progress);
    const SpfStatsResult result = ReadSpfStats(a.path, a.estimate.params, [&progress](std::uint32_t done, std::uint32_t total) {
        progress.ShowStatus({}, {}, static_cast<int>(total), static_cast<int>(done) + 1);
        return true;
    });
    progress.ShowStatus({}, {}, 0, 0);
    switch (result.status) {
    case SpfStatsStatus::Ok: return Show(a, result.report, context);
    case SpfStatsStatus::Damaged: {
        // What could be read is shown, and said to be partial; a file of which
        // nothing could be read is a failure.
        if (result.report.total.records == 0)
            return context.Fail(Fill(Tr("ToolStatsNothingRead"), {a.path}));
        const int shown = Show(a, result.report, context);
        Warn(context, a.path + ": " +
                          Fill(Tr("StatsDamaged"),
                               {std::to_string(result.damagedLayers), std::to_string(result.firstDamagedLayer)}));
        return shown != 0 ? shown : kExitDamagedInput;
    }
    case SpfStatsStatus::CannotOpen: return context.Fail(Tr(5003) + ": " + a.path);
    case SpfStatsStatus::InvalidParameters:   // checked before
    case SpfStatsStatus::NotAnSpf:
    case SpfStatsStatus::Cancelled: break;
    }
    return context.Fail(a.path + ": " + Tr(StatusTextKey(result.status)));
}

// Plans the export of the part with the options; the topology answer given
// in one plan holds for the next.
CExportResult Plan(const CExportFiles& files, const CExportOptions& options, const ScanStatsParams& params,
                   std::optional<PromptState>& reply)
{
    CSpf spf;
    CExportJob job(spf, files.Sources(), options);
    job.SetEstimateParams(params);
    if (reply)
        job.TopologyReply() = *reply;
    CExportResult result = job.Plan();
    reply = job.TopologyReply();
    return result;
}

int RunPart(CStatsArgs& a, const CCommandContext& context)
{
    if (const std::string problem = a.exportArgs.UsageProblem(); !problem.empty())
        return context.UsageError(problem);
    const CExportOptions& options = a.exportArgs.options;
    CConsolePlatform& console = context.Console();
    ConfigureTopologyAnswer(console, a.exportArgs.topology);

    CExportFiles files;
    if (const std::string problem = files.Check(a.path, a.exportArgs.borders); !problem.empty())
        return context.Fail(problem);
    if (options.cliHatches && files.Kind() != FileKind::Cli)
        return context.UsageError(Tr("ToolCliHatchesInput"));
    if (!files.Load())
        return 1;

    CExportProgress progress(context.Err(), context.Io().progress);
    CScopedPlatform scoped(CPlatform{&console, &console, &progress, nullptr});
    std::optional<PromptState> reply;
    std::vector<std::string> warnings;
    if (!a.compare) {
        const CExportResult result = Plan(files, options, a.estimate.params, reply);
        if (!result.Written())
            return 1;
        const int shown = Show(a, result.estimate, context);
        warnings = result.warnings.Lines();
        for (const std::string& line : warnings)
            Warn(context, line);
        return shown != 0 || warnings.empty() ? shown : kExitDamagedInput;
    }

    // Every path strategy, each with separate and connected hatch vectors.
    std::vector<CCompared> rows;
    std::size_t layers = 0;
    for (const bool connect : {false, true}) {
        for (const int strategy : {PATH_NEAREST, PATH_EXTENT, PATH_DEPTH, PATH_DEPTH_EXTENT}) {
            CExportOptions variant = options;
            variant.pathStrategy = strategy;
            variant.connectHatches = connect ? 1 : 0;
            CExportResult result = Plan(files, variant, a.estimate.params, reply);
            if (!result.Written())
                return 1;
            if (rows.empty())
                warnings = result.warnings.Lines();   // the same files read each time
            layers = result.estimate.layers.size();
            rows.push_back({strategy, connect, std::move(result.estimate)});
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const CCompared& x, const CCompared& y) {
        return x.report.total.seconds < y.report.total.seconds;
    });
    if (a.json)
        Write(context.Out(), CompareJson(rows, a.estimate.params, layers) + "\n");
    else if (a.csv)
        Write(context.Out(), CompareCsv(rows));
    else {
        PrintCompare(rows, a.estimate.params, layers, context.Out());
        std::fflush(context.Out());
    }
    for (const std::string& line : warnings)
        Warn(context, line);
    return warnings.empty() ? 0 : kExitDamagedInput;
}

int RunStats(CStatsArgs& a, const CCommandContext& context)
{
    if (a.json && a.csv)
        return context.UsageError(Tr("ToolStatsJsonOrCsv"));
    if (const std::string problem = a.estimate.UsageProblem(); !problem.empty())
        return context.UsageError(problem);
    if (a.compare && !a.plot.empty())
        return context.UsageError(Tr("ToolStatsComparePlot"));

    bool unreadable = false;
    const FileKind kind = DetectFormat(a.path, unreadable);
    if (unreadable)
        return context.Fail(Tr(5003) + ": " + a.path);
    const bool part = kind == FileKind::Cli || kind == FileKind::Ssl;
    if (!part) {
        if (a.compare)
            return context.UsageError(Tr("ToolStatsCompareNeedsPart"));
        if (const std::string given = a.exportArgs.FirstGiven(); !given.empty())
            return context.UsageError(Fill(Tr("ToolStatsPartOption"), {given}));
    }
    if (!a.plot.empty()) {
        std::vector<std::string> inputs = a.exportArgs.borders;
        inputs.insert(inputs.begin(), a.path);
        if (const std::string refusal = OutputIsInputRefusal(a.plot, inputs); !refusal.empty())
            return context.Fail(refusal);
    }
    return part ? RunPart(a, context) : RunSpf(a, context);
}

ToolAction SetupStats(CCommandOptions& o)
{
    auto a = std::make_shared<CStatsArgs>();
    o.Argument("FILE", "HelpStatsFile", a->path);
    o.Flag("--json", "HelpJson", a->json);
    o.Flag("--csv", "HelpCsv", a->csv);
    o.Value(
        "--plot", "OUT.svg|OUT.png|OUT.pdf", "HelpStatsPlot",
        [a](const std::string& text) {
            a->plot = text;
            return PlotFormatForPath(text).has_value();
        },
        Tr("ToolPlotTakes"));
    a->estimate.Declare(o);
    o.Flag("--compare", "HelpCompare", a->compare);
    a->exportArgs.Declare(o);
    return [a](const CCommandContext& context) { return RunStats(*a, context); };
}
}   // namespace

const CToolCommand kStatsCommand{"stats", "ToolStatsSummary", SetupStats};
