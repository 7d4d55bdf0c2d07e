// Hatching the layers of CLI files written by other tools: the lines agree
// bit for bit with the literal form of the sweep, and every vector lies in the
// material of the outer contour it belongs to.
#include "support/Codes.h"
#include "ScanFixtures.h"
#include "ScanReference.h"

#include "cli/Cli.h"
#include "platform/ScriptedPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace scantest;

namespace {

// Distance from (x, y) to the contour's boundary.
double ToBoundary(const std::vector<C2DPoint>& poly, double x, double y)
{
    // Starts far above any real distance so the first edge always replaces it; an empty contour
    // runs no edge and returns 1e300, which never counts as near. The j = i++ step pairs each
    // vertex with the one before it, with j starting at n - 1 so the closing edge from the last
    // vertex to the first is included.
    double best = 1e300;
    const std::size_t n = poly.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double ax = poly[j].m_x, ay = poly[j].m_y, bx = poly[i].m_x, by = poly[i].m_y;
        const double dx = bx - ax, dy = by - ay;
        const double len2 = dx * dx + dy * dy;
        // t is where (x, y) projects onto the edge, as a fraction of its length, clamped below to
        // the nearest point of the segment. For the edge (0,0)-(10,0), the point (3,4) gives t =
        // 0.3 and distance 4, while (-3,4) gives t = -0.3, clamped to 0, so distance 5. A
        // zero-length edge uses t = 0, the distance to its vertex.
        double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(ax + t * dx - x, ay + t * dy - y));
    }
    return best;
}

} // namespace

