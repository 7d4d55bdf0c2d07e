// Statistics of real exports: read back from the SPF file, and computed from
// the export's plan (the same layers hatched and ordered with the same
// options), they agree to the coordinate resolution of the file.
#include "cli/Cli.h"
#include "io/FileStream.h"
#include "platform/ScriptedPlatform.h"
#include "scan/Scan.h"
#include "scan/ScanContext.h"
#include "spf/Spf.h"
#include "spf/SpfExport.h"
#include "stats/ScanStatsAccumulator.h"
#include "stats/SpfStats.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// VEMO_SHARED_DATA_DIR comes from the build; SetUp below skips the tests when either file is
// missing there.
const std::filesystem::path kCli = std::filesystem::path(VEMO_SHARED_DATA_DIR) / "cli";
// A car body of 27 layers, and a frustum of 100 layers beside it as the contour file.
const std::string kPart = (kCli / "s_MiniCooper_ex.cli").string();
const std::string kBorder = (kCli / "frustrum_ASCII.cli").string();

// One coordinate word moves a point by less than this along each axis, so a
// segment's length by less than its diagonal.
const double kSegmentError = std::sqrt(2.0) * 2000.0 / 65535.0;

// The options that both the export and the plan are given. PlanStats adds the contour file's layer
// before the hatches for contourOption 1, after them for 2, and not at all for 0.
struct Options {
    int orientation;
    int strategy;
    int connect;
    int contourOption;
    float hatch;
};

// A label for failure messages, e.g. {1, 2, 0, 1, 0.1f} gives "o1 s2 c0 b1". The hatch space is
// left out since every case uses 0.1.
std::string Name(const Options& o)
{
    return "o" + std::to_string(o.orientation) + " s" + std::to_string(o.strategy) + " c" +
           std::to_string(o.connect) + " b" + std::to_string(o.contourOption);
}

// The export, as the front ends run it.
bool Export(const std::string& part, const std::string& border, const Options& o, const std::string& out,
            std::int64_t& vectors)
{
    CCli cli, contours;
    // Returns false before anything is written when the part, or a given contour file, fails to
    // load.
    if (!cli.Load(part) || (!border.empty() && !contours.Load(border)))
        return false;
    cli.m_bOpen = true;
    CSpf spf;
    spf.m_data.m_hatchSpace = o.hatch;
    spf.m_data.m_orientation = o.orientation;
    spf.m_data.m_pathStrategy = o.strategy;
    spf.m_data.m_connectHatches = o.connect;
    spf.m_data.m_contourOption = o.contourOption;
    CSpfExport exporter(spf);
    exporter.m_cli = &cli;
    if (!border.empty())
        exporter.m_cliContours.push_back(&contours);
    exporter.m_nTopologyReply = PROMPT_GO_ON;
    exporter.m_bExporting = true;
    const bool ok = exporter.WriteSpfFile(out, false);
    vectors = exporter.m_nVectors;
    return ok;
}

// The first shape of the layer currently read, or nothing when no layer is loaded.
std::vector<const CSlice*> First(CCli& cli)
{
    if (cli.m_data.m_layers.empty())
        return {};
    return {cli.m_data.m_layers.front().get()};
}

// Passes the records on with their points coded and decoded as the tagged
// file stores them.
struct CCodingSink : IScanRecordSink {
    explicit CCodingSink(IScanRecordSink& next) : m_next(next) {}
    void BeginLayer(std::uint32_t layer, float z) override { m_next.BeginLayer(layer, z); }
    void BeginRecord(ScanRecordKind kind) override { m_next.BeginRecord(kind); }
    // Each point is encoded to a coordinate word with unit 1 and decoded back, so the next sink
    // sees it moved as the file moves it. Points go on one at a time, and the accumulator joins
    // such pieces into one record.
    void AddPoints(const C2DPoint* points, std::size_t count) override
    {
        for (std::size_t i = 0; i < count; ++i) {
            const C2DPoint p(DecodeWordX(EncodeWordX(points[i].m_x, 1.0f, 1), 1.0f, 1),
                             DecodeWordY(EncodeWordY(points[i].m_y, 1.0f, 1), 1.0f, 1));
            m_next.AddPoints(&p, 1);
        }
    }
    void EndRecord() override { m_next.EndRecord(); }
    void EndLayer() override { m_next.EndLayer(); }
    // The next sink must outlive this one, since only a reference is kept.
    IScanRecordSink& m_next;
};

