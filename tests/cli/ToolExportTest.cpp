// vemo-cli export as a user runs it: the scan strategy options lead to the
// bytes the core's export writes with the same strategy, out-of-range values
// are refused with the core's words, a file written from damaged input ends
// with its own exit code and the reader's warnings, a stop ends with 1, and
// the summary names the estimated build time.
#include "job/ExportFiles.h"
#include "job/ExportJob.h"
#include "spf/Spf.h"
#include "stats/SpfStats.h"
#include "support/TempDir.h"
#include "support/ToolRunner.h"
#include "tool/ToolCommand.h"
#include "CliBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Three layers of a 10 mm square with a 4 mm hole.
std::string SaveRing(const CTempDir& dir, const std::string& name, int statedLayers = 3)
{
    // The units are 0.1, so each 100-unit square is 10 mm and the 40-unit hole at 30,30 covers
    // 3..7 mm. Layer heights 1, 2 and 3 become 0.1, 0.2 and 0.3 mm. statedLayers only changes the
    // header's count, never the layers written.
    return CCliBytes::Binary("0.1", statedLayers)
        .LayerLong(1).Square(1, 0, 0, 100).Square(0, 30, 30, 40)
        .LayerLong(2).Square(1, 0, 0, 100).Square(0, 30, 30, 40)
        .LayerLong(3).Square(1, 0, 0, 100).Square(0, 30, 30, 40)
        .Save(dir, name);
}

}   // namespace

TEST(ToolExport, StrategyOptionsWriteWhatTheCoreWritesWithThatStrategy)
{
    // A fixed SOURCE_DATE_EPOCH gives the core's file and the tool's file the same time, so the
    // byte comparison below can hold.
    const CScopedEnv epoch("SOURCE_DATE_EPOCH", "1700000000");
    CTempDir dir;
    SaveRing(dir, "part.cli");

    // Each field matches one of the tool's flags further down, value for value.
    CScanStrategy strategy;
    strategy.m_hatchAngle = 30;
    strategy.m_rotate = 67;
    strategy.m_islandSize = 3;
    strategy.m_islandOverlap = 0.1f;
    strategy.m_contourPasses = 2;
    strategy.m_contourOffset = 0.05f;
    strategy.m_contourSpacing = 0.15f;
    strategy.m_hatchInset = 0.02f;
    strategy.m_contourOrder = ContourOrder::Before;
    CExportFiles files;
    // Check returns an empty string when the file is accepted, and Load must succeed before
    // Sources() feeds the job.
    ASSERT_EQ(files.Check(dir.File("part.cli"), {}), "");
    ASSERT_TRUE(files.Load());
    CExportOptions options;
    options.strategy = strategy;
    CSpf spf;
    CExportJob job(spf, files.Sources(), options);
    ASSERT_TRUE(job.Run(dir.File("core.spf")).Written());

    const CToolRun r = RunTool(dir,
                               "export part.cli -o tool.spf --quiet --hatch-angle 30 --rotate 67 --islands 3 "
                               "--island-overlap 0.1 --contour-passes 2 --contour-offset 0.05 --contour-spacing 0.15 "
                               "--hatch-inset 0.02 --contour-order before");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string tool = ReadFile(dir.File("tool.spf"));
    // The comparison sits inside EXPECT_TRUE, so a failure does not print both binary files.
    EXPECT_TRUE(tool == ReadFile(dir.File("core.spf")));

    // The strategy changes the file: without it the classic hatching is written.
    ASSERT_EQ(RunTool(dir, "export part.cli -o classic.spf --quiet").code, 0);
    // The same input exported without strategy flags must give different bytes, or the equality
    // above would prove nothing.
    EXPECT_FALSE(tool == ReadFile(dir.File("classic.spf")));
}

