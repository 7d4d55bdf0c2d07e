// The crossing index against the literal ray test: every contour asked about
// every test point with CountCrossings / IsInside. Types and hole links must
// agree exactly on nested, touching, crossing, grid-aligned, degenerate and
// not-finite contours, on real layers, and through CSlice on a layer large
// enough that the topology takes the index.
#include "cli/Cli.h"
#include "geometry/P2DLine.h"
#include "layer/CrossingIndex.h"
#include "layer/Slice.h"
#include "platform/ScriptedPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {
using Points = std::vector<C2DPoint>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

void Add(CSlice& slice, Points pts)
{
    CSliceLoop& loop = slice.AddLoop();
    loop.m_points = std::move(pts);
    loop.m_nPointCount = static_cast<std::int32_t>(loop.m_points.size());
}

Points Rect(float x0, float y0, float x1, float y1, bool cw = false)
{
    if (cw)
        return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

Points Ring(float cx, float cy, float r, int n, float turn = 0.0f)
{
    Points p;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n + turn;
        p.push_back({static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
    }
    return p;
}

std::vector<CSliceLoop*> Loops(CSlice& slice)
{
    std::vector<CSliceLoop*> all;
    for (auto& loop : slice.m_loops)
        all.push_back(loop.get());
    return all;
}

// The literal parity test over every other contour.
std::vector<std::uint16_t> LiteralTypes(const std::vector<CSliceLoop*>& all)
{
    std::vector<std::uint16_t> types;
    for (CSliceLoop* loop : all) {
        long crossings = 0;
        for (CSliceLoop* other : all) {
            if (other == loop)
                continue;
            float nearest = NEAREST_NONE;
            crossings += other->CountCrossings(loop->m_ptTest, nearest);
        }
        types.push_back(crossings % 2 == 0 ? LOOP_OUTER : LOOP_INNER);
    }
    return types;
}

// The literal search for the enclosing outer contour of each inner one.
std::vector<const CSliceLoop*> LiteralLinks(const std::vector<CSliceLoop*>& outers,
                                            const std::vector<CSliceLoop*>& inners)
{
    std::vector<const CSliceLoop*> links;
    for (CSliceLoop* inner : inners) {
        float best = NEAREST_NONE;
        const CSliceLoop* found = nullptr;
        for (CSliceLoop* outer : outers) {
            float nearest = NEAREST_NONE;
            if (outer->IsInside(inner->m_ptTest, nearest) && nearest < best) {
                best = nearest;
                found = outer;
            }
        }
        links.push_back(found);
    }
    return links;
}

// Both answers of the index against the literal ones, for every contour of
// the slice taken as asked (after clean-up, boxes and test points as the
// topology has them). Returns the number of holes linked.
int ExpectSameAsLiteral(CSlice& slice, const std::string& what)
{
    slice.ComputeBoxes();
    slice.CleanContours();
    std::vector<CSliceLoop*> all = Loops(slice);
    for (CSliceLoop* loop : all)
        loop->ChooseTestPoint();
    const std::vector<std::uint16_t> expected = LiteralTypes(all);
    CCrossingIndex::TypeByParity(all, all);
    std::vector<CSliceLoop*> outers, inners;
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->m_nType, expected[i]) << what << ": contour " << i;
        (all[i]->m_nType == LOOP_OUTER ? outers : inners).push_back(all[i]);
    }
    const std::vector<const CSliceLoop*> links = LiteralLinks(outers, inners);
    for (CSliceLoop* inner : inners)
        inner->m_related.clear();
    CCrossingIndex::LinkToEnclosing(outers, inners);
    int linked = 0;
    for (std::size_t i = 0; i < inners.size(); ++i) {
        const CSliceLoop* made = inners[i]->m_related.empty() ? nullptr : inners[i]->m_related.front();
        EXPECT_EQ(made, links[i]) << what << ": hole " << i;
        EXPECT_LE(inners[i]->m_related.size(), 1u);
        linked += links[i] != nullptr;
    }
    return linked;
}

