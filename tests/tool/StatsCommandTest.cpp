// vemo-cli stats as a user runs it: the figures of a machine file are the
// core's and add up; a part's planned figures are those of the file its
// export writes; --compare ranks the strategies by their totals; refusals are
// usage errors naming the option; damaged files show what could be read; the
// chart is written whole.
#include "cli/CliBytes.h"
#include "io/FileStream.h"
#include "spf/SpfDataDoc.h"
#include "stats/SpfStats.h"
#include "stats/StatsFormat.h"
#include "stats/StatsPlot.h"
#include "support/FullDisk.h"
#include "support/Pictures.h"
#include "support/TempDir.h"
#include "support/ToolRunner.h"
#include "tool/ToolCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
using Json = nlohmann::json;

// One machine-word step of the file's coordinates (2000 mm over 65535).
constexpr double kWordMm = 2000.0 / 65535.0;

// A plate with a hole in the middle and a smaller one beside it, then a
// narrower step on top: layers of two sizes.
std::string SavePart(const CTempDir& dir, const std::string& name = "part.cli", int statedLayers = 6)
{
    CCliBytes b = CCliBytes::Binary("1.0", statedLayers);
    for (int k = 1; k <= 6; ++k) {
        const float z = 0.05f * static_cast<float>(k);
        if (k <= 4)
            b.LayerLong(z).Square(1, 10, 10, 30).Square(0, 20, 20, 6).Square(0, 30, 14, 3);
        else
            b.LayerLong(z).Square(1, 15, 15, 12).Square(0, 19, 19, 4);
    }
    return b.Save(dir, name);
}

// The columns a line takes on a terminal: Chinese characters take two.
std::size_t Columns(const std::string& line)
{
    std::size_t columns = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if ((c & 0xC0) == 0x80)
            continue;   // inside a character
        columns += c >= 0xE3 ? 2 : 1;
    }
    return columns;
}

Json ParseJson(const CToolRun& r)
{
    Json json = Json::parse(r.out, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << r.out;
    return json;
}

// Every layer row and the totals of two reports agree; the lengths of a layer
// within a word of the file's coordinate coding per end of a vector or a jump.
void ExpectSameReport(const Json& a, const Json& b)
{
    ASSERT_EQ(a["layers"].size(), b["layers"].size());
    for (std::size_t i = 0; i < a["layers"].size(); ++i) {
        SCOPED_TRACE("layer " + std::to_string(i + 1));
        const Json& x = a["layers"][i];
        const Json& y = b["layers"][i];
        for (const char* key : {"layer", "records", "vectors", "jumps"})
            EXPECT_EQ(x[key], y[key]) << key;
        EXPECT_NEAR(x["z"].get<double>(), y["z"].get<double>(), 1e-6);
        const double tolerance = 2 * kWordMm * (x["vectors"].get<double>() + x["jumps"].get<double>());
        for (const char* key : {"hatch_mm", "contour_mm", "jump_mm"})
            EXPECT_NEAR(x[key].get<double>(), y[key].get<double>(), tolerance) << key;
    }
    for (const char* key : {"records", "vectors", "jumps"})
        EXPECT_EQ(a["total"][key], b["total"][key]) << key;
}

class StatsCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        SavePart(m_dir);
        // Generated contour scans too, so that every column of the figures is used.
        ASSERT_EQ(RunTool(m_dir, "export part.cli -o part.spf --hatch-space 0.5 --contour-passes 1 --quiet").code, 0);
    }
    CTempDir m_dir;
};
}   // namespace