// The statistics of the plan: every layer read, hatched and ordered as the
// export does it, and its records measured before they are coded.
std::vector<LayerScanStats> PlanStats(const std::string& part, const std::string& border, const Options& o,
                                      bool coded = false)
{
    // The loads and layer reads use EXPECT, so a failure is reported and the loop still goes on
    // and returns its rows.
    std::vector<LayerScanStats> rows;
    CCli cli, contours;
    EXPECT_TRUE(cli.Load(part));
    EXPECT_TRUE(cli.m_data.OpenLayerFile());
    const bool withBorder = !border.empty();
    if (withBorder) {
        EXPECT_TRUE(contours.Load(border));
        EXPECT_TRUE(contours.m_data.OpenLayerFile());
    }
    CScanContext ctx;
    ctx.m_hatchSpace = o.hatch;
    ctx.m_orientation = o.orientation;
    ctx.m_nFileKind = FileKind::Cli;
    PromptState prompt = PROMPT_GO_ON;
    const auto n = static_cast<std::uint32_t>(cli.m_data.m_nLayers);
    // One layer at a time: each pass clears the layers read before and reads the next from the
    // open layer file. It also clears the context's planes and slices, so nothing of the last
    // layer is hatched again.
    for (std::uint32_t k = 1; k <= n; ++k) {
        cli.m_data.ClearLayers();
        EXPECT_NE(cli.m_data.ReadNextLayer(prompt), LayerRead::Stopped);
        if (withBorder) {
            contours.m_data.ClearLayers();
            EXPECT_NE(contours.m_data.ReadNextLayer(prompt), LayerRead::Stopped);
        }
        ctx.ClearPlanes();
        ctx.m_slices.clear();
        for (auto& layer : cli.m_data.m_layers)
            ctx.m_slices.push_back(layer.get());
        CScan::HatchLayer(ctx);
        CScan::OrderLayer(ctx, o.strategy);

        PlannedLayer planned;
        planned.layer = k;
        // Layer k sits at (k - 1) times the layer thickness, so layer 1 is at z 0 and, with a
        // thickness of 0.05, layer 3 is at 0.1.
        planned.z = static_cast<float>(k - 1) * cli.m_data.m_fLayerThickness;
        planned.plane = ctx.m_planes.empty() ? nullptr : &ctx.m_planes.front();
        if (withBorder && o.contourOption == 1)
            planned.contoursFirst = First(contours);
        if (withBorder && o.contourOption == 2)
            planned.contoursLast = First(contours);
        planned.connect = o.connect;
        planned.hatchSpace = o.hatch;
        // The coded rows run the records through CCodingSink into an accumulator, so they measure
        // the same rounded points the file holds. The plain rows measure the plan's points as they
        // are.
        if (coded) {
            CScanStatsAccumulator stats;
            CCodingSink coding(stats);
            EmitPlannedLayer(planned, coding);
            rows.push_back(stats.CurrentRow());
        } else {
            rows.push_back(PlannedLayerStats(planned, ScanStatsParams()));
        }
    }
    cli.m_data.CloseLayerFile();
    if (withBorder)
        contours.m_data.CloseLayerFile();
    return rows;
}

class ExportStats : public ::testing::Test {
protected:
    // Skipping in SetUp skips the test body, so machines without the shared data report these
    // tests as skipped.
    void SetUp() override
    {
        if (!std::filesystem::exists(kPart) || !std::filesystem::exists(kBorder))
            GTEST_SKIP() << "no shared data at " << kCli;
    }
    CScriptedPlatform m_platform;
    CTempDir m_dir;
};

} // namespace

