// The lines-only sweep hands out exactly the lines that hatching puts into
// its plane paths: the same outer contours, coordinates, directions and
// crossings, bit for bit, in the order of the sweep.
#include "support/Codes.h"
#include "ScanFixtures.h"

#include "cli/Cli.h"
#include "platform/ScriptedPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

using namespace scantest;

namespace {

// One line as either side reports it, tied to the outer contour it was made for.
struct SeenLine {
    const CSliceLoop* outer = nullptr;
    float c = 0.0f;
    int direction = 0;
    std::vector<float> points;
};

// Compares raw bits, so 0.0 and -0.0 differ, and a NaN equals a NaN with the same bits, unlike ==.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Two lines match only when the owning contour pointer, coordinate, direction and every crossing
// agree exactly.
bool SameLine(const SeenLine& a, const SeenLine& b)
{
    if (a.outer != b.outer || !SameBits(a.c, b.c) || a.direction != b.direction || a.points.size() != b.points.size())
        return false;
    for (std::size_t i = 0; i < a.points.size(); ++i)
        if (!SameBits(a.points[i], b.points[i]))
            return false;
    return true;
}

// Hatches the slice both ways in the given orientation and line order and
// compares; returns the number of lines compared.
std::size_t CompareSweeps(CSlice& slice, float h, int orientation, int order, const std::string& where)
{
    Context ctx(h, orientation);
    // The line order is set for both axes, so it applies whichever orientation is swept.
    ctx.m_nScanDirX = ctx.m_nScanDirY = order;
    std::vector<SeenLine> seen;
    // The callback gets each line with its outer contour, in sweep order.
    CScan::SweepLines(ctx, slice, [&](const CSliceLoop& outer, const CScanLine& line) {
        SeenLine s{&outer, line.m_coord, line.m_direction, {}};
        for (const CScanPoint& p : line.m_scanPoints)
            s.points.push_back(p.m_value);
        seen.push_back(std::move(s));
    });
    // The lines-only sweep must leave the context's order setting as it found it.
    EXPECT_EQ(ctx.m_nScanDirX, order) << where;

    Context full(h, orientation);
    full.m_nScanDirX = full.m_nScanDirY = order;
    // A separate context, so planes from the sweep above cannot mix into the full hatch.
    Hatch(full, slice);
    std::vector<SeenLine> made;
    if (!full.m_planes.empty()) {
        const std::vector<CPlanePath>& paths = full.m_planes.front().m_paths;
        // The paths belong to the outer contours that made lines, in contour order.
        std::vector<const CSliceLoop*> outers;
        // Consecutive lines of the same contour collapse to one entry, giving the contours in the
        // order they first made lines.
        for (const SeenLine& s : seen)
            if (outers.empty() || outers.back() != s.outer)
                outers.push_back(s.outer);
        EXPECT_EQ(outers.size(), paths.size()) << where;
        for (std::size_t p = 0; p < paths.size() && p < outers.size(); ++p) {
            const auto& lines = paths[p].m_lines;
            for (std::size_t n = 0; n < lines.size(); ++n) {
                // With LINE_PREPEND a path holds its lines reversed, so it is read from the back
                // to recover sweep order.
                const CScanLine& line = lines[order == LINE_PREPEND ? lines.size() - 1 - n : n];
                SeenLine s{outers[p], line.m_coord, line.m_direction, {}};
                for (const CScanPoint& pt : line.m_scanPoints)
                    s.points.push_back(pt.m_value);
                made.push_back(std::move(s));
            }
        }
    }
    EXPECT_EQ(seen.size(), made.size()) << where;
    for (std::size_t k = 0; k < seen.size() && k < made.size(); ++k) {
        const SeenLine& a = seen[k];
        const SeenLine& b = made[k];
        if (!SameLine(a, b)) {
            ADD_FAILURE() << where << ": line " << k << " at " << a.c << " differs from the plane path's line at " << b.c;
            // Stops at the first mismatch, since every later line would then be reported as well.
            break;
        }
    }
    // Counts the sweep's lines, which the callers total as a check that enough was compared.
    return seen.size();
}

std::size_t CompareAllWays(CSlice& slice, float h, const std::string& where)
{
    std::size_t lines = 0;
    // Each slice is compared four ways: both orientations, each with both line orders.
    for (int orientation : {ORIENT_X, ORIENT_Y})
        for (int order : {LINE_APPEND, LINE_PREPEND})
            lines += CompareSweeps(slice, h, orientation, order,
                                   where + " orientation " + std::to_string(orientation) + " order " + std::to_string(order));
    return lines;
}

std::vector<C2DPoint> Circle(double cx, double cy, double r, int n)
{
    std::vector<C2DPoint> p;
    for (int k = 0; k < n; ++k) {
        // n points evenly spaced counterclockwise from angle 0, rounded to float; n = 4 with r = 3
        // at the origin gives about (3,0), (0,3), (-3,0), (0,-3).
        const double a = 2 * M_PI * k / n;
        p.push_back({static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
    }
    return p;
}

// A plate with a grid of round holes, turned by angle degrees about its
// centre, and a second outer contour beside it.
void TurnedPlate(CSlice& slice, double angle)
{
    const double a = angle * M_PI / 180.0;
    auto turn = [&](std::vector<C2DPoint> pts) {
        for (C2DPoint& p : pts) {
            // Points are turned about (20, 20) and not moved back, so the turned plate is centred
            // on the origin.
            const double x = p.m_x - 20.0, y = p.m_y - 20.0;
            p = {static_cast<float>(x * std::cos(a) - y * std::sin(a)), static_cast<float>(x * std::sin(a) + y * std::cos(a))};
        }
        return pts;
    };
    CSliceLoop& outer = AddContour(slice, turn(Rect(0, 0, 40, 40)), LOOP_OUTER);
    // 25 holes of radius 3 centred at 4, 12, ... 36 on each axis: 1 mm of wall to the plate edge
    // and 2 mm between neighbouring holes.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            AttachHole(outer, AddContour(slice, turn(Circle(4 + 8 * i, 4 + 8 * j, 3, 64)), LOOP_INNER));
    // The second outer contour starts 5 mm right of the plate before turning and has no holes.
    AddContour(slice, turn(Rect(45, 5, 60, 35)), LOOP_OUTER);
    Finish(slice);
}

} // namespace

TEST(SweepLines, GeneratedPartsGiveTheLinesOfTheirPlanePaths)
{
    // Angles include exact axis alignments, 0 and 90, and irregular ones, so lines meet the edges
    // at many slopes.
    for (double angle : {0.0, 30.0, 67.0, 90.0, 123.4}) {
        CSlice slice;
        TurnedPlate(slice, angle);
        EXPECT_GT(CompareAllWays(slice, 0.1f, "plate at " + std::to_string(angle)), 2000u);
    }
    // Vertices on the lines, a line that cannot be paired (it yields nothing
    // and its direction is not used), a point that is not a number.
    CSlice steps;
    CSliceLoop& outer = AddContour(steps, Rect(0, 0, 20, 10), LOOP_OUTER);
    AttachHole(outer, AddContour(steps, {{4, 2}, {10, 2}, {10, 5.000004f}, {12, 4.999997f}, {12, 8}, {4, 8}}, LOOP_INNER));
    // A concave arrow whose notch vertex at (35, 5) lies between its tips.
    AddContour(steps, {{30, 0}, {40, 5}, {30, 10}, {35, 5}}, LOOP_OUTER);
    AddContour(steps, {{50, 0}, {60, 0}, {std::numeric_limits<float>::quiet_NaN(), 5}, {60, 10}, {50, 10}}, LOOP_OUTER);
    Finish(steps);
    EXPECT_GT(CompareAllWays(steps, 1.0f, "steps"), 20u);
    CSlice empty;
    // An empty slice yields no lines in any of the four ways.
    EXPECT_EQ(CompareAllWays(empty, 1.0f, "empty"), 0u);
}

TEST(SweepLines, RealFilesGiveTheLinesOfTheirPlanePaths)
{
    const std::filesystem::path folder = std::filesystem::path(VEMO_SHARED_DATA_DIR) / "cli";
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "no shared data at " << folder;
    CScriptedPlatform platform;
    std::size_t lines = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".cli")
            continue;
        const std::string path = entry.path().string();
        CCli cli;
        ASSERT_TRUE(cli.Load(path)) << path;
        CCliDataDoc& doc = cli.m_data;
        ASSERT_TRUE(doc.OpenLayerFile()) << path;
        PromptState prompt = PROMPT_GO_ON;
        int layer = 0;
        while (!doc.AtEndOfLayers()) {
            doc.ClearLayers();
            const int r = Code(doc.ReadNextLayer(prompt));
            ASSERT_NE(r, 2) << path;
            // The same codes as in the hatching test decide which layers are compared.
            if ((r != 1 && r != 3) || doc.m_layers.empty())
                continue;
            // Every layer at a coarse space, every fifth also at 0.1 mm.
            for (auto& slice : doc.m_layers) {
                lines += CompareAllWays(*slice, 0.5f, path + " layer " + std::to_string(layer));
                // Layers 0, 5, 10 ... of each file are also compared at the fine space.
                if (layer % 5 == 0)
                    lines += CompareAllWays(*slice, 0.1f, path + " layer " + std::to_string(layer) + " at 0.1");
            }
            ++layer;
        }
        doc.CloseLayerFile();
    }
    EXPECT_GT(lines, 100000u);
}
