// Hatching in the strategy mode on generated parts: each mode and a few
// combinations checked against the material (even-odd tests, distances and
// exact line clips computed here), the written records read back, and the
// path strategies compared with the classic hatching where a turn of the
// part by 90 degrees is exact.
#include "StrategyChecks.h"

#include "io/MemoryStream.h"
#include "scan/Scan.h"
#include "scan/ScanContext.h"
#include "spf/SpfFormat.h"
#include "spf/SpfRecords.h"
#include "strategy/StrategyHatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace strategytest;

namespace {

// A plate with round holes and a square pocket holding an island with its own bore.
std::unique_ptr<CSlice> Plate()
{
    auto slice = std::make_unique<CSlice>();
    slice->m_fHeight = 1.5f;
    // The outer rectangle spans 60 by 40 mm; the island added below is a second outer contour
    // inside the pocket, so the plate has two separate regions, which CellsFollowTheOptions counts
    // as two cells.
    CSliceLoop& outer = AddContour(*slice, Rect(10.3f, 7.7f, 70.3f, 47.7f), LOOP_OUTER);
    for (int k = 0; k < 6; ++k) {
        // k % 3 picks the column and k / 3 the row: k = 4 gives the centre (24.5, 39); with radius
        // 3.5 the holes reach x 12.5 to 36.5, clear of the pocket at x 42.1.
        CSliceLoop& hole = AddContour(*slice, Circle(16.0 + 8.5 * (k % 3), 14.0 + 25.0 * (k / 3), 3.5, 40, true), LOOP_INNER);
        AttachHole(outer, hole);
    }
    CSliceLoop& pocket = AddContour(*slice, Rect(42.1f, 12.2f, 64.9f, 42.3f), LOOP_INNER);
    AttachHole(outer, pocket);
    // The island sits 4.5 mm inside the pocket on the left and 4.7 mm on the right, and the bore
    // of radius 2.6 at its centre stays well inside it, so no contours cross.
    CSliceLoop& island = AddContour(*slice, Rect(46.6f, 17.1f, 60.2f, 37.4f), LOOP_OUTER);
    CSliceLoop& bore = AddContour(*slice, Circle(53.4, 27.25, 2.6, 32), LOOP_INNER);
    AttachHole(island, bore);
    Finish(*slice);
    return slice;
}

// An L with a V notch in its left edge, and a separate ring.
std::unique_ptr<CSlice> LAndRing()
{
    auto slice = std::make_unique<CSlice>();
    slice->m_fHeight = 0.3f;
    // The notch runs from (2.1, 18.3) in to (6.4, 16.2) and back out to (2.1, 14.3), so the left
    // edge is concave there; the arms of the L end at x 14.2 and y 12.4.
    AddContour(*slice,
               {{2.1f, 2.2f}, {32.3f, 2.2f}, {32.3f, 12.4f}, {14.2f, 12.4f}, {14.2f, 30.1f}, {2.1f, 30.1f},
                {2.1f, 18.3f}, {6.4f, 16.2f}, {2.1f, 14.3f}},
               LOOP_OUTER);
    // The ring reaches x 21.8 to 30.6 and y 19.5 to 28.3, beyond both arms of the L, so it is a
    // separate region whose only hole is its bore.
    CSliceLoop& ring = AddContour(*slice, Circle(26.2, 23.9, 4.4, 48), LOOP_OUTER);
    CSliceLoop& bore = AddContour(*slice, Circle(26.2, 23.9, 1.7, 24, true), LOOP_INNER);
    AttachHole(ring, bore);
    Finish(*slice);
    return slice;
}

// One row of the mode table: set turns a default strategy into the mode, hatch is the hatch space
// in mm, and pathStrategy and connect go unchanged to the CStrategyHatcher constructor.
struct Config {
    const char* name;
    std::function<void(CScanStrategy&)> set;
    float hatch;
    int pathStrategy;
    int connect;
};

const std::vector<Config>& Configs()
{
    // Built once on first use. Every entry must pass Validate, which the first test asserts, so no
    // entry combines stripes and islands; path strategies 1 to 4 and both connect values each
    // appear more than once.
    static const std::vector<Config> configs = {
        {"contour order only (angle 0)", [](CScanStrategy& s) { s.m_contourOrder = ContourOrder::Before; }, 0.2f, 2, 0},
        {"angle 67 rotate 67", [](CScanStrategy& s) { s.m_hatchAngle = 67, s.m_rotate = 67; }, 0.2f, 4, 1},
        {"angle 90", [](CScanStrategy& s) { s.m_hatchAngle = 90; }, 0.25f, 3, 0},
        {"angle 123.4 nearest", [](CScanStrategy& s) { s.m_hatchAngle = 123.4f; }, 0.3f, 1, 0},
        {"stripes 5 at 30", [](CScanStrategy& s) { s.m_stripeWidth = 5, s.m_hatchAngle = 30; }, 0.2f, 2, 1},
        {"stripes 4 overlap 0.5 rotate 67",
         [](CScanStrategy& s) { s.m_stripeWidth = 4, s.m_stripeOverlap = 0.5f, s.m_rotate = 67; }, 0.2f, 4, 0},
        {"islands 5", [](CScanStrategy& s) { s.m_islandSize = 5; }, 0.2f, 2, 0},
        {"islands 4 overlap 0.3 shift 1.7 at 67",
         [](CScanStrategy& s) { s.m_islandSize = 4, s.m_islandOverlap = 0.3f, s.m_islandShift = 1.7f, s.m_hatchAngle = 67; },
         0.15f, 3, 1},
        {"2 passes offset 0.05", [](CScanStrategy& s) { s.m_contourPasses = 2, s.m_contourOffset = 0.05f; }, 0.1f, 2, 0},
        {"3 passes spacing 0.2 inset 0.1 at 45",
         [](CScanStrategy& s) {
             s.m_contourPasses = 3, s.m_contourSpacing = 0.2f, s.m_hatchInset = 0.1f, s.m_hatchAngle = 45;
         },
         0.2f, 4, 1},
        {"inset 0.25 with stripes 6", [](CScanStrategy& s) { s.m_hatchInset = 0.25f, s.m_stripeWidth = 6; }, 0.2f, 1, 0},
        {"islands 6 with a pass at 0.3 rotating",
         [](CScanStrategy& s) { s.m_islandSize = 6, s.m_contourPasses = 1, s.m_contourOffset = 0.3f, s.m_rotate = 67; },
         0.2f, 2, 1},
    };
    return configs;
}

// Uses EXPECT_TRUE rather than ASSERT_TRUE because gtest's fatal assertions can only be used in
// functions returning void; on failure the layer is still returned, and the caller's checks report
// what it holds.
CStrategyLayer HatchWith(const std::vector<CSlice*>& slices, const CScanStrategy& s, float h, int path, int connect,
                         std::uint32_t k)
{
    CStrategyHatcher hatcher(s, h, path, connect);
    hatcher.m_bKeepDetail = true;
    CStrategyLayer layer;
    EXPECT_TRUE(hatcher.HatchLayer(slices, k, layer));
    return layer;
}

} // namespace