TEST_F(StatsCommand, AMachineFilesFiguresAreTheCoresAndTheTotalsTheSumOfTheLayers)
{
    // The sample as the tool writes it (contour records around hatched rings)
    // and an exported part.
    ASSERT_EQ(RunTool(m_dir, "sample -o ring.spf --layers 4 --blank 1 --outer 10 --inner 6 --hatch-space 0.5 "
                             "--offset 0.2 --quiet")
                  .code,
              0);
    const struct {
        const char* file;
        const char* options;
        ScanStatsParams params;
    } cases[] = {
        {"part.spf", "", ScanStatsParams{}},
        {"ring.spf", "", ScanStatsParams{}},
        {"part.spf", "--scan-speed 700 --contour-speed 250 --jump-speed 3000 --jump-delay 400 --recoat 7.5",
         ScanStatsParams{700.0, 250.0, 3000.0, 400.0, 7.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.options);
        const CToolRun r = RunTool(m_dir, std::string("stats ") + c.file + " --json " + c.options);
        ASSERT_EQ(r.code, 0) << r.err;
        const Json json = ParseJson(r);
        const SpfStatsResult core = ReadSpfStats(m_dir.File(c.file), c.params);
        ASSERT_EQ(core.status, SpfStatsStatus::Ok);
        ASSERT_EQ(json["layers"].size(), core.report.layers.size());
        ASSERT_GT(core.report.total.contourMm, 0.0);
        ASSERT_GT(core.report.total.hatchMm, 0.0);
        EXPECT_EQ(json["parameters"]["contour_speed_mm_s"].get<double>(), c.params.ContourSpeed());
        EXPECT_EQ(json["parameters"]["jump_delay_us"].get<double>(), c.params.jumpDelayUs);

        // The sum of the layers, each row as the core read it.
        std::map<std::string, double> sum;
        for (std::size_t i = 0; i < core.report.layers.size(); ++i) {
            const LayerScanStats& l = core.report.layers[i];
            const Json& row = json["layers"][i];
            EXPECT_EQ(row["layer"].get<std::uint32_t>(), i + 1);
            EXPECT_EQ(row["records"].get<std::uint64_t>(), l.records);
            EXPECT_EQ(row["jumps"].get<std::uint64_t>(), l.jumps);
            EXPECT_NEAR(row["hatch_mm"].get<double>(), l.hatchMm, 1e-6);
            EXPECT_NEAR(row["seconds"].get<double>(), l.seconds, 1e-6);
            for (const char* key : {"records", "vectors", "hatch_mm", "contour_mm", "jump_mm", "jumps", "seconds"})
                sum[key] += row[key].get<double>();
        }
        const Json& total = json["total"];
        const double rows = static_cast<double>(core.report.layers.size());
        for (const char* key : {"records", "vectors", "jumps"})
            EXPECT_EQ(total[key].get<double>(), sum[key]) << key;
        for (const char* key : {"hatch_mm", "contour_mm", "jump_mm", "seconds"})
            EXPECT_NEAR(total[key].get<double>(), sum[key], rows * 1e-6) << key;
        EXPECT_NEAR(total["seconds"].get<double>(), core.report.total.seconds, 1e-6);
        EXPECT_EQ(total["build_time"], FormatBuildTime(core.report.total.seconds));

        // The text and the CSV forms carry the same figures.
        const CToolRun text = RunTool(m_dir, std::string("stats ") + c.file + " " + c.options);
        ASSERT_EQ(text.code, 0) << text.err;
        char totalRow[64];
        std::snprintf(totalRow, sizeof totalRow, "%.3f", core.report.total.seconds);
        EXPECT_NE(text.out.find("\ntotal "), std::string::npos) << text.out;
        EXPECT_NE(text.out.find(totalRow), std::string::npos) << text.out;
        EXPECT_NE(text.out.find("build time " + FormatBuildTime(core.report.total.seconds) + " (h:mm:ss), " +
                                std::to_string(core.report.layers.size()) + " layers"),
                  std::string::npos)
            << text.out;
        const CToolRun csv = RunTool(m_dir, std::string("stats ") + c.file + " --csv " + c.options);
        ASSERT_EQ(csv.code, 0) << csv.err;
        EXPECT_EQ(csv.out, StatsCsv(core.report));
    }
}

TEST_F(StatsCommand, APartsPlannedFiguresAreThoseOfTheFileItsExportWrites)
{
    CTempDir& dir = m_dir;
    // A part as SSL text (inches): a square with a square hole, two layers.
    {
        std::ofstream ssl(dir.File("part.ssl"));
        ssl << "Slice\tV0\nSLICES()\nFILE(file0,part.ssl)\n";
        for (int k = 1; k <= 2; ++k)
            ssl << "Z " << 0.002 * k << " 0.002\n0.4 0.4\n1.6 0.4\n1.6 1.6\n0.4 1.6\nC\n"
                << "0.8 0.8\n0.8 1.0\n1.0 1.0\n1.0 0.8\nC\n";
        ssl << "END\n";
    }
    const char* cases[] = {
        "part.cli",
        "part.cli --strategy nearest --connect --hatch-space 0.3",
        "part.cli --orientation y --contours none --strategy extent",
        "part.cli --hatch-angle 30 --rotate 67 --islands 6 --contour-passes 2 --contour-order before",
        "part.cli --stripes 5 --stripe-overlap 0.1 --hatch-inset 0.1 --contour-passes 1",
        "part.ssl --strategy depth",
    };
    int n = 0;
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const std::string args = std::string(c) + " --on-topology-error continue";
        const std::vector<std::string> before = FolderNames(dir.Path().string());
        const CToolRun plan = RunTool(dir, "stats " + args + " --json");
        ASSERT_EQ(plan.code, 0) << plan.err;
        // Planned without a file: nothing appears beside the part.
        EXPECT_EQ(FolderNames(dir.Path().string()), before);
        const std::string spf = "out" + std::to_string(n++) + ".spf";
        ASSERT_EQ(RunTool(dir, "export " + args + " -o " + spf + " --quiet").code, 0);
        const CToolRun back = RunTool(dir, "stats " + spf + " --json");
        ASSERT_EQ(back.code, 0) << back.err;
        const Json planned = ParseJson(plan), read = ParseJson(back);
        ASSERT_GT(planned["total"]["vectors"].get<double>(), 0);
        ExpectSameReport(planned, read);
        const double tolerance =
            2 * kWordMm * (planned["total"]["vectors"].get<double>() + planned["total"]["jumps"].get<double>());
        EXPECT_NEAR(planned["total"]["seconds"].get<double>(), read["total"]["seconds"].get<double>(),
                    tolerance / 1000.0);   // at the slowest speed, 1000 mm/s
    }
}

