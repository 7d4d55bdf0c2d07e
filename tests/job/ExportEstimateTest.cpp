// The estimate an export reports is measured on what it writes: a plan
// without a file and the file read back agree, with the classic hatching and
// with a scan strategy.
#include "cli/CliBytes.h"
#include "job/ExportFiles.h"
#include "job/ExportJob.h"
#include "platform/ScriptedPlatform.h"
#include "spf/Spf.h"
#include "stats/SpfStats.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// A plate with a hole, in `layers` layers.
std::string SavePlate(const CTempDir& dir, int layers)
{
    // Builds a binary layer file with the given number of layers. In each layer the hole is the 10
    // by 10 square from (20,20) to (30,30).
    CCliBytes b = CCliBytes::Binary("1.0", layers);
    for (int k = 1; k <= layers; ++k) {
        // Layer k lies at height 0.1·k: 0.1, 0.2 and so on.
        b.LayerLong(0.1f * static_cast<float>(k)).Square(1, 10, 10, 40);
        b.PolyLong(0, {{20, 20}, {20, 30}, {30, 30}, {30, 20}});
    }
    // Save writes the bytes into dir and returns the file's path.
    return b.Save(dir);
}

// EXPECT_DOUBLE_EQ allows only a few units in the last place, so lengths and times must agree
// almost exactly, not just roughly.
void ExpectSameTotals(const ScanStatsTotals& a, const ScanStatsTotals& b)
{
    EXPECT_EQ(a.layers, b.layers);
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.vectors, b.vectors);
    EXPECT_EQ(a.jumps, b.jumps);
    EXPECT_DOUBLE_EQ(a.hatchMm, b.hatchMm);
    EXPECT_DOUBLE_EQ(a.contourMm, b.contourMm);
    EXPECT_DOUBLE_EQ(a.jumpMm, b.jumpMm);
    EXPECT_DOUBLE_EQ(a.seconds, b.seconds);
}
} // namespace

TEST(ExportEstimate, PlanWrittenFileAndReadBackAgree)
{
    CTempDir dir;
    CScriptedPlatform platform;
    CExportFiles files;
    // Check returns an empty string when the input is accepted.
    ASSERT_EQ(files.Check(SavePlate(dir, 4), {}), "");
    ASSERT_TRUE(files.Load());

    // Three option sets are tried: plain hatching at 0.5 spacing, a scan strategy with rotation,
    // islands, two contour passes and an inset, and connected hatches ordered by nearest path.
    CExportOptions classic;
    classic.hatchSpace = 0.5f;
    CExportOptions strategy = classic;
    strategy.strategy.m_hatchAngle = 30;
    strategy.strategy.m_rotate = 67;
    strategy.strategy.m_islandSize = 8;
    strategy.strategy.m_contourPasses = 2;
    strategy.strategy.m_contourOffset = 0.05f;
    strategy.strategy.m_hatchInset = 0.1f;
    CExportOptions connected = classic;
    connected.connectHatches = 1;
    connected.pathStrategy = PATH_NEAREST;

    int n = 0;
    for (const CExportOptions& options : {classic, strategy, connected}) {
        SCOPED_TRACE(n);
        const std::string path = dir.File("out" + std::to_string(n++) + ".spf");
        CSpf planSpf, writeSpf;
        CExportJob planJob(planSpf, files.Sources(), options);
        // Plan builds the export without writing a file, as the check on the path confirms.
        const CExportResult plan = planJob.Plan();
        EXPECT_TRUE(plan.Written());
        EXPECT_FALSE(std::filesystem::exists(path));
        CExportJob writeJob(writeSpf, files.Sources(), options);
        const CExportResult written = writeJob.Run(path);
        ASSERT_TRUE(written.Written());
        const SpfStatsResult back = ReadSpfStats(path, ScanStatsParams{});
        ASSERT_EQ(back.status, SpfStatsStatus::Ok);

        EXPECT_EQ(plan.layers, 4u);
        EXPECT_EQ(plan.vectors, written.vectors);
        EXPECT_GT(written.estimate.total.vectors, 0u);
        // Plan matches the write and the write matches the file read back, so all three estimates
        // are the same.
        ExpectSameTotals(plan.estimate.total, written.estimate.total);
        ExpectSameTotals(written.estimate.total, back.report.total);
        ASSERT_EQ(written.estimate.layers.size(), back.report.layers.size());
        // Layer heights must also match one for one.
        for (std::size_t i = 0; i < back.report.layers.size(); ++i)
            EXPECT_FLOAT_EQ(written.estimate.layers[i].z, back.report.layers[i].z);
    }
}

TEST(ExportEstimate, AStrategyExportWritesContourScansAndIsRefusedOutOfRange)
{
    CTempDir dir;
    CScriptedPlatform platform;
    CExportFiles files;
    ASSERT_EQ(files.Check(SavePlate(dir, 2), {}), "");
    ASSERT_TRUE(files.Load());
    CExportOptions options;
    options.strategy.m_contourPasses = 1;
    CSpf spf;
    CExportJob job(spf, files.Sources(), options);
    const CExportResult result = job.Run(dir.File("out.spf"));
    // One contour pass per layer traces the plate's 40 mm square (160 mm) and the hole's 10 mm
    // square (40 mm). That is 200 mm per layer and 400 mm over both layers, within 1 mm.
    ASSERT_TRUE(result.Written());
    // A contour scan on the plate's edge and one on the hole's, per layer
    // (within the coordinate coding of the file).
    EXPECT_NEAR(result.estimate.total.contourMm, 2 * (4 * 40 + 4 * 10), 1.0);

    options.strategy.m_stripeWidth = 5;
    options.strategy.m_islandSize = 5;   // stripes and islands exclude each other
    // A non-empty Problem text means these options are refused.
    EXPECT_FALSE(options.Problem().empty());
}