TEST(StrategyHatch, EveryModeStaysInTheRegionAndHatchesEachLineExactly)
{
    // Every entry of Configs runs on both parts at layers 0, 1 and 3, so the rotating entries are
    // also checked at turned angles: the entry with angle 0 and rotate 67 hatches layer 3 at 201
    // mod 180 = 21 degrees.
    const std::unique_ptr<CSlice> parts[] = {Plate(), LAndRing()};
    for (const auto& part : parts) {
        for (const Config& c : Configs()) {
            Expectation e;
            c.set(e.strategy);
            ASSERT_TRUE(e.strategy.Validate().empty()) << c.name;
            e.hatchSpace = c.hatch;
            for (std::uint32_t k : {0u, 1u, 3u}) {
                e.layer = k;
                const std::vector<CSlice*> slices{part.get()};
                const CStrategyLayer layer = HatchWith(slices, e.strategy, c.hatch, c.pathStrategy, c.connect, k);
                const std::string where = std::string(c.name) + " layer " + std::to_string(k);
                LayerStats stats;
                CheckLayer(slices, e, layer, where, stats);
                EXPECT_GT(stats.cells, 0u) << where;
                // At most about one line in eleven may be skipped by the checks: 100 lines
                // compared allow up to 9 skipped, and 10 skipped fails.
                EXPECT_GT(stats.linesCompared, 10 * stats.linesSkipped) << where;
                // Contour samples are required only when passes were asked for; entries without
                // passes may have none.
                if (e.strategy.m_contourPasses > 0) {
                    EXPECT_GT(stats.contourSamples, 0u) << where;
                }
                // A fatal failure inside CheckLayer returns only from CheckLayer, so the loops
                // stop here instead of reporting the same fault for every remaining combination.
                if (::testing::Test::HasFatalFailure())
                    return;
            }
        }
    }
}