TEST_F(StatsCommand, CompareRanksTheStrategiesByTheirTotals)
{
    // Slow jumps, so that the order of the vectors tells.
    const std::string params = " --hatch-space 0.4 --jump-speed 200 --jump-delay 50";
    const CToolRun r = RunTool(m_dir, "stats part.cli --compare --json" + params);
    ASSERT_EQ(r.code, 0) << r.err;
    const Json json = ParseJson(r);
    const Json& rows = json["strategies"];
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(json["layers"], 6);
    EXPECT_EQ(json["parameters"]["jump_speed_mm_s"], 200.0);
    std::map<std::string, double> seen;
    double previous = 0;
    for (const Json& row : rows) {
        const std::string strategy = row["strategy"].get<std::string>();
        const bool connect = row["connect"].get<bool>();
        const std::string key = strategy + (connect ? " --connect" : "");
        SCOPED_TRACE(key);
        EXPECT_EQ(seen.count(key), 0u);
        // The totals of the export with that strategy, computed on their own.
        const CToolRun alone = RunTool(m_dir, "stats part.cli --json --strategy " + key + params);
        ASSERT_EQ(alone.code, 0) << alone.err;
        const Json total = ParseJson(alone)["total"];
        EXPECT_EQ(row["total"], total);
        seen[key] = total["seconds"].get<double>();
        EXPECT_LE(previous, seen[key]);
        previous = seen[key];
    }
    ASSERT_EQ(seen.size(), 8u);
    // The strategies do differ on this part: the ranking is no accident of equal totals.
    EXPECT_LT(rows.front()["total"]["seconds"].get<double>(), rows.back()["total"]["seconds"].get<double>());

    // The table lists them in the same order, best first; the CSV too.
    const CToolRun text = RunTool(m_dir, "stats part.cli --compare" + params);
    ASSERT_EQ(text.code, 0) << text.err;
    const CToolRun csv = RunTool(m_dir, "stats part.cli --compare --csv" + params);
    ASSERT_EQ(csv.code, 0) << csv.err;
    std::istringstream lines(text.out), csvLines(csv.out);
    std::string line;
    std::getline(lines, line);   // what is compared
    std::getline(lines, line);   // the heading
    std::getline(csvLines, line);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_TRUE(std::getline(lines, line));
        std::istringstream words(line);
        std::string rank, strategy, connect;
        words >> rank >> strategy >> connect;
        EXPECT_EQ(rank, std::to_string(i + 1));
        EXPECT_EQ(strategy, rows[i]["strategy"].get<std::string>());
        EXPECT_EQ(connect, rows[i]["connect"].get<bool>() ? "yes" : "no");
        ASSERT_TRUE(std::getline(csvLines, line));
        EXPECT_EQ(line.rfind(strategy + (rows[i]["connect"].get<bool>() ? ",true," : ",false,"), 0), 0u) << line;
    }
}