// A random star around (cx, cy) on a half-unit grid, now and then nudged by
// less than the tolerance, with repeated points.
Points Star(std::mt19937& rng, float cx, float cy, float rMin, float rMax, int n, float grid)
{
    std::uniform_real_distribution<float> r(rMin, rMax);
    Points p;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        const float rad = r(rng);
        float x = static_cast<float>(cx + rad * std::cos(a));
        float y = static_cast<float>(cy + rad * std::sin(a));
        if (grid > 0) {
            x = std::round(x / grid) * grid;
            y = std::round(y / grid) * grid;
        }
        if (rng() % 7 == 0)
            y += (rng() % 2 ? 1 : -1) * 3.0e-6f;
        p.push_back({x, y});
        if (k > 2 && rng() % 20 == 0)
            p.push_back(p[rng() % p.size()]);
    }
    return p;
}

// Where the ray test puts the crossing of edge a-b with the line at height y.
float RayCrossing(const C2DPoint& a, const C2DPoint& b, float y)
{
    float x = 0.0f;
    CP2DLine(&a, &b).ClassifyRay(C2DPoint(-kInf, y), x);
    return x;
}

// Test points within a few units in the last place of other contours'
// crossings, where only the ray test's own rounding decides. Among them
// edges whose rounded crossing lies left of both their ends, so that a
// contour's box can begin right of a point its edge is said to pass left of.
void PointsOnCrossings(CSlice& s, std::mt19937& rng)
{
    std::uniform_real_distribution<float> u(0, 1000);
    int made = 0;
    while (made < 12) {
        C2DPoint a(u(rng), u(rng)), b(u(rng), u(rng));
        if (!(b.m_x < a.m_x) || a.m_y == b.m_y)
            continue;
        float y = b.m_y;
        for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k)
            y = std::nextafter(y, a.m_y);
        const float x = RayCrossing(a, b, y);
        const bool leftOfBoth = x < b.m_x;
        if (made < 6 && !leftOfBoth)
            continue;
        ++made;
        const C2DPoint d(a.m_x + 5, (a.m_y + b.m_y) / 2);
        Add(s, {a, b, d});                                   // its box begins at b
        Add(s, {a, b, d, C2DPoint(b.m_x - 50, a.m_y)});      // its box begins far left
        float tx = x;
        for (int k = 0; k < 2; ++k)
            tx = std::nextafter(tx, -kInf);
        for (int k = -2; k <= 2; ++k, tx = std::nextafter(tx, kInf))
            Add(s, {{tx, y}, {tx - 0.5f, y + 0.25f}, {tx - 0.5f, y - 0.25f}});
    }
}

} // namespace