// 4 strategies × 2 connect values × 3 contour options give 24 exports. The orientation is
// (strategy + connect + contourOption) mod 3, e.g. 2 + 1 + 2 = 5 gives 2, so all three
// orientations turn up without a fourth loop.
TEST_F(ExportStats, FileAndPlanAgreeWithinTheCoordinateResolution)
{
    int connectedRecords = 0, contourLayers = 0;
    for (int strategy = 1; strategy <= 4; ++strategy)
        for (int connect = 0; connect <= 1; ++connect)
            for (int contourOption = 0; contourOption <= 2; ++contourOption) {
                const Options o{(strategy + connect + contourOption) % 3, strategy, connect, contourOption, 0.1f};
                const std::string out = m_dir.File("part.spf");
                std::int64_t written = 0;
                ASSERT_TRUE(Export(kPart, kBorder, o, out, written)) << Name(o);
                const SpfStatsResult file = ReadSpfStats(out, ScanStatsParams());
                ASSERT_EQ(file.status, SpfStatsStatus::Ok) << Name(o);
                const std::vector<LayerScanStats> plan = PlanStats(kPart, kBorder, o);
                ASSERT_EQ(file.report.layers.size(), plan.size()) << Name(o);
                ASSERT_EQ(plan.size(), 27u);

                double planOn = 0, fileOn = 0;
                for (std::size_t i = 0; i < plan.size(); ++i) {
                    const LayerScanStats& f = file.report.layers[i];
                    const LayerScanStats& p = plan[i];
                    const std::string at = Name(o) + " layer " + std::to_string(i + 1);
                    EXPECT_EQ(f.layer, p.layer) << at;
                    EXPECT_EQ(f.z, p.z) << at;
                    EXPECT_EQ(f.records, p.records) << at;
                    EXPECT_EQ(f.vectors, p.vectors) << at;
                    EXPECT_EQ(f.jumps, p.jumps) << at;
                    // Each vector may be off by kSegmentError, about 0.0432 mm, so a layer of 100
                    // vectors may differ by up to 4.32 mm.
                    const double on = static_cast<double>(f.vectors) * kSegmentError;
                    EXPECT_NEAR(f.hatchMm, p.hatchMm, on) << at;
                    EXPECT_NEAR(f.contourMm, p.contourMm, on) << at;
                    EXPECT_NEAR(f.jumpMm, p.jumpMm, static_cast<double>(f.jumps) * kSegmentError) << at;
                    // The time bound converts the hatch and contour bounds at the default 1000
                    // mm/s and the jump bound at the default 5000 mm/s.
                    EXPECT_NEAR(f.seconds, p.seconds, (on + on) / 1000 + static_cast<double>(f.jumps) * kSegmentError / 5000)
                        << at;
                    planOn += p.LaserOnMm();
                    fileOn += f.LaserOnMm();
                    if (p.contourMm > 0)
                        ++contourLayers;
                    // Counts layers where connecting made more vectors than records, which shows
                    // chains formed; checked after all cases.
                    if (connect == 1 && p.vectors > p.records)
                        ++connectedRecords;
                }
                EXPECT_GT(planOn, 1000.0) << Name(o);
                // The laser-on sums over all layers may differ by the total vector count times the
                // segment bound.
                EXPECT_NEAR(fileOn, planOn, static_cast<double>(file.report.total.vectors) * kSegmentError) << Name(o);
                // Coded as the file codes them, the plan's points measure exactly as the file's.
                const std::vector<LayerScanStats> coded = PlanStats(kPart, kBorder, o, true);
                for (std::size_t i = 0; i < coded.size(); ++i) {
                    const LayerScanStats& f = file.report.layers[i];
                    // A relative bound of 1e-12, so these agree to rounding, and a length of 0
                    // must come out as exactly 0.
                    EXPECT_NEAR(coded[i].hatchMm, f.hatchMm, f.hatchMm * 1e-12) << Name(o) << " layer " << i + 1;
                    EXPECT_NEAR(coded[i].contourMm, f.contourMm, f.contourMm * 1e-12) << Name(o) << " layer " << i + 1;
                    EXPECT_NEAR(coded[i].jumpMm, f.jumpMm, f.jumpMm * 1e-12) << Name(o) << " layer " << i + 1;
                }
                // Without connected hatches and contours every record is one vector the export counted.
                if (connect == 0 && contourOption == 0) {
                    EXPECT_EQ(file.report.total.records, static_cast<std::uint64_t>(written)) << Name(o);
                    EXPECT_EQ(file.report.total.vectors, static_cast<std::uint64_t>(written)) << Name(o);
                }
            }
    // The cases did cover connected chains and contour files.
    EXPECT_GT(connectedRecords, 0);
    EXPECT_GT(contourLayers, 0);
}