TEST_F(StatsCommand, RefusalsAreUsageErrorsNamingTheOption)
{
    const struct {
        const char* args;
        const char* inErr;
    } cases[] = {
        {"part.spf --scan-speed 0", "--scan-speed: The scan speed must be a number above 0"},
        {"part.spf --scan-speed -5", "--scan-speed"},
        {"part.spf --scan-speed nan", "--scan-speed"},
        {"part.spf --scan-speed 1e400", "--scan-speed"},
        {"part.spf --scan-speed fast", "--scan-speed takes a number"},
        {"part.cli --contour-speed 0", "--contour-speed: The contour speed"},
        {"part.spf --jump-speed -inf", "--jump-speed"},
        {"part.spf --jump-speed 0", "--jump-speed: The jump speed"},
        {"part.spf --jump-delay -1", "--jump-delay: The jump delay"},
        {"part.spf --recoat nan", "--recoat: The recoating time"},
        {"part.spf --json --csv", "--json and --csv"},
        {"part.spf --plot chart.bmp", "--plot takes a picture name ending in .svg, .png or .pdf"},
        {"part.spf --compare", "--compare needs a CLI or SSL part"},
        {"part.spf --hatch-space 0.3", "--hatch-space is an export option"},
        {"part.spf --islands 5", "--islands is an export option"},
        {"part.cli --compare --plot chart.png", "--compare"},
        {"part.cli --hatch-space 0.01", "hatch"},
        {"part.cli --islands 0.2", "island size"},
        {"part.cli --cli-hatches --hatch-space 0.3", "--hatch-space does not apply"},
        {"part.cli --strategy 7", "--strategy takes 1 to 4"},
    };
    for (const auto& c : cases) {
        // A chart asked for is not drawn either (given first: the last --plot counts).
        const bool compare = std::string(c.args).find("--compare") != std::string::npos;
        const CToolRun r = RunTool(m_dir, std::string("stats ") + (compare ? "" : "--plot chart.png ") + c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find("usage: vemo-cli stats FILE"), std::string::npos) << c.args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args << ": " << r.out;
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("chart.png"))) << c.args;
    }
    // In Chinese too, with the option named.
    const CToolRun zh = RunTool(m_dir, "stats part.spf --jump-speed 0", "zh");
    EXPECT_EQ(zh.code, 2);
    EXPECT_NE(zh.err.find("--jump-speed: 空跳速度"), std::string::npos) << zh.err;
}

