/*
 * Tests CScanStatsAccumulator and the helpers around it. Records are fed per layer between
 * BeginLayer and EndLayer, either whole through Record or in pieces through BeginRecord, AddPoints
 * and EndRecord. Each layer gives a row of record, vector and jump counts, hatch, contour and jump
 * lengths in mm and an estimated time, and the report sums the rows into totals. A vector joins
 * two successive points of one record, and a jump leads from one record's last point to the next
 * record's first within the same layer. The time comes from ScanStatsParams, which ValidateParams
 * checks and ApplyParams reapplies; FormatBuildTime, StatsJson and StatsCsv turn the results into
 * text.
 */
#include "stats/ScanStats.h"
#include "stats/ScanStatsAccumulator.h"
#include "stats/StatsFormat.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rec {
    ScanRecordKind kind;
    std::vector<C2DPoint> points;
};
constexpr ScanRecordKind H = ScanRecordKind::Hatch;
constexpr ScanRecordKind C = ScanRecordKind::Contour;

// The call order every layer takes: BeginLayer, one Record per record, then EndLayer. An empty
// record passes a count of zero.
void Feed(CScanStatsAccumulator& stats, std::uint32_t layer, float z, const std::vector<Rec>& records)
{
    stats.BeginLayer(layer, z);
    for (const Rec& r : records)
        stats.Record(r.kind, r.points.data(), r.points.size());
    stats.EndLayer();
}

// A fresh accumulator with the given parameters measures the records as layer 1 at z 0, and that
// one row is returned.
LayerScanStats Measure(const std::vector<Rec>& records, const ScanStatsParams& params = {})
{
    CScanStatsAccumulator stats(params);
    Feed(stats, 1, 0.0f, records);
    return stats.Report().layers.at(0);
}

struct LayerCase {
    const char* name;
    std::vector<Rec> records;
    // records_ is the expected record count, named apart from the records fed in.
    std::uint64_t records_, vectors, jumps;
    double hatch, contour, jump;
};

} // namespace

TEST(ScanStats, HandMadeLayersWithKnownLengths)
{
    // Traced for "contour then hatch": the contour's two edges are 3 + 3 = 6 mm and the hatch 10
    // mm, three vectors in all, and the jump from (0,3) to (4,0) is 5 mm. In "empty record
    // skipped" the jump runs from (1,0) straight to (1,3), 3 mm.
    const std::vector<LayerCase> cases = {
        // One connected record: two 10 mm vectors and the 1 mm step between them are scanned.
        {"connected record", {{H, {{0, 0}, {10, 0}, {10, 1}, {0, 1}}}}, 1, 3, 0, 21, 0, 0},
        // The same vectors as separate records: the step becomes a jump.
        {"separate records", {{H, {{0, 0}, {10, 0}}}, {H, {{10, 1}, {0, 1}}}}, 2, 2, 1, 20, 0, 1},
        // A contour written edge by edge: every edge starts where the last ended,
        // so each new record is a jump of no length.
        {"contour edges",
         {{C, {{0, 0}, {10, 0}}}, {C, {{10, 0}, {10, 10}}}, {C, {{10, 10}, {0, 10}}}, {C, {{0, 10}, {0, 0}}}},
         4, 4, 3, 0, 40, 0},
        // A whole closed contour as one record, then a hatch vector 3-4-5 away.
        {"contour then hatch", {{C, {{0, 3}, {0, 0}, {0, 3}}}, {H, {{4, 0}, {4, 10}}}}, 2, 3, 1, 10, 6, 5},
        // A record of one point (a blank sample layer) is a place the laser goes to.
        {"one-point record", {{H, {{0, 0}}}, {H, {{3, 4}, {3, 5}}}}, 2, 1, 1, 1, 0, 5},
        // A record without points is nowhere and is not counted.
        {"empty record skipped", {{H, {{0, 0}, {1, 0}}}, {C, {}}, {H, {{1, 3}, {2, 3}}}}, 2, 2, 1, 2, 0, 3},
        {"empty layer", {}, 0, 0, 0, 0, 0, 0},
    };
    for (const LayerCase& c : cases) {
        const LayerScanStats s = Measure(c.records);
        EXPECT_EQ(s.records, c.records_) << c.name;
        EXPECT_EQ(s.vectors, c.vectors) << c.name;
        EXPECT_EQ(s.jumps, c.jumps) << c.name;
        EXPECT_DOUBLE_EQ(s.hatchMm, c.hatch) << c.name;
        EXPECT_DOUBLE_EQ(s.contourMm, c.contour) << c.name;
        EXPECT_DOUBLE_EQ(s.jumpMm, c.jump) << c.name;
        EXPECT_FALSE(s.damaged) << c.name;
    }
    // The empty layer still takes its recoating.
    EXPECT_DOUBLE_EQ(Measure({}).seconds, 10.0);
}