TEST(HatchRealData, EveryLayerMatchesTheLiteralSweepAndStaysInTheMaterial)
{
    // The test is skipped, not failed, when the shared data folder is absent.
    const std::filesystem::path folder = std::filesystem::path(VEMO_SHARED_DATA_DIR) / "cli";
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "no shared data at " << folder;
    CScriptedPlatform platform;
    int hatchedLayers = 0;
    std::size_t vectors = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".cli")
            continue;
        const std::string path = entry.path().string();
        CCli cli;
        ASSERT_TRUE(cli.Load(path)) << path;
        CCliDataDoc& doc = cli.m_data;
        ASSERT_TRUE(doc.OpenLayerFile()) << path;
        PromptState prompt = PROMPT_GO_ON;
        // One context serves every layer of a file. Its planes are cleared per layer and its
        // slices are replaced per layer, so the hatch space and alternating orientation carry
        // over.
        Context ctx(0.25f, ORIENT_ALTERNATE);
        int layer = 0;
        while (!doc.AtEndOfLayers()) {
            // Clearing both before reading keeps the previous layer's slices and planes out of
            // this layer's hatch and checks.
            doc.ClearLayers();
            ctx.ClearPlanes();
            // Code 2 stops the whole test. Only codes 1 and 3 with at least one slice are hatched;
            // any other layer is passed over without advancing the layer counter.
            const int r = Code(doc.ReadNextLayer(prompt));
            ASSERT_NE(r, 2) << path;
            if ((r != 1 && r != 3) || doc.m_layers.empty())
                continue;
            std::vector<CSlice*> slices;
            for (auto& s : doc.m_layers)
                slices.push_back(s.get());
            ctx.m_slices = slices;
            CScan::HatchLayer(ctx);
            // The line-by-line comparison runs only when there is one plane per slice, so plane p
            // pairs with slice p. Otherwise it is skipped, but ordering and the material check
            // below still run.
            for (std::size_t p = 0; p < ctx.m_planes.size() && ctx.m_planes.size() == slices.size(); ++p) {
                const CScanPlane& plane = ctx.m_planes[p];
                // Paths are claimed in contour order: each outer contour whose reference sweep
                // yields lines takes the next path, and an outer with no reference lines takes
                // none.
                std::size_t next = 0;
                for (const auto& loop : slices[p]->m_loops) {
                    if (loop->m_nType != LOOP_OUTER)
                        continue;
                    std::vector<RefLine> ref = RefHatch(*loop, ctx.m_hatchSpace, plane.m_orientation);
                    if (ref.empty())
                        continue;
                    ASSERT_LT(next, plane.m_paths.size()) << path << " layer " << layer;
                    const CPlanePath& made = plane.m_paths[next++];
                    ASSERT_EQ(made.m_lines.size(), ref.size()) << path << " layer " << layer;
                    // Lines put at the head leave the path in reverse sweep order, so the first
                    // line's coordinate decides the direction in which to compare.
                    if (made.m_lines.front().m_coord != ref.front().c)
                        std::reverse(ref.begin(), ref.end());   // lines put at the head
                    for (std::size_t k = 0; k < ref.size(); ++k) {
                        const CScanLine& line = made.m_lines[k];
                        ASSERT_EQ(line.m_coord, ref[k].c) << path << " layer " << layer;
                        ASSERT_EQ(line.m_direction, ref[k].direction) << path << " layer " << layer;
                        ASSERT_EQ(line.m_scanPoints.size(), ref[k].points.size()) << path << " layer " << layer;
                        for (std::size_t i = 0; i < ref[k].points.size(); ++i)
                            ASSERT_EQ(line.m_scanPoints[i].m_value, ref[k].points[i]) << path << " layer " << layer;
                    }
                }
                // Every path of the plane must have been claimed by some outer contour.
                EXPECT_EQ(next, plane.m_paths.size()) << path << " layer " << layer;
            }
            // Even layers, starting at 0, are ordered nearest-first; odd layers use the
            // depth-extent order.
            CScan::OrderLayer(ctx, layer % 2 ? PATH_DEPTH_EXTENT : PATH_NEAREST);
            ++hatchedLayers;
            ++layer;
            for (std::size_t p = 0; p < ctx.m_planes.size(); ++p) {
                // A plane beyond the slice count is checked against slice 0.
                const CSlice& slice = *slices.at(p < slices.size() ? p : 0);
                for (const CPlanePath& planePath : ctx.m_planes[p].m_paths) {
                    vectors += planePath.m_scanPath.size();
                    for (const C2DLine& v : planePath.m_scanPath) {
                        // The midpoint is summed in double so float rounding of the sum cannot
                        // push it across a contour.
                        const double mx = (static_cast<double>(v.m_ptStart.m_x) + v.m_ptEnd.m_x) / 2;
                        const double my = (static_cast<double>(v.m_ptStart.m_y) + v.m_ptEnd.m_y) / 2;
                        bool inside = false, onEdge = false;
                        // The midpoint is in the material when it lies in some outer contour and
                        // in none of that contour's holes. Lying within 1e-3 of the boundary of an
                        // outer it misses, or of a hole it falls in, is also accepted, which
                        // covers vectors that end on a contour.
                        for (const CSliceLoop* outer : slice.m_outerLoops) {
                            if (!InPolygon(outer->m_points, mx, my)) {
                                onEdge = onEdge || ToBoundary(outer->m_points, mx, my) < 1e-3;
                                continue;
                            }
                            bool inHole = false;
                            for (const CSliceLoop* hole : outer->m_related) {
                                if (InPolygon(hole->m_points, mx, my)) {
                                    inHole = true;
                                    onEdge = onEdge || ToBoundary(hole->m_points, mx, my) < 1e-3;
                                }
                            }
                            inside = inside || !inHole;
                        }
                        EXPECT_TRUE(inside || onEdge) << path << " layer " << layer << " at " << mx << ", " << my;
                    }
                }
            }
        }
        doc.CloseLayerFile();
    }
    // Minimum totals keep a nearly empty data folder from passing without checking anything.
    EXPECT_GT(hatchedLayers, 50);
    EXPECT_GT(vectors, 10000u);
}