TEST(StrategyHatch, CellsFollowTheOptions)
{
    const auto plate = Plate();
    const std::vector<CSlice*> slices{plate.get()};
    // Without stripes or islands: one cell per outer contour's region.
    CScanStrategy s;
    s.m_hatchAngle = 67;
    CStrategyLayer layer = HatchWith(slices, s, 0.2f, 2, 0, 0);
    // Two cells, numbered 0 and 1 in order: the plate with its holes and pocket, and the island
    // with its bore, each being its own outer contour. With no contour passes set, no contours
    // come out.
    ASSERT_EQ(layer.m_cells.size(), 2u);
    EXPECT_EQ(layer.m_cells[0].m_i, 0);
    EXPECT_EQ(layer.m_cells[1].m_i, 1);
    EXPECT_TRUE(layer.m_contours.empty());

    // Stripes of 5 mm over a 60 mm plate turned by 30 degrees: about
    // (60 cos 30 + 40 sin 30) / 5 of them, in order.
    s.m_stripeWidth = 5;
    s.m_hatchAngle = 30;
    layer = HatchWith(slices, s, 0.2f, 2, 0, 0);
    // (60 × 0.866 + 40 × 0.5) / 5 = 71.96 / 5 ≈ 14.4; the bounds leave room for partial stripes at
    // both ends.
    EXPECT_GE(layer.m_cells.size(), 14u);
    EXPECT_LE(layer.m_cells.size(), 17u);

    // Islands: borders move by the shift from layer to layer.
    s = CScanStrategy();
    s.m_islandSize = 5;
    s.m_islandShift = 1.5f;
    for (std::uint32_t k : {0u, 1u, 4u}) {
        layer = HatchWith(slices, s, 0.2f, 2, 0, k);
        ASSERT_FALSE(layer.m_cells.empty());
        // This is the world origin expressed in the first frame, so cell borders are measured
        // against a fixed point rather than against the part.
        const C2DPoint origin = layer.m_frames[0].FromWorld({0.0f, 0.0f});
        for (const CStrategyLayer::Cell& c : layer.m_cells) {
            // Each left border minus the layer's shift must be a whole number of 5 mm islands; at
            // layer 4 the shift is 6 mm, one more than a size. fmod keeps the sign, so a phase of
            // -4.99999 also lies next to a border, hence the distance to the nearer multiple
            // below.
            const double phase = std::fmod(c.m_x0 - origin.m_x - 1.5 * k, 5.0);
            EXPECT_NEAR(std::min(std::fabs(phase), 5.0 - std::fabs(phase)), 0.0, 1e-4) << "layer " << k;
        }
    }
}

