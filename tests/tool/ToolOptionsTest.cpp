// vemo-cli's command line: the help made from the declared options (with the
// core's defaults and ranges), the version, usage errors, "--", repeated
// options, and the machine file's bytes the options lead to.
#include "cli/CliDataDoc.h"
#include "cli/CliLayerIo.h"
#include "io/FileStream.h"
#include "job/ExportFiles.h"
#include "job/ExportJob.h"
#include "spf/CreateSample.h"
#include "spf/Spf.h"
#include "support/TempDir.h"
#include "support/ToolRunner.h"
#include "tool/ToolCommand.h"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

namespace {

// With no format given, std::to_chars writes the shortest text that reads back to the same value.
// For example, 0.5 gives "0.5", so the help's numbers can be compared as strings.
std::string Shortest(double v)
{
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}
// A float overload is needed because widening 0.1f to double first would print
// "0.10000000149011612" rather than "0.1".
std::string Shortest(float v)
{
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

// A square outline from (x, y) with side s on each of n layers.
void WriteSquares(const std::string& path, float x, float y, float s, int layers = 3)
{
    // Units of 1 and one layer per square, at heights 0.1, 0.2 and 0.3 for the default three
    // layers. A failed ASSERT in this void function returns early, and the test records the
    // failure.
    CCliDataDoc doc;
    doc.m_fUnits = 1.0f;
    doc.m_nLayers = layers;
    CFileStream out;
    ASSERT_TRUE(out.Open(path, CFileStream::Mode::Write));
    ASSERT_TRUE(doc.WriteHeader(out));
    for (int i = 0; i < layers; ++i) {
        CSlice layer;
        layer.m_fHeight = 0.1f * static_cast<float>(i + 1);
        CSliceLoop& loop = layer.AddLoop();
        loop.m_points = {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
        // The point count is set alongside the points, so it must match the four corners.
        loop.m_nPointCount = 4;
        loop.m_nType = LOOP_OUTER;
        ASSERT_TRUE(WriteCliLayer(layer, out, CLI_KIND_LONG, 1.0f));
    }
    ASSERT_TRUE(out.Close());
}

// The line of the help that shows an option: its names column holds it
// ("  -o, --output OUTPUT   the SPF file to write").
std::string HelpLine(const std::string& help, const std::string& option)
{
    // Only lines starting "  -" are option lines. The names column runs from column 2 to the first
    // double space. For "  -o, --output OUTPUT   the SPF file" the words are "-o,", "--output" and
    // "OUTPUT", and accepting the option with a trailing comma lets "-o" match "-o,". Returns
    // empty when no line names the option.
    std::istringstream lines(help);
    for (std::string line, next; std::getline(lines, line);) {
        if (line.rfind("  -", 0) != 0)
            continue;
        const std::size_t end = line.find("  ", 2);
        std::istringstream names(line.substr(2, end == std::string::npos ? std::string::npos : end - 2));
        bool found = false;
        for (std::string word; names >> word;)
            found = found || word == option || word == option + ",";
        if (!found)
            continue;
        // A long names column puts the text on the next line.
        if (end == std::string::npos && std::getline(lines, next))
            line += next;
        return line;
    }
    return {};
}

// Each test gets a fresh temporary directory holding part.cli: three layers with a 20-unit square
// whose corner is at (10, 10).
class ToolOptions : public ::testing::Test {
protected:
    void SetUp() override { WriteSquares(m_dir.File("part.cli"), 10, 10, 20); }
    CTempDir m_dir;
};

}   // namespace

TEST_F(ToolOptions, TheToolListsItsCommandsAndItsVersion)
{
    const CToolRun help = RunTool(m_dir, "--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.err.empty()) << help.err;
    for (const CToolCommand* command : ToolCommands()) {
        // One line each: the name, then what it does.
        const std::regex line("\n  " + std::string(command->name) + " +[a-z][^\n]+\n");
        EXPECT_TRUE(std::regex_search(help.out, line)) << command->name << "\n" << help.out;
    }
    const CToolRun version = RunTool(m_dir, "--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("vemo-cli ") + VEMO_VERSION + "\n");
    // The version must be three dot-separated numbers, such as 1.2.3.
    EXPECT_TRUE(std::regex_match(std::string(VEMO_VERSION), std::regex(R"(\d+\.\d+\.\d+)")));
}

TEST_F(ToolOptions, EveryCommandsHelpListsItsOptionsWithTheirDefaultsAndRanges)
{
    // Every option the usage names has a line of its own in --help.
    for (const CToolCommand* command : ToolCommands()) {
        const CToolRun help = RunTool(m_dir, std::string(command->name) + " --help");
        EXPECT_EQ(help.code, 0) << command->name;
        ASSERT_EQ(help.out.rfind("usage: vemo-cli " + std::string(command->name), 0), 0u) << help.out;
        // The usage is everything up to the first blank line. The regex matches long options like
        // "--hatch-space", plus "-o", and the word boundary stops "-o" from matching inside
        // "-output".
        const std::string usage = help.out.substr(0, help.out.find("\n\n"));
        const std::regex option(R"(-(-[a-z-]+|o)\b)");
        for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it)
            EXPECT_FALSE(HelpLine(help.out, it->str()).empty()) << command->name << " " << it->str() << "\n"
                                                                << help.out;
    }
    // The export's defaults and ranges are the core's own.
    const CExportOptions defaults;
    const std::string exportHelp = RunTool(m_dir, "export --help").out;
    const std::string space = HelpLine(exportHelp, "--hatch-space");
    EXPECT_NE(space.find("default: " + Shortest(defaults.hatchSpace)), std::string::npos) << space;
    EXPECT_NE(space.find(Shortest(CExportOptions::kMinHatchSpace) + " to " + Shortest(CExportOptions::kMaxHatchSpace)),
              std::string::npos)
        << space;
    EXPECT_NE(HelpLine(exportHelp, "--orientation").find("default: alternate"), std::string::npos);
    EXPECT_NE(HelpLine(exportHelp, "--strategy").find("default: mixed"), std::string::npos);
    EXPECT_NE(HelpLine(exportHelp, "--contours").find("default: last"), std::string::npos);
    EXPECT_NE(HelpLine(exportHelp, "--on-topology-error").find("default:"), std::string::npos);
    // And the sample's are the generator's.
    const CCreateSample sample;
    const std::string sampleHelp = RunTool(m_dir, "sample --help").out;
    // Each sample option is paired with the generator's default and range. The ";" after the
    // default keeps a value such as "1" from matching the start of "10".
    const struct {
        const char* option;
        std::string value;
        CCreateSample::Range range;
    } sampleOptions[] = {
        {"--layers", std::to_string(sample.m_nLayers), CCreateSample::kLayersRange},
        {"--thickness", Shortest(sample.m_fThickness), CCreateSample::kThicknessRange},
        {"--blank", std::to_string(sample.m_nBlankLayers), CCreateSample::kBlankRange},
        {"--outer", Shortest(sample.m_fOuter), CCreateSample::kRadiusRange},
        {"--inner", Shortest(sample.m_fInner), CCreateSample::kRadiusRange},
        {"--hatch-space", Shortest(sample.m_fHatchSpace), CCreateSample::kHatchSpaceRange},
        {"--offset", Shortest(sample.m_fOffset), CCreateSample::kOffsetRange},
    };
    for (const auto& o : sampleOptions) {
        const std::string line = HelpLine(sampleHelp, o.option);
        EXPECT_NE(line.find("default: " + o.value + ";"), std::string::npos) << line;
        EXPECT_NE(line.find("range: " + Shortest(o.range.lo) + " to " + Shortest(o.range.hi)), std::string::npos)
            << line;
    }
}

TEST_F(ToolOptions, UsageErrorsNameTheProblemOnStandardError)
{
    // Every case must exit with 2, write nothing to standard output, and put both the problem and
    // the usage line on standard error.
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"bogus part.cli", "unknown command 'bogus'"},
        {"--bogus", "--bogus"},
        {"info", "FILE"},
        {"info part.cli other.cli", "other.cli"},
        {"info part.cli --json=maybe", "--json"},
        {"export part.cli -o x.spf --orientation diagonal", "--orientation takes x, y or alternate"},
        {"export part.cli -o x.spf --contours middle", "--contours takes none, first or last"},
        {"export part.cli -o x.spf --hatch-space", "--hatch-space"},
        {"export part.cli -o x.spf --border", "--border"},
        {"render part.cli --layer 1 -o p.png --width 9000", "--width takes 16 to 8192 pixels"},
        {"render part.cli --layer 1 -o p.png --height x", "--height takes 16 to 8192 pixels"},
        {"render part.cli --layer 1 -o p.png --format gif", "--format takes png, svg or pdf"},
        {"render part.cli --layer 1 -o p.gif", "the output must end in .pdf, .png or .svg"},
        {"sample -o -", "an SPF file cannot be written to standard output"},
        {"export part.cli -o -", "an SPF file cannot be written to standard output"},
        {"move-to-origin part.cli -o -", "the moved copy is written to a file only"},
        {"sample -o s.spf --shape triangle", "--shape takes circle or square"},
        {"sample -o s.spf --thickness 2", "thickness"},
        {"dump part.spf --layer 0", "--layer takes a layer number from 1"},
        {"replace-layer part.cli --layer -1", "--layer"},
    };
    for (const auto& c : cases) {
        const CToolRun r = RunTool(m_dir, c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args << "\n" << r.out;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find("usage: vemo-cli"), std::string::npos) << c.args << "\n" << r.err;
    }
    // The bad commands named x.spf and s.spf as outputs, so neither file may exist afterwards.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("x.spf")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("s.spf")));

    // The parser's own refusals speak the interface's language too, naming
    // what is wrong in the order it was typed.
    const struct {
        const char* args;
        const char* english;
        const char* chinese;
    } parser[] = {
        {"export part.cli", "--output is required", "必须给出 --output"},
        {"export -o x.spf", "INPUT is required", "缺少参数 INPUT"},
        {"export part.cli -o x.spf --hatch-space", "--hatch-space needs a value", "--hatch-space 后面需要一个值"},
        {"export part.cli -o x.spf one two", "not expected: one two", "多余的参数: one two"},
    };
    for (const auto& c : parser) {
        // The third argument picks the interface language. Both languages must give the same exit
        // code and the "vemo-cli export: " prefix.
        const CToolRun en = RunTool(m_dir, c.args, "en");
        const CToolRun zh = RunTool(m_dir, c.args, "zh");
        EXPECT_EQ(en.code, 2);
        EXPECT_EQ(zh.code, 2);
        EXPECT_NE(en.err.find(std::string("vemo-cli export: ") + c.english + "\n"), std::string::npos) << en.err;
        EXPECT_NE(zh.err.find(std::string("vemo-cli export: ") + c.chinese + "\n"), std::string::npos) << zh.err;
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("x.spf")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("-")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("p.png")));
}