TEST(ScanStats, PointsInPiecesMeasureAsOneRecord)
{
    std::vector<C2DPoint> zigzag;
    // 101 points alternating between y 0 and 0.7 give 100 vectors.
    for (int i = 0; i < 101; ++i)
        zigzag.emplace_back(0.1f * static_cast<float>(i), (i % 2) ? 0.7f : 0.0f);
    const LayerScanStats whole = Measure({{H, {{-3, -4}}}, {H, zigzag}});

    CScanStatsAccumulator stats;
    stats.BeginLayer(1, 0.0f);
    const C2DPoint start(-3, -4);
    // A one-point record at (-3,-4) comes first, so the zigzag begins with one 5 mm jump to (0,0).
    stats.Record(H, &start, 1);
    stats.BeginRecord(H);
    // Pieces of 7 points: 14 full pieces cover 98 points and the last piece holds the remaining 3.
    for (std::size_t at = 0; at < zigzag.size(); at += 7)
        stats.AddPoints(zigzag.data() + at, std::min<std::size_t>(7, zigzag.size() - at));
    stats.EndRecord();
    stats.EndLayer();
    const LayerScanStats& pieces = stats.Report().layers.at(0);

    EXPECT_EQ(pieces.vectors, whole.vectors);
    EXPECT_EQ(pieces.vectors, 100u);
    EXPECT_EQ(pieces.jumps, 1u);
    EXPECT_DOUBLE_EQ(pieces.jumpMm, 5.0);
    EXPECT_EQ(pieces.hatchMm, whole.hatchMm);   // summed in the same order: equal, not just near
}

TEST(ScanStats, JumpsStayInsideTheirLayerAndTotalsAddUp)
{
    CScanStatsAccumulator stats;
    Feed(stats, 1, 0.0f, {{H, {{0, 0}, {10, 0}}}});
    // Layer 2: the jump runs from (100,110) to (100,113), 3 mm, and the contour from (100,113) to
    // (104,110) is 5 mm.
    Feed(stats, 2, 0.05f, {{H, {{100, 100}, {100, 110}}}, {C, {{100, 113}, {104, 110}}}});
    Feed(stats, 3, 0.1f, {});
    const ScanStatsReport& r = stats.Report();
    ASSERT_EQ(r.layers.size(), 3u);
    // No jump from the end of layer 1 to the start of layer 2.
    EXPECT_EQ(r.layers[1].jumps, 1u);
    EXPECT_DOUBLE_EQ(r.layers[1].jumpMm, 3.0);
    EXPECT_EQ(r.layers[1].layer, 2u);
    EXPECT_FLOAT_EQ(r.layers[1].z, 0.05f);

    EXPECT_EQ(r.total.layers, 3u);
    EXPECT_EQ(r.total.records, 3u);
    EXPECT_EQ(r.total.vectors, 3u);
    EXPECT_EQ(r.total.jumps, 1u);
    EXPECT_DOUBLE_EQ(r.total.hatchMm, 20.0);
    EXPECT_DOUBLE_EQ(r.total.contourMm, 5.0);
    EXPECT_DOUBLE_EQ(r.total.jumpMm, 3.0);
    // 20 mm hatch and 5 mm contour at 1000 mm/s, 3 mm of jump at 5000 mm/s, three recoats.
    EXPECT_NEAR(r.total.seconds, 0.025 + 0.0006 + 30.0, 1e-12);
}