TEST(StrategyHatch, WrittenRecordsReadBackWithinOneWord)
{
    const auto part = LAndRing();
    const std::vector<CSlice*> slices{part.get()};
    // One step of the written integer coordinates in mm; each read-back coordinate may differ from
    // the computed point by at most this.
    const double word = WORD_RANGE_MM / WORD_RANGE_MAX;
    // Both contour orders are tried with both connect settings, all at layer 2 with islands at 41
    // degrees, so the hatch vectors are split over several cells.
    for (const ContourOrder order : {ContourOrder::Before, ContourOrder::After}) {
        for (int connect : {0, 1}) {
            CScanStrategy s;
            s.m_hatchAngle = 41;
            s.m_islandSize = 7;
            s.m_contourPasses = 2;
            s.m_contourOffset = 0.1f;
            s.m_contourOrder = order;
            const float h = 0.2f;
            const CStrategyLayer layer = HatchWith(slices, s, h, 4, connect, 2);
            ASSERT_FALSE(layer.m_contours.empty());

            CMemoryStream body;
            // The layer's records are framed by a start tag with its float and by an end tag, so
            // ReadTaggedBlock sees one complete block; the 0.01 value is not checked here.
            body.WriteU16(SPF_LAYER_START);
            body.WriteF32(0.01f);
            // Write returns the number of vectors it wrote, checked below against the contour
            // segments plus the hatch vectors.
            const int written = layer.Write(body, h, 1);
            body.WriteU16(SPF_LAYER_END);
            std::vector<SpfRecord> records;
            ASSERT_EQ(ReadTaggedBlock(body, 0, records), SpfBlockStatus::Complete);

            // What should be there, in order.
            std::vector<std::pair<std::uint16_t, std::vector<C2DPoint>>> want;
            int segments = 0, vectors = 0;
            // Each contour loop is closed: i runs up to p.size(), and p[i % p.size()] wraps to the
            // first point, so a loop of 32 points yields 32 records of two points, one per
            // segment.
            auto contours = [&] {
                for (const CStrategyLayer::Contour& c : layer.m_contours) {
                    const auto& p = c.m_loop->m_points;
                    for (std::size_t i = 1; i <= p.size(); ++i, ++segments)
                        want.push_back({SPF_RECORD_CONTOUR, {p[i - 1], p[i % p.size()]}});
                }
            };
            if (order == ContourOrder::Before)
                contours();
            bool joinedSome = false;
            for (const CStrategyLayer::Cell& cell : layer.m_cells) {
                const auto& path = layer.m_planes[cell.m_plane].m_paths[cell.m_path].m_scanPath;
                for (std::size_t k = 0; k < path.size(); ++k, ++vectors) {
                    // The first vector of a cell always starts a new record, so chains never run
                    // across cells; .at throws if a cell has fewer join flags than vectors.
                    const bool join = connect == 1 && k > 0 && cell.m_joined.at(k);
                    joinedSome = joinedSome || join;
                    if (!join)
                        want.push_back({SPF_RECORD_HATCH, {}});
                    // A joined vector adds its two points to the record before it: a first vector
                    // followed by three joined ones gives one record of eight points.
                    want.back().second.push_back(path[k].m_ptStart);
                    want.back().second.push_back(path[k].m_ptEnd);
                }
            }
            if (order == ContourOrder::After)
                contours();
            EXPECT_EQ(written, segments + vectors);
            // At 41 degrees some joins are expected whenever connect is 1, and none with connect
            // 0.
            EXPECT_EQ(joinedSome, connect == 1) << "connected runs across the turned lines";
            ASSERT_EQ(records.size(), want.size());
            for (std::size_t r = 0; r < records.size(); ++r) {
                ASSERT_EQ(records[r].tag, want[r].first) << "record " << r;
                // The record's stored point count must match both the points it carries and the
                // points expected.
                ASSERT_EQ(records[r].count, want[r].second.size()) << "record " << r;
                ASSERT_EQ(records[r].points.size(), want[r].second.size());
                for (std::size_t i = 0; i < records[r].points.size(); ++i) {
                    EXPECT_NEAR(records[r].points[i].m_x, want[r].second[i].m_x, word) << "record " << r;
                    EXPECT_NEAR(records[r].points[i].m_y, want[r].second[i].m_y, word) << "record " << r;
                }
            }
        }
    }
}

namespace {

// A part whose every edge is axis-parallel or diagonal, on a grid of 1/8 mm:
// with a hatch space of 0.25 mm every crossing is exact, so turning the part
// by 90 degrees turns its hatching exactly.
void AddExactPart(CSlice& slice, bool turned)
{
    // Turns each point by +90 degrees, from (x, y) to (-y, x), so (40, 10) becomes (-10, 40); r is
    // taken by value, so the lambda turns a copy, and grid coordinates stay exact under the swap
    // and sign change.
    auto t = [&](Ring r) {
        if (turned)
            for (C2DPoint& p : r)
                p = C2DPoint(-p.m_y, p.m_x);
        return r;
    };
    // A U with a chamfered corner: the arms make two columns above the base.
    CSliceLoop& u = AddContour(slice,
                               t({{10, 10}, {40, 10}, {40, 37.125f}, {31, 37.125f}, {31, 20}, {19, 20}, {19, 30},
                                  {14.5f, 34.5f}, {10, 34.5f}}),
                               LOOP_OUTER);
    // Both holes lie in the base below y 20: the square on the right and the diamond, with its
    // diagonal edges, on the left.
    CSliceLoop& square = AddContour(slice, t(Rect(33, 13.125f, 36.5f, 16.375f)), LOOP_INNER);
    CSliceLoop& diamond = AddContour(slice, t({{13.5f, 14}, {16.375f, 16.875f}, {13.5f, 19.75f}, {10.625f, 16.875f}}),
                                     LOOP_INNER);
    AttachHole(u, square);
    AttachHole(u, diamond);
    Finish(slice);
}

} // namespace