TEST_F(ToolOptions, DoubleDashEndsTheOptions)
{
    // A file whose name starts with a dash. Without "--" it is read as an unknown option and the
    // exit code is 2.
    std::filesystem::copy_file(m_dir.File("part.cli"), m_dir.File("-odd.cli"));
    EXPECT_EQ(RunTool(m_dir, "info -odd.cli").code, 2);
    const CToolRun r = RunTool(m_dir, "info --json -- -odd.cli");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"path\": \"-odd.cli\""), std::string::npos) << r.out;
}

TEST_F(ToolOptions, BordersKeepTheirOrderAndAnOptionGivenTwiceTakesTheLast)
{
    // Fixes SOURCE_DATE_EPOCH for this scope so that files written at different moments can be
    // compared byte for byte.
    const CScopedEnv epoch("SOURCE_DATE_EPOCH", "1700000000");
    WriteSquares(m_dir.File("a.cli"), 12, 12, 4);
    WriteSquares(m_dir.File("b.cli"), 20, 20, 6);
    // What the core's export job writes for the same files in the same order.
    auto core = [&](const std::vector<std::string>& borders, const std::string& out) {
        CExportFiles files;
        std::vector<std::string> paths;
        for (const std::string& b : borders)
            paths.push_back(m_dir.File(b));
        EXPECT_EQ(files.Check(m_dir.File("part.cli"), paths), "");
        EXPECT_TRUE(files.Load());
        CExportOptions options;
        options.contourOption = CONTOUR_FIRST;
        CSpf spf;
        CExportJob job(spf, files.Sources(), options);
        EXPECT_TRUE(job.Run(m_dir.File(out)).Written());
        return ReadFile(m_dir.File(out));
    };
    ASSERT_EQ(RunTool(m_dir, "export part.cli -o ab.spf --quiet --contours first --border a.cli --border b.cli").code,
              0);
    ASSERT_EQ(RunTool(m_dir, "export part.cli -o ba.spf --quiet --contours first --border=b.cli --border a.cli").code,
              0);
    const std::string ab = ReadFile(m_dir.File("ab.spf")), ba = ReadFile(m_dir.File("ba.spf"));
    EXPECT_TRUE(ab == core({"a.cli", "b.cli"}, "core-ab.spf"));
    EXPECT_TRUE(ba == core({"b.cli", "a.cli"}, "core-ba.spf"));
    EXPECT_FALSE(ab == ba);

    // The first --hatch-space 0.3 is overridden by the later 0.5, so the result must match a run
    // that gives 0.5 once.
    ASSERT_EQ(
        RunTool(m_dir, "export part.cli -o last.spf --quiet --hatch-space 0.3 --orientation x --hatch-space 0.5").code,
        0);
    ASSERT_EQ(RunTool(m_dir, "export part.cli -o once.spf --quiet --orientation x --hatch-space 0.5").code, 0);
    EXPECT_TRUE(ReadFile(m_dir.File("last.spf")) == ReadFile(m_dir.File("once.spf")));
}