TEST(ToolExport, StrategyValuesOutOfRangeAreRefusedWithTheCoresWords)
{
    CTempDir dir;
    SaveRing(dir, "part.cli");
    // Every row must end with exit code 2, its message on standard error, and no out.spf. An empty
    // inErr accepts any message.
    const struct {
        const char* args;
        const char* inErr;
    } cases[] = {
        {"--islands 0.2", "island size"},
        {"--stripes 3000", "stripe"},
        {"--stripes 2 --islands 2", ""},
        {"--hatch-angle 200", "angle"},
        {"--contour-passes 21", "contour"},
        {"--contour-passes -1", "--contour-passes takes a whole number"},
        {"--contour-spacing nan", ""},
        {"--contour-order middle", "--contour-order takes before or after"},
    };
    for (const auto& c : cases) {
        const CToolRun r = RunTool(dir, std::string("export part.cli -o out.spf ") + c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.args << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.spf"))) << c.args;
    }
}

TEST(ToolExport, DamagedInputIsWrittenWithItsWarningsAndExitCodeFour)
{
    CTempDir dir;
    SaveRing(dir, "whole.cli");
    // The header says 5 layers but only 3 follow.
    SaveRing(dir, "short.cli", 5);   // the header states 5 layers, the data holds 3

    const CToolRun whole = RunTool(dir, "export whole.cli -o whole.spf");
    EXPECT_EQ(whole.code, 0) << whole.err;
    EXPECT_EQ(whole.err.find("warning"), std::string::npos) << whole.err;
    // The ring is small, so the estimate stays under one minute and the printed time begins 0:00:.
    EXPECT_NE(whole.out.find("estimated build time 0:00:"), std::string::npos) << whole.out;

    const CToolRun cut = RunTool(dir, "export short.cli -o short.spf");
    // The damaged input still yields a written file, marked by its own exit code rather than 0 or
    // 1.
    EXPECT_EQ(cut.code, kExitDamagedInput);
    EXPECT_NE(cut.err.find("warning: "), std::string::npos) << cut.err;
    // The warning must name the stated count, 5.
    EXPECT_NE(cut.err.find('5'), std::string::npos) << cut.err;
    EXPECT_TRUE(std::filesystem::exists(dir.File("short.spf")));

    // --quiet does not silence the reader's warnings; they still reach standard error, here with
    // the Chinese prefix.
    const CToolRun zh = RunTool(dir, "export short.cli -o short-zh.spf --quiet", "zh");
    EXPECT_EQ(zh.code, kExitDamagedInput);
    EXPECT_NE(zh.err.find("警告: "), std::string::npos) << zh.err;
}

TEST(ToolExport, AStopAtTheTopologyQuestionEndsWithOne)
{
    CTempDir dir;
    // A hole with no outer contour around it.
    CCliBytes::Binary().LayerLong(1).Square(1, 0, 0, 10).Square(0, 20, 20, 2).Save(dir, "orphan.cli");
    // Stopping at the question ends with 1 and leaves no file. Continuing on the same input ends
    // with 0.
    const CToolRun stop = RunTool(dir, "export orphan.cli -o out.spf --on-topology-error stop");
    EXPECT_EQ(stop.code, 1) << stop.out << stop.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.spf")));
    const CToolRun go = RunTool(dir, "export orphan.cli -o out.spf --on-topology-error continue --quiet");
    EXPECT_EQ(go.code, 0) << go.err;
}

TEST(ToolExport, TheSummarysBuildTimeIsTheEstimateOfTheWrittenFileAtTheGivenSpeeds)
{
    CTempDir dir;
    SaveRing(dir, "part.cli");
    // With one contour pass the contour speed matters to the time, so every speed flag given
    // reaches the estimate.
    const CToolRun r = RunTool(dir, "export part.cli -o out.spf --scan-speed 50 --jump-speed 200 --jump-delay 300 "
                                    "--recoat 40 --contour-passes 1 --contour-speed 20");
    ASSERT_EQ(r.code, 0) << r.err;
    ScanStatsParams params;
    params.scanSpeed = 50;
    params.contourSpeed = 20;
    params.jumpSpeed = 200;
    params.jumpDelayUs = 300;
    params.recoatSeconds = 40;
    // Reading the written file back at the same speeds gives the time the summary should print.
    // The space after the time keeps a shorter prefix from matching.
    const SpfStatsResult read = ReadSpfStats(dir.File("out.spf"), params);
    ASSERT_EQ(read.status, SpfStatsStatus::Ok);
    const std::string time = FormatBuildTime(read.report.total.seconds);
    EXPECT_NE(r.out.find("estimated build time " + time + " "), std::string::npos) << r.out << " " << time;
    // At the default speeds the same file takes another time.
    const SpfStatsResult fast = ReadSpfStats(dir.File("out.spf"), ScanStatsParams{});
    EXPECT_NE(FormatBuildTime(fast.report.total.seconds), time);

    // A negative recoat time is refused before export, with the flag named and no file written.
    const CToolRun bad = RunTool(dir, "export part.cli -o bad.spf --recoat -1");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--recoat: "), std::string::npos) << bad.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.spf")));
}