TEST(StrategyHatch, PathStrategiesKeepTheirMeaningInTheFrameOfTheLines)
{
    const float h = 0.25f;
    // Each path strategy is tried at layers 0 and 1, with fresh parts built for every case.
    for (int strategy = 1; strategy <= 4; ++strategy) {
        for (std::uint32_t k : {0u, 1u}) {
            CSlice plain, turned;
            AddExactPart(plain, false);
            AddExactPart(turned, true);

            // Classic hatching in X of the plain part (its line order
            // alternating per layer from append, as an export starts).
            CScanContext ctx;
            ctx.m_hatchSpace = h;
            ctx.m_nFileKind = FileKind::Cli;
            ctx.m_slices = {&plain};
            if (k == 1)
                ctx.m_nScanDirX = LINE_PREPEND;
            // HatchLayer makes the classic lines first, and OrderLayer then orders them with the
            // path strategy under test.
            CScan::HatchLayer(ctx);
            CScan::OrderLayer(ctx, strategy);
            ASSERT_EQ(ctx.m_planes.size(), 1u);
            ASSERT_EQ(ctx.m_planes[0].m_paths.size(), 1u);
            const CPlanePath& classic = ctx.m_planes[0].m_paths[0];

            // The turned part at 90 degrees in the strategy mode.
            CScanStrategy s;
            s.m_hatchAngle = 90;
            // Connect is 1 here, so the cell carries a join flag per vector, which the loop below
            // compares with the classic connection test.
            CStrategyHatcher hatcher(s, h, strategy, 1);
            CStrategyLayer layer;
            ASSERT_TRUE(hatcher.HatchLayer({&turned}, k, layer));
            ASSERT_EQ(layer.m_cells.size(), 1u);
            const CPlanePath& made = layer.m_planes[0].m_paths[0];
            const auto& joined = layer.m_cells[0].m_joined;

            // Counts must match, and each vector must be exactly equal after the turn: a classic
            // vector from (x0, y0) to (x1, y1) must appear as (-y0, x0) to (-y1, x1) at the same
            // index, so both order and direction are checked.
            ASSERT_EQ(made.m_scanPath.size(), classic.m_scanPath.size()) << "strategy " << strategy;
            ASSERT_GT(made.m_scanPath.size(), 50u);
            for (std::size_t i = 0; i < made.m_scanPath.size(); ++i) {
                const C2DLine& c = classic.m_scanPath[i];
                const C2DLine want(-c.m_ptStart.m_y, c.m_ptStart.m_x, -c.m_ptEnd.m_y, c.m_ptEnd.m_x);
                ASSERT_EQ(made.m_scanPath[i], want) << "strategy " << strategy << " vector " << i;
                if (i > 0) {
                    // A vector is joined exactly when the classic test would connect the previous
                    // end to this start along X with space h.
                    EXPECT_EQ(joined[i] != 0,
                              IsConnectedStep(classic.m_scanPath[i - 1].m_ptEnd, c.m_ptStart, ORIENT_X, h))
                        << "strategy " << strategy << " vector " << i;
                }
            }
        }
    }
}