TEST(CrossingIndex, AgreesWithTheLiteralRayTest)
{
    CScriptedPlatform platform;
    std::mt19937 rng(20240611);
    struct Kind {
        const char* name;
        std::function<void(CSlice&, std::mt19937&)> make;
    };
    const Kind kinds[] = {
        {"nested squares, alternating directions",
         [](CSlice& s, std::mt19937&) {
             for (int k = 1; k <= 60; ++k)
                 Add(s, Rect(100 - k * 0.5f, 100 - k * 0.5f, 100 + k * 0.5f, 100 + k * 0.5f, k % 2));
         }},
        {"nested rings of many points, each with islands",
         [](CSlice& s, std::mt19937& r) {
             for (int k = 1; k <= 25; ++k)
                 Add(s, Ring(50, 50, 2.0f * k, 12 + 4 * k, 0.01f * static_cast<float>(r() % 100)));
             for (int k = 0; k < 15; ++k)
                 Add(s, Ring(50 + 2.0f * k + 1, 50, 0.4f, 8));
         }},
        {"nested contours closer than the rounding margin",
         [](CSlice& s, std::mt19937&) {
             for (int k = 1; k <= 40; ++k) {
                 const float d = 1.0f + 2.0e-6f * static_cast<float>(k);
                 Add(s, Rect(500 - d * k, 300 - d * k, 500 + d * k, 300 + d * k));
                 Add(s, Rect(500 - d * k + 1.0e-6f, 300 - d * k - 1.0e-6f, 500 + d * k + 1.0e-6f, 300 + d * k));
             }
         }},
        {"a grid of squares sharing edges, rows and corners",
         [](CSlice& s, std::mt19937& r) {
             for (int i = 0; i < 12; ++i)
                 for (int j = 0; j < 8; ++j)
                     if (r() % 5)
                         Add(s, Rect(10.0f * i, 10.0f * j, 10.0f * i + (r() % 3 ? 10.0f : 6.0f),
                                     10.0f * j + 10.0f, r() % 2));
             Add(s, Rect(-5, -5, 125, 85));
             Add(s, Rect(-5, -5, 125, 85));   // twice the same contour
             Add(s, Rect(20, 20, 30, 30));    // on top of a grid square
         }},
        {"random stars on a grid, crossing and overlapping each other",
         [](CSlice& s, std::mt19937& r) {
             std::uniform_real_distribution<float> at(10, 90);
             for (int k = 0; k < 45; ++k)
                 Add(s, Star(r, at(r), at(r), 2, 30, 3 + static_cast<int>(r() % 40), 0.5f));
         }},
        {"random stars in nests",
         [](CSlice& s, std::mt19937& r) {
             for (int k = 1; k <= 30; ++k)
                 Add(s, Star(r, 60, 60, 1.6f * k, 1.6f * k + 1.2f, 24 + static_cast<int>(r() % 30), 0.0f));
             for (int k = 0; k < 10; ++k)
                 Add(s, Star(r, 40 + 4.0f * k, 62, 0.5f, 1.5f, 6, 0.25f));
         }},
        {"degenerate contours: single points, pairs, needles, empty",
         [](CSlice& s, std::mt19937& r) {
             for (int k = 1; k <= 30; ++k)
                 Add(s, Rect(-1.0f * k, -1.0f * k, 1.0f * k, 1.0f * k));
             for (int k = 0; k < 20; ++k) {
                 const float x = static_cast<float>(r() % 40) - 20, y = static_cast<float>(r() % 40) - 20;
                 switch (k % 4) {
                 case 0: Add(s, {{x, y}}); break;
                 case 1: Add(s, {{x, y}, {x + 3, y + 1}}); break;
                 case 2: Add(s, {{x, y}, {x + 5, y}, {x + 2, y}}); break;
                 default: Add(s, {}); break;
                 }
             }
         }},
        {"coordinates that are not finite",
         [](CSlice& s, std::mt19937& r) {
             for (int k = 1; k <= 30; ++k)
                 Add(s, Rect(100 - 2.0f * k, 100 - 2.0f * k, 100 + 2.0f * k, 100 + 2.0f * k));
             for (int k = 0; k < 8; ++k) {
                 Points p = Ring(100 + static_cast<float>(r() % 20), 100, 3 + static_cast<float>(k), 6);
                 (k % 2 ? p[r() % p.size()].m_x : p[r() % p.size()].m_y) = k % 3 == 0 ? kNaN : (k % 3 == 1 ? kInf : -kInf);
                 Add(s, std::move(p));
             }
         }},
        {"coordinates so near zero that the ray test's products vanish",
         [](CSlice& s, std::mt19937&) {
             // bottoms that cross the line y = 0 right of the points, within 1e-23 of it
             for (int k = 1; k <= 15; ++k)
                 Add(s, {{0, 9.0e-24f}, {1.0f * k, -1.0e-24f}, {1.0f * k, 2.0f * k}, {0, 2.0f * k}});
             for (int j = 0; j < 6; ++j)
                 Add(s, {{0.5f * j, 0}, {0.5f * j - 0.2f, 0.1f}, {0.5f * j - 0.2f, -0.1f}});
             Add(s, {{0, 0}, {1.0e-30f, 5.0e-31f}, {0, 1.0e-30f}});
         }},
        {"coordinates beyond the box limit and beyond a million",
         [](CSlice& s, std::mt19937&) {
             for (int k = 1; k <= 20; ++k)
                 Add(s, Rect(20000 - 10.0f * k, 15000 - 10.0f * k, 20000 + 10.0f * k, 15000 + 10.0f * k));
             for (int k = 1; k <= 6; ++k)
                 Add(s, Rect(-3.0e6f * k, -10, 3.0e6f * k, 10.0f + k));
         }},
        {"test points within the rounding of other contours' crossings", PointsOnCrossings},
        {"test points on other contours' edges and vertices",
         [](CSlice& s, std::mt19937&) {
             for (int k = 1; k <= 20; ++k) {
                 Add(s, Rect(0, 0, 4.0f * k, 4.0f * k));
                 Add(s, Rect(4.0f * k - 2, 0, 4.0f * k, 2));                 // lowest right corner on the line y = 0
                 Add(s, {{4.0f * k, 2}, {4.0f * k + 3, 1}, {4.0f * k + 3, 3}}); // a vertex on a right edge
             }
         }},
    };
    int linked = 0;
    for (const Kind& kind : kinds) {
        for (int round = 0; round < 6; ++round) {
            CSlice slice;
            kind.make(slice, rng);
            // Every contour again, mirrored or turned, so left and right,
            // up and down all take their turn.
            if (round % 2) {
                for (auto& loop : slice.m_loops)
                    for (C2DPoint& p : loop->m_points)
                        p = round % 4 == 1 ? C2DPoint(-p.m_x, p.m_y) : C2DPoint(p.m_y, -p.m_x);
            }
            linked += ExpectSameAsLiteral(slice, std::string(kind.name) + " round " + std::to_string(round));
        }
    }
    EXPECT_GT(linked, 500);
}