TEST_F(StatsCommand, ADamagedFileShowsWhatCouldBeReadAndSaysSo)
{
    const std::string whole = ReadFile(m_dir.File("part.spf"));
    // Where the blocks of layers 1 and 5 begin.
    std::int64_t first = 0, fifth = 0, unused = 0;
    {
        CSpfDataDoc doc;
        CFileStream file;
        ASSERT_TRUE(file.Open(m_dir.File("part.spf"), CFileStream::Mode::Read));
        ASSERT_TRUE(doc.ReadHeader(file));
        ASSERT_TRUE(doc.LocateLayer(file, 1, first, unused));
        ASSERT_TRUE(doc.LocateLayer(file, 5, fifth, unused));
    }
    const auto save = [this](const std::string& name, const std::string& bytes) {
        std::ofstream(m_dir.File(name), std::ios::binary) << bytes;
    };
    save("cut.spf", whole.substr(0, static_cast<std::size_t>(fifth) + 20));   // inside layer 5
    save("nothing.spf", whole.substr(0, static_cast<std::size_t>(first)));    // no layer left
    save("header.spf", whole.substr(0, 10));

    const CToolRun cut = RunTool(m_dir, "stats cut.spf");
    EXPECT_EQ(cut.code, kExitDamagedInput) << cut.err;
    EXPECT_NE(cut.out.find("\ntotal "), std::string::npos) << cut.out;
    EXPECT_NE(cut.out.find(" damaged\n"), std::string::npos) << cut.out;
    EXPECT_NE(cut.err.find("warning: cut.spf: The SPF file is damaged: 2 layers"), std::string::npos) << cut.err;
    EXPECT_NE(cut.err.find("layer 5"), std::string::npos) << cut.err;
    // The layers before the damage are counted whole; the JSON keeps its shape.
    const CToolRun json = RunTool(m_dir, "stats cut.spf --json");
    EXPECT_EQ(json.code, kExitDamagedInput);
    const Json read = ParseJson(json);
    const Json full = ParseJson(RunTool(m_dir, "stats part.spf --json"));
    ASSERT_EQ(read["layers"].size(), full["layers"].size());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read["layers"][i], full["layers"][i]) << i;
    EXPECT_LT(read["total"]["vectors"].get<double>(), full["total"]["vectors"].get<double>());

    const struct {
        const char* file;
        const char* inErr;
    } failures[] = {
        {"nothing.spf", "nothing.spf: the SPF file is damaged; none of its layers could be read"},
        {"header.spf", "The file is not an SPF file"},
        {"missing.spf", "Open file error: missing.spf"},
    };
    for (const auto& f : failures) {
        const CToolRun r = RunTool(m_dir, std::string("stats ") + f.file + " --json");
        EXPECT_EQ(r.code, 1) << f.file;
        EXPECT_TRUE(r.out.empty()) << f.file << ": " << r.out;
        EXPECT_NE(r.err.find(f.inErr), std::string::npos) << f.file << ": " << r.err;
    }

    // A part read from a damaged CLI file: planned, with the reader's warnings.
    SavePart(m_dir, "short.cli", 9);   // the header states 9 layers, the data holds 6
    const CToolRun part = RunTool(m_dir, "stats short.cli");
    EXPECT_EQ(part.code, kExitDamagedInput) << part.err;
    EXPECT_NE(part.err.find("warning: "), std::string::npos) << part.err;
    EXPECT_NE(part.out.find("6 layers"), std::string::npos) << part.out;
    const CToolRun compare = RunTool(m_dir, "stats short.cli --compare");
    EXPECT_EQ(compare.code, kExitDamagedInput) << compare.err;
    EXPECT_EQ(compare.err, part.err);   // said once, not once per strategy
}