TEST(StrategyHatch, JoinedWritingMatchesTheConnectedWriter)
{
    // The classic square of 10 mm at hatch space 1, with a step that is
    // never connected (half a hatch space across): chains given by the
    // connection test write the same bytes as the connected writer.
    CPlanePath path;
    // Nine lines at y 1 to 9 alternate direction, the odd ones running left to right, so each end
    // lies one hatch space below the next start.
    for (int y = 1; y <= 9; ++y)
        path.m_scanPath.push_back(y % 2 ? C2DLine(0, y, 10, y) : C2DLine(10, y, 0, y));
    // The tenth line starts at x 0.6 while the ninth ends at x 10, so it cannot connect.
    path.m_scanPath.push_back(C2DLine(0.6f, 10, 9, 10));
    std::vector<std::uint8_t> joined(path.m_scanPath.size(), 0);
    for (std::size_t k = 1; k < joined.size(); ++k)
        joined[k] = IsConnectedStep(path.m_scanPath[k - 1].m_ptEnd, path.m_scanPath[k].m_ptStart, ORIENT_X, 1.0f);
    // Eight joins, one for each turn between the nine alternating lines; the first flag stays 0.
    EXPECT_EQ(std::count(joined.begin(), joined.end(), 1), 8);
    for (int tagged : {0, 1}) {
        CMemoryStream a, b;
        const int na = path.WriteConnected(a, ORIENT_X, 1.0f, tagged);
        const int nb = path.WriteJoined(b, joined, 1.0f, tagged);
        EXPECT_EQ(na, nb);
        EXPECT_EQ(a.Bytes(), b.Bytes()) << "tagged " << tagged;
    }
    // Joins missing past the end of the list start new chains.
    CMemoryStream c;
    // An empty join list gives every vector its own chain: ten vectors make ten records.
    EXPECT_EQ(path.WriteJoined(c, {}, 1.0f, 1), 10);
    std::vector<SpfRecord> records;
    CMemoryStream block;
    // Framed like a layer so ReadTaggedBlock can parse the written bytes as one complete block.
    block.WriteU16(SPF_LAYER_START);
    block.WriteF32(0.0f);
    block.Write(c.Bytes().data(), c.Bytes().size());
    block.WriteU16(SPF_LAYER_END);
    ASSERT_EQ(ReadTaggedBlock(block, 0, records), SpfBlockStatus::Complete);
    EXPECT_EQ(records.size(), 10u);
}

TEST(StrategyHatch, EmptyAndHostileLayersGiveNothing)
{
    CScanStrategy s;
    s.m_islandSize = 3;
    s.m_contourPasses = 2;
    s.m_contourOffset = 0.1f;
    CStrategyHatcher hatcher(s, 0.1f, 2, 1);
    CStrategyLayer layer;
    // No slices is a success with nothing made, not a failure.
    EXPECT_TRUE(hatcher.HatchLayer({}, 0, layer));
    EXPECT_TRUE(layer.m_planes.empty());
    EXPECT_TRUE(layer.m_box.IsEmpty());

    // A NaN point, a contour far outside any field, a hole bigger than its
    // outer contour, a contour of two points, and a null slice.
    CSlice slice;
    // Each bad contour must be dropped on its own without failing the layer; HatchLayer still
    // returns true below.
    AddContour(slice, {{0, 0}, {10, 0}, {std::nanf(""), 5}, {0, 10}}, LOOP_OUTER);
    AddContour(slice, Rect(1e6f, 1e6f, 1e6f + 10, 1e6f + 10), LOOP_OUTER);
    AddContour(slice, {{0, 0}, {5, 5}}, LOOP_OUTER);
    // The 2 mm square lies entirely inside its 15 mm hole.
    CSliceLoop& small = AddContour(slice, Rect(20, 20, 22, 22), LOOP_OUTER);
    CSliceLoop& big = AddContour(slice, Rect(15, 15, 30, 30), LOOP_INNER);
    AttachHole(small, big);
    Finish(slice);
    // A null entry in the slice list is tolerated as well.
    EXPECT_TRUE(hatcher.HatchLayer({&slice, nullptr}, 3, layer));
    EXPECT_TRUE(layer.m_cells.empty());
    EXPECT_TRUE(layer.m_contours.empty());
    CMemoryStream body;
    // Nothing to write means no bytes at all, not even an empty chain.
    EXPECT_EQ(layer.Write(body, 0.1f, 1), 0);
    EXPECT_TRUE(body.Bytes().empty());

    // A hatch space that is no number hatches nothing but still makes the
    // contour scans.
    CSlice square;
    AddContour(square, Rect(0, 0, 10, 10), LOOP_OUTER);
    Finish(square);
    // The same strategy with two passes is used, so the one square gives two contour scans, while
    // the NaN space gives no cells.
    CStrategyHatcher bad(s, std::nanf(""), 2, 0);
    EXPECT_TRUE(bad.HatchLayer({&square}, 0, layer));
    EXPECT_TRUE(layer.m_cells.empty());
    EXPECT_EQ(layer.m_contours.size(), 2u);
}