// The contour file is exported alone with connected hatches and strategy 4. The report's totals
// must equal the sums of its 100 layer rows, and its vectors must be those the preview loads.
TEST_F(ExportStats, TotalsOfARealExportAreTheSumOfItsLayers)
{
    const Options o{2, 4, 1, 0, 0.1f};
    const std::string out = m_dir.File("frustum.spf");
    std::int64_t written = 0;
    ASSERT_TRUE(Export(kBorder, "", o, out, written));
    const SpfStatsResult r = ReadSpfStats(out, ScanStatsParams());
    ASSERT_EQ(r.status, SpfStatsStatus::Ok);
    ASSERT_EQ(r.report.layers.size(), 100u);

    // The layers as the preview reads them, one at a time.
    CSpf spf;
    ASSERT_TRUE(spf.Open(out));
    std::uint64_t records = 0, vectors = 0, jumps = 0, poolVectors = 0;
    double hatch = 0, contour = 0, jump = 0, seconds = 0, poolLength = 0;
    for (std::uint32_t k = 1; k <= 100; ++k) {
        const LayerScanStats& l = r.report.layers[k - 1];
        EXPECT_EQ(l.layer, k);
        // Layer k must sit at (k - 1) times the thickness stored in the file, compared as floats.
        EXPECT_FLOAT_EQ(l.z, static_cast<float>(k - 1) * spf.m_data.m_thickness);
        records += l.records;
        vectors += l.vectors;
        jumps += l.jumps;
        hatch += l.hatchMm;
        contour += l.contourMm;
        jump += l.jumpMm;
        seconds += l.seconds;
        // Planes are cleared before each load, so each layer's vectors are counted only once.
        spf.m_data.ClearPlanes();
        ASSERT_TRUE(spf.m_data.LoadLayer(out, k));
        // The preview keeps a layer's vectors in plane 0, path 0; at() throws instead of reading
        // past the end if the load gave neither.
        for (const C2DLine& v : spf.m_data.m_planes.at(0).m_paths.at(0).m_vectors) {
            ++poolVectors;
            poolLength += std::hypot(static_cast<double>(v.m_ptEnd.m_x) - v.m_ptStart.m_x,
                                     static_cast<double>(v.m_ptEnd.m_y) - v.m_ptStart.m_y);
        }
        // Within a layer the laser jumps once between two records.
        EXPECT_EQ(l.jumps, l.records > 0 ? l.records - 1 : 0u);
    }
    const ScanStatsTotals& t = r.report.total;
    EXPECT_EQ(t.layers, 100u);
    EXPECT_EQ(t.records, records);
    EXPECT_EQ(t.vectors, vectors);
    EXPECT_EQ(t.jumps, jumps);
    EXPECT_DOUBLE_EQ(t.hatchMm, hatch);
    EXPECT_DOUBLE_EQ(t.contourMm, contour);
    EXPECT_DOUBLE_EQ(t.jumpMm, jump);
    EXPECT_DOUBLE_EQ(t.seconds, seconds);
    // What the layer reader sees: the same vectors and the same laser-on length.
    EXPECT_EQ(t.vectors, poolVectors);
    // A relative bound of 1e-12: hatch plus contour length must match the summed vector lengths to
    // rounding.
    EXPECT_NEAR(t.LaserOnMm(), poolLength, poolLength * 1e-12);
    EXPECT_EQ(t.contourMm, 0.0);   // no contour file
    EXPECT_GT(t.vectors, static_cast<std::uint64_t>(written));   // the steps of connected records count
    // Recoating gives 100 × 10 s. Contour time is absent because contourMm is 0, and the default
    // jump delay adds nothing.
    EXPECT_NEAR(t.seconds, t.hatchMm / 1000 + t.jumpMm / 5000 + 100 * 10.0, 1e-6);
}