TEST_F(StatsCommand, TheChartIsWrittenWholeInTheFormatItsNameChooses)
{
    const SpfStatsResult core = ReadSpfStats(m_dir.File("part.spf"), ScanStatsParams{});
    ASSERT_EQ(core.status, SpfStatsStatus::Ok);

    ASSERT_EQ(RunTool(m_dir, "stats part.spf --plot chart.png").code, 0);
    CRgbPicture picture, expected;
    ASSERT_TRUE(DecodePng(ReadFile(m_dir.File("chart.png")), picture));
    // The core's chart of the same report, named after the file.
    PlotOptions options;
    options.subject = "part.spf";
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(CStatsPlot(core.report, options).Render(PlotFormat::Png, bytes));
    ASSERT_TRUE(DecodePng(std::string(bytes.begin(), bytes.end()), expected));
    EXPECT_EQ(picture.width, 1440);
    EXPECT_EQ(picture.height, 1200);
    EXPECT_GT(picture.Ink(MakeRgb(255, 255, 255)), 10000u);
    EXPECT_EQ(DifferingPixels(picture, expected, 0), 0u);

    // SVG and PDF by the extension, any case; a part's chart from its plan.
    ASSERT_EQ(RunTool(m_dir, "stats part.cli --plot chart.SVG --contour-passes 1").code, 0);
    const std::string svg = ReadFile(m_dir.File("chart.SVG"));
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_GT(SvgPaths(svg).size(), 20u);   // frames, ticks, grid lines and the series
    ASSERT_EQ(RunTool(m_dir, "stats part.spf --plot chart.pdf --csv").code, 0);
    EXPECT_EQ(ReadFile(m_dir.File("chart.pdf")).rfind("%PDF-", 0), 0u);

    // A chart that cannot be written leaves the one that was there.
    const CToolRun missing = RunTool(m_dir, "stats part.spf --plot no-folder/chart.png");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no-folder/chart.png"), std::string::npos) << missing.err;
    std::filesystem::create_directory(m_dir.File("folder.png"));
    EXPECT_EQ(RunTool(m_dir, "stats part.spf --plot folder.png").code, 1);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.File("folder.png")));
    const CToolRun spfFailure = RunTool(m_dir, "stats missing.spf --plot chart.png");
    EXPECT_EQ(spfFailure.code, 1);
    CRgbPicture kept;
    ASSERT_TRUE(DecodePng(ReadFile(m_dir.File("chart.png")), kept));
    EXPECT_EQ(DifferingPixels(kept, expected, 0), 0u);
}

TEST_F(StatsCommand, TheExportOptionsAreTheExportsOwn)
{
    // Declared once for both commands: the same lines in both helps, in both languages.
    for (const char* lang : {"en", "zh"}) {
        const std::string exportHelp = RunTool(m_dir, "export --help", lang).out;
        const std::string statsHelp = RunTool(m_dir, "stats --help", lang).out;
        const auto from = exportHelp.find("  --hatch-space");
        const auto to = exportHelp.find("  --verify");
        ASSERT_NE(from, std::string::npos);
        ASSERT_NE(to, std::string::npos);
        EXPECT_NE(statsHelp.find(exportHelp.substr(from, to - from)), std::string::npos) << lang << "\n" << statsHelp;
    }
    // The table lines up in Chinese too: every row of figures ends under the
    // heading's last column (a Chinese character takes two columns).
    for (const char* lang : {"en", "zh"}) {
        const CToolRun r = RunTool(m_dir, "stats part.spf", lang);
        ASSERT_EQ(r.code, 0) << r.err;
        std::istringstream lines(r.out);
        std::string heading, line;
        ASSERT_TRUE(std::getline(lines, heading));
        int rows = 0;
        while (std::getline(lines, line) && lines.peek() != EOF) {   // the last line is the build time
            EXPECT_EQ(Columns(line), Columns(heading)) << lang << "\n" << heading << "\n" << line;
            ++rows;
        }
        EXPECT_EQ(rows, 7) << r.out;   // six layers and the totals
    }
    EXPECT_NE(RunTool(m_dir, "stats part.spf", "zh").out.find("\n合计"), std::string::npos);
}