TEST(ScanStats, EstimateUsesEverySpeedAndDelay)
{
    ScanStatsParams p;
    p.scanSpeed = 7;
    p.contourSpeed = 8;
    p.jumpSpeed = 4;
    p.jumpDelayUs = 500;
    p.recoatSeconds = 2;
    LayerScanStats l;
    l.hatchMm = 21;
    l.contourMm = 40;
    l.jumpMm = 1;
    l.jumps = 3;
    // Hatch 21 / 7 = 3 s, contour 40 / 8 = 5 s, jump 1 / 4 = 0.25 s, delay 3 jumps × 500 µs =
    // 0.0015 s, and 2 s of recoating.
    EXPECT_DOUBLE_EQ(EstimateLayerSeconds(l, p), 3.0 + 5.0 + 0.25 + 0.0015 + 2.0);
    // Unset, the contour speed is the scan speed.
    p.contourSpeed.reset();
    EXPECT_DOUBLE_EQ(EstimateLayerSeconds(l, p), 3.0 + 40.0 / 7.0 + 0.25 + 0.0015 + 2.0);

    // New parameters recompute every layer and the totals from the same measures.
    CScanStatsAccumulator stats;
    Feed(stats, 1, 0.0f, {{H, {{0, 0}, {100, 0}}}, {H, {{100, 50}, {0, 50}}}});
    ScanStatsReport report = stats.TakeReport();
    // Two 100 mm hatches at the default 1000 mm/s take 0.2 s, and the 50 mm jump from (100,0) to
    // (100,50) at 5000 mm/s takes 0.01 s, plus 10 s of recoating.
    EXPECT_DOUBLE_EQ(report.total.seconds, 0.2 + 50.0 / 5000 + 10);
    ScanStatsParams slow;
    slow.scanSpeed = 100;
    slow.jumpDelayUs = 1000;
    slow.recoatSeconds = 0;
    ApplyParams(report, slow);
    // With the new parameters, 200 mm at 100 mm/s is 2 s and the jump speed stays at its default,
    // giving 0.01 s. One jump adds 1000 µs, and recoating is 0.
    EXPECT_DOUBLE_EQ(report.layers[0].seconds, 2.0 + 0.01 + 0.001);
    EXPECT_DOUBLE_EQ(report.total.seconds, report.layers[0].seconds);
    EXPECT_DOUBLE_EQ(report.total.hatchMm, 200.0);
    EXPECT_EQ(report.params.scanSpeed, 100.0);
}

TEST(ScanStats, ParametersAreValidated)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        void (*set)(ScanStatsParams&, double);
        double value;
        ScanStatsParamError expected;
    };
    const auto scan = [](ScanStatsParams& p, double v) { p.scanSpeed = v; };
    const auto contour = [](ScanStatsParams& p, double v) { p.contourSpeed = v; };
    const auto jump = [](ScanStatsParams& p, double v) { p.jumpSpeed = v; };
    const auto delay = [](ScanStatsParams& p, double v) { p.jumpDelayUs = v; };
    const auto recoat = [](ScanStatsParams& p, double v) { p.recoatSeconds = v; };
    // Speeds must be above zero and finite. The delay must not be negative or NaN, and the recoat
    // time not negative or infinite; zero is allowed for both.
    const std::vector<Case> cases = {
        {scan, 0, ScanStatsParamError::ScanSpeed},        {scan, -5, ScanStatsParamError::ScanSpeed},
        {scan, nan, ScanStatsParamError::ScanSpeed},      {scan, inf, ScanStatsParamError::ScanSpeed},
        {scan, 0.001, ScanStatsParamError::None},         {contour, 0, ScanStatsParamError::ContourSpeed},
        {contour, nan, ScanStatsParamError::ContourSpeed}, {contour, 300, ScanStatsParamError::None},
        {jump, 0, ScanStatsParamError::JumpSpeed},        {jump, -inf, ScanStatsParamError::JumpSpeed},
        {delay, -1, ScanStatsParamError::JumpDelay},      {delay, nan, ScanStatsParamError::JumpDelay},
        {delay, 0, ScanStatsParamError::None},            {recoat, -0.5, ScanStatsParamError::Recoat},
        {recoat, inf, ScanStatsParamError::Recoat},       {recoat, 0, ScanStatsParamError::None},
    };
    EXPECT_EQ(ValidateParams(ScanStatsParams()), ScanStatsParamError::None);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ScanStatsParams p;
        cases[i].set(p, cases[i].value);
        EXPECT_EQ(ValidateParams(p), cases[i].expected) << "case " << i;
        if (cases[i].expected != ScanStatsParamError::None) {
            EXPECT_NE(std::string(ParamErrorTextKey(cases[i].expected)), "") << "case " << i;
        }
    }
}