TEST(CrossingIndex, AgreesWithTheLiteralRayTestOnRealLayers)
{
    const std::filesystem::path folder = std::filesystem::path(VEMO_SHARED_DATA_DIR) / "cli";
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "no shared data at " << folder;
    CScriptedPlatform platform;
    int layers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".cli")
            continue;
        CCli cli;
        ASSERT_TRUE(cli.Load(entry.path().string()));
        CCliDataDoc& doc = cli.m_data;
        ASSERT_TRUE(doc.OpenLayerFile());
        PromptState prompt = PROMPT_GO_ON;
        while (!doc.AtEndOfLayers()) {
            doc.ClearLayers();
            if (doc.ReadNextLayer(prompt) == LayerRead::Stopped)
                break;
            for (auto& layer : doc.m_layers) {
                if (layer->m_loops.size() < 2)
                    continue;
                ExpectSameAsLiteral(*layer, entry.path().filename().string() + " z " +
                                                std::to_string(layer->m_fHeight));
                ++layers;
            }
        }
    }
    EXPECT_GT(layers, 100);
}

TEST(CrossingIndex, ALayerOfNestedContoursTakesTheIndexAndKeepsItsTopology)
{
    // Enough rings that every hole has thousands of candidate contours; the
    // result must be what the literal tests give.
    CScriptedPlatform platform;
    CSlice slice;
    for (int k = 1; k <= 1500; ++k)
        Add(slice, Rect(1000 - 0.05f * k, 1000 - 0.05f * k, 1000 + 0.05f * k, 1000 + 0.05f * k, k % 3 == 0));
    for (int k = 0; k < 40; ++k)
        Add(slice, Ring(1000 + 0.5f * static_cast<float>(k % 7), 1000 - 0.5f * static_cast<float>(k / 7), 0.1f, 6));
    PromptState prompt = PROMPT_GO_ON;
    ASSERT_NE(slice.BuildTopology(prompt), LayerRead::Nothing);

    std::vector<CSliceLoop*> all = Loops(slice);
    std::vector<std::uint16_t> types;
    for (CSliceLoop* loop : all)
        types.push_back(loop->m_nType);
    // The literal answers on the same contours, from the outermost one
    // (which touches the layer's box) inward.
    const std::vector<std::uint16_t> literal = LiteralTypes(all);
    int holes = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!slice.TouchesLayerBox(*all[i])) {
            ASSERT_EQ(types[i], literal[i]) << "contour " << i;
        }
        holes += types[i] == LOOP_INNER;
    }
    EXPECT_GT(holes, 700);
    EXPECT_EQ(slice.m_outerLoops.size() + slice.m_innerLoops.size(), all.size());
    const std::vector<const CSliceLoop*> links = LiteralLinks(slice.m_outerLoops, slice.m_innerLoops);
    for (std::size_t i = 0; i < slice.m_innerLoops.size(); ++i) {
        const CSliceLoop* inner = slice.m_innerLoops[i];
        const CSliceLoop* made = inner->m_related.empty() ? nullptr : inner->m_related.front();
        ASSERT_EQ(made, links[i]) << "hole " << i;
    }
}