TEST(ScanStats, BuildTimeAsHoursMinutesSeconds)
{
    // Seconds round to the nearest whole one, so 0.49 gives 0 and 59.5 gives a minute. Hours do
    // not wrap: 90061 s is 25 h 1 min 1 s. Negative, NaN and infinite times show as dashes.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0:00:00"},         {0.49, "0:00:00"},   {59.5, "0:01:00"},     {61, "0:01:01"},
        {3599.4, "0:59:59"},    {3600, "1:00:00"},   {90061, "25:01:01"},   {360000, "100:00:00"},
        {-1, "--:--:--"},       {std::nan(""), "--:--:--"}, {std::numeric_limits<double>::infinity(), "--:--:--"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatBuildTime(seconds), text) << seconds;
}

TEST(ScanStats, JsonAndCsvCarryEveryLayerAndTheTotals)
{
    ScanStatsParams p;
    p.jumpDelayUs = 250;
    CScanStatsAccumulator stats(p);
    // Layer 1: the connected record gives 3 vectors and 21 mm, the contour 1 mm, and the jump from
    // (0,1) to (0,5) is 4 mm.
    Feed(stats, 1, 0.0f, {{H, {{0, 0}, {10, 0}, {10, 1}, {0, 1}}}, {C, {{0, 5}, {0, 6}}}});
    Feed(stats, 2, 0.05f, {});
    const ScanStatsReport& report = stats.Report();

    const auto json = nlohmann::json::parse(StatsJson(report));
    EXPECT_EQ(json["parameters"]["scan_speed_mm_s"], 1000.0);
    EXPECT_EQ(json["parameters"]["contour_speed_mm_s"], 1000.0);
    EXPECT_EQ(json["parameters"]["jump_speed_mm_s"], 5000.0);
    EXPECT_EQ(json["parameters"]["jump_delay_us"], 250.0);
    EXPECT_EQ(json["parameters"]["recoat_s"], 10.0);
    ASSERT_EQ(json["layers"].size(), 2u);
    const auto& first = json["layers"][0];
    EXPECT_EQ(first["layer"], 1);
    EXPECT_EQ(first["records"], 2);
    EXPECT_EQ(first["vectors"], 4);
    EXPECT_EQ(first["hatch_mm"], 21.0);
    EXPECT_EQ(first["contour_mm"], 1.0);
    EXPECT_DOUBLE_EQ(first["jump_mm"].get<double>(), std::sqrt(16.0));
    EXPECT_EQ(first["jumps"], 1);
    // 22 mm at 1000 mm/s, 4 mm at 5000 mm/s, one 250 µs delay and 10 s of recoating add up to
    // 10.02305 s, which the CSV shows as 10.023.
    EXPECT_DOUBLE_EQ(first["seconds"].get<double>(), 0.022 + 4.0 / 5000 + 0.00025 + 10);
    EXPECT_EQ(json["layers"][1]["layer"], 2);
    EXPECT_EQ(json["layers"][1]["z"], 0.05);   // as the float reads, not 0.05000000074505806
    const auto& total = json["total"];
    EXPECT_EQ(total["records"], 2);
    EXPECT_EQ(total["vectors"], 4);
    EXPECT_EQ(total["jumps"], 1);
    EXPECT_NEAR(total["seconds"].get<double>(), report.total.seconds, 1e-6);
    // Two layers of about 10 s each make 20.02 s, shown as 0:00:20.
    EXPECT_EQ(total["build_time"], "0:00:20");
    // The keys in the order they are documented.
    std::vector<std::string> keys;
    // ordered_json keeps the keys in the order the text has them, so this checks the order
    // StatsJson writes.
    const auto ordered = nlohmann::ordered_json::parse(StatsJson(report, -1));
    for (const auto& item : ordered["total"].items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"records", "vectors", "hatch_mm", "contour_mm", "jump_mm", "jumps",
                                              "seconds", "build_time"}));

    std::istringstream csv(StatsCsv(report));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(csv, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "layer,z,records,vectors,hatch_mm,contour_mm,jump_mm,jumps,seconds");
    // Lengths and seconds get three decimals, while z is written as short as it reads: 0 and 0.05.
    EXPECT_EQ(lines[1], "1,0,2,4,21.000,1.000,4.000,1,10.023");
    EXPECT_EQ(lines[2], "2,0.05,0,0,0.000,0.000,0.000,0,10.000");
}
