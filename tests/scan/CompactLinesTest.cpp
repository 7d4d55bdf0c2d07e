// Hatching that keeps only what path planning needs (m_keepAllLines false,
// as the machine-file export hatches) against hatching that keeps every
// line: the same vectors, the same lines with vectors, the same planned
// paths and the same bytes written, bit for bit; and the lines kept grow
// with the vectors, not with the lines swept.
#include "ScanFixtures.h"

#include "cli/Cli.h"
#include "io/MemoryStream.h"
#include "layer/Slice.h"
#include "platform/ScriptedPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace scantest;

namespace {

// Gives n vertices spaced evenly on a circle of radius r around (cx, cy), starting at the angle
// turn in radians. For example, n 4 and turn 0 give (cx+r, cy), (cx, cy+r), (cx-r, cy), (cx,
// cy-r). The angles are worked in double and narrowed to float.
std::vector<C2DPoint> Polygon(float cx, float cy, float r, int n, float turn)
{
    std::vector<C2DPoint> p;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n + turn;
        p.push_back({static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
    }
    return p;
}

// Copies the raw object bytes, so that comparisons are bit for bit (a -0 differs from a 0). An
// empty vector skips memcpy, because its data() may be null, and memcpy with null is undefined
// even for zero bytes.
template <class T> std::vector<std::uint8_t> Bytes(const std::vector<T>& v)
{
    std::vector<std::uint8_t> b(v.size() * sizeof(T));
    if (!v.empty())
        std::memcpy(b.data(), v.data(), b.size());
    return b;
}

// What hatching and planning one layer gives: per plane path the pool, the
// lines that make vectors (coordinate, direction, vector indices), then for
// every strategy the planned paths and the bytes of both layouts, separate
// and connected.
struct Outcome {
    // One entry per plane path: the bytes of that path's m_vectors.
    std::vector<std::vector<std::uint8_t>> pools;
    // One entry per path: coordinate, direction and vector indices of only the lines that have
    // vectors. Empty lines are left out, so the two modes may differ in empty lines and still
    // compare equal.
    std::vector<std::vector<std::uint8_t>> lines;
    // One entry per strategy and path: the bytes of m_scanPath after Order.
    std::vector<std::vector<std::uint8_t>> planned;
    // Four entries per strategy and plane: connect 0 and 1, each untagged and tagged.
    std::vector<std::vector<std::uint8_t>> written;
    // linesKept counts every line, empty ones included; paths counts plane paths over all layers.
    std::size_t linesKept = 0, linesWithVectors = 0, paths = 0;
};

// Hatches layers layers with one Context, so state that carries from layer to layer (orientation
// alternation, line order) moves on as in an export. keepAll sets m_keepAllLines, and lineOrder is
// the starting order for both axes.
Outcome Run(std::vector<CSlice*> slices, float h, int orientation, int lineOrder, bool keepAll, int layers = 1)
{
    Context ctx(h, orientation);
    ctx.m_keepAllLines = keepAll;
    ctx.m_nScanDirX = ctx.m_nScanDirY = lineOrder;
    ctx.m_slices = slices;
    Outcome out;
    for (int layer = 0; layer < layers; ++layer) {
        // Each layer starts with no planes, so m_planes holds only the layer just hatched.
        ctx.ClearPlanes();
        CScan::HatchLayer(ctx);
        for (const CScanPlane& plane : ctx.m_planes) {
            for (const CPlanePath& path : plane.m_paths) {
                ++out.paths;
                out.pools.push_back(Bytes(path.m_vectors));
                std::vector<std::uint8_t> lines;
                for (const CScanLine& line : path.m_lines) {
                    ++out.linesKept;
                    if (line.m_vectors.empty())
                        continue;
                    ++out.linesWithVectors;
                    // The direction is stored as a float, so that the head is one float array.
                    const std::vector<float> head = {line.m_coord, static_cast<float>(line.m_direction)};
                    for (auto part : {Bytes(head), Bytes(line.m_vectors)})
                        lines.insert(lines.end(), part.begin(), part.end());
                }
                out.lines.push_back(lines);
            }
        }
        for (int strategy : {PATH_NEAREST, PATH_EXTENT, PATH_DEPTH, PATH_DEPTH_EXTENT}) {
            // Each strategy orders its own copy. Ordering ctx.m_planes in place would hand one
            // strategy's result to the next.
            std::vector<CScanPlane> planes = ctx.m_planes;
            for (CScanPlane& plane : planes) {
                plane.Order(strategy);
                for (const CPlanePath& path : plane.m_paths)
                    out.planned.push_back(Bytes(path.m_scanPath));
                for (int connect : {0, 1})
                    for (int tagged : {0, 1}) {
                        CMemoryStream file;
                        plane.WritePaths(file, connect, h, tagged);
                        out.written.push_back(file.Bytes());
                    }
            }
        }
    }
    return out;
}

// For each orientation and each starting line order, runs once keeping every line and once
// compacting, then compares the outcomes. where labels every failure with the case.
void ExpectSame(std::vector<CSlice*> slices, float h, const std::string& what, int layers = 1,
                std::vector<int> orientations = {ORIENT_X, ORIENT_Y, ORIENT_ALTERNATE})
{
    for (int orientation : orientations) {
        for (int order : {LINE_APPEND, LINE_PREPEND}) {
            const Outcome all = Run(slices, h, orientation, order, true, layers);
            const Outcome kept = Run(slices, h, orientation, order, false, layers);
            const std::string where = what + " orientation " + std::to_string(orientation) + " order " +
                                      std::to_string(order);
            // A fatal check: with different path counts, the comparisons that follow mean nothing.
            ASSERT_EQ(kept.paths, all.paths) << where;
            EXPECT_TRUE(kept.pools == all.pools) << where;
            EXPECT_TRUE(kept.lines == all.lines) << where;
            EXPECT_TRUE(kept.planned == all.planned) << where;
            EXPECT_TRUE(kept.written == all.written) << where;
            EXPECT_EQ(kept.linesWithVectors, all.linesWithVectors) << where;
            // Each line without vectors left at most one empty line, and
            // never two in a row.
            EXPECT_LE(kept.linesKept, 2 * kept.linesWithVectors + kept.paths) << where;
        }
    }
}

// BuildTopology decides the LOOP_UNDECIDED loops. A Stopped result fails the test, but ASSERT in a
// void helper only returns from the helper, and the caller goes on.
void Topology(CSlice& slice)
{
    PromptState prompt = PROMPT_GO_ON;
    ASSERT_NE(slice.BuildTopology(prompt), LayerRead::Stopped);
}

} // namespace

TEST(CompactLines, SameVectorsPathsAndBytesAsKeepingEveryLine)
{
    // Any question asked while building topology gets its answer from the scripted platform, not
    // from a front end.
    CScriptedPlatform platform;
    // The fixed seed repeats the same shapes on each run. One generator serves all kinds and
    // rounds, so each round draws new shapes.
    std::mt19937 rng(77);
    struct Kind {
        const char* name;
        std::function<void(CSlice&, std::mt19937&)> make;
    };
    const Kind kinds[] = {
        {"nested squares narrower than the hatch space",
         [](CSlice& s, std::mt19937&) {
             // The half-widths step by 0.07, so neighbouring squares lie 0.07 apart, less than
             // both hatch spaces tried.
             for (int k = 1; k <= 80; ++k)
                 AddContour(s, Rect(100 - 0.07f * k, 100 - 0.07f * k, 100 + 0.07f * k, 100 + 0.07f * k), LOOP_UNDECIDED);
         }},
        {"nested turned polygons, rings about as wide as the hatch space",
         [](CSlice& s, std::mt19937& r) {
             // turn is one of 0, 0.01 … 0.99 radians, the same for every ring of a round.
             const float turn = 0.01f * static_cast<float>(r() % 100);
             for (int k = 1; k <= 40; ++k)
                 AddContour(s, Polygon(60, 60, 0.5f * k + 0.01f * static_cast<float>(r() % 5), 5 + k % 7, turn),
                            LOOP_UNDECIDED);
         }},
        {"a plate with a row of slots and islands in them",
         [](CSlice& s, std::mt19937& r) {
             AddContour(s, Rect(10, 10, 90, 60), LOOP_UNDECIDED);
             for (int k = 0; k < 12; ++k) {
                 const float x = 14.0f + 6.0f * k;
                 // The slots are 0.3 to 0.45 wide and 6 apart. The two polygons, of radius 1.0 and
                 // 1.1, are centred 3 to the right of each slot's left edge.
                 AddContour(s, Rect(x, 15, x + 0.3f + 0.05f * static_cast<float>(r() % 4), 55), LOOP_UNDECIDED);
                 AddContour(s, Polygon(x + 3, 35, 1.0f, 7, 0.3f), LOOP_UNDECIDED);
                 AddContour(s, Polygon(x + 3, 35, 1.1f, 9, 0.1f), LOOP_UNDECIDED);
             }
         }},
        {"random stars on a grid, vertices on the lines",
         [](CSlice& s, std::mt19937& r) {
             std::uniform_real_distribution<float> at(20, 80);
             for (int k = 0; k < 10; ++k) {
                 // The centre lies in 20..80, the radius in 4..18, with 6 to 35 vertices.
                 std::vector<C2DPoint> p = Polygon(at(r), at(r), 4 + static_cast<float>(r() % 15), 6 + static_cast<int>(r() % 30),
                                                   0.0f);
                 for (C2DPoint& q : p)
                     q = {std::round(q.m_x * 2) / 2 + (r() % 5 ? 0.0f : 3.0e-6f), std::round(q.m_y * 2) / 2};
                 AddContour(s, p, LOOP_UNDECIDED);
             }
         }},
    };
    for (const Kind& kind : kinds) {
        for (int round = 0; round < 3; ++round) {
            CSlice slice;
            kind.make(slice, rng);
            Topology(slice);
            // Each shape is hatched at two spaces, 0.1 and 0.3.
            for (float h : {0.1f, 0.3f})
                ExpectSame({&slice}, h, std::string(kind.name) + " round " + std::to_string(round) + " h " +
                                            std::to_string(h));
        }
    }
}

TEST(CompactLines, RunsOfLinesWithoutVectorsEndWhereTheLinesChange)
{
    // Built by hand (types and hole links set directly), each where a run of
    // lines that make no vector meets something that changes the lines.
    const float h = 0.25f;
    std::vector<std::function<void(CSlice&)>> layers = {
        // Wedges whose width passes the hatch space just before the top.
        [&](CSlice& s) {
            for (int k = 0; k < 8; ++k) {
                // The bottom width w0 runs from 0.21 at k 0 to 0.28 at k 7, so it crosses h = 0.25
                // at k 4. The top width w1 is 0.2525 at k 0 and is always above h.
                const float x = 10.0f + 3.0f * k, w0 = h - 0.04f + 0.01f * k, w1 = h + 0.0025f * static_cast<float>(k + 1);
                AddContour(s, {{x, 10}, {x + w0, 10}, {x + w1, 60}, {x, 60}}, LOOP_OUTER);
            }
        },
        // Narrow spikes whose tips lie within the vertex tolerance of a line,
        // just above or below it: the line through the tip makes no crossing.
        [&](CSlice& s) {
            for (int k = 0; k < 12; ++k) {
                const float x = 10.0f + 2.0f * k, y0 = 5.0f + 0.37f * k;
                // c is y0 plus 40 + k steps of h, added one float addition at a time.
                float c = y0;
                for (int i = 0; i < 40 + k; ++i)
                    c = c + h;
                // The tip moves by ±6e-6 times 1 to 3. For example, k 0 gives -6e-6, k 1 gives
                // +1.2e-5 and k 2 gives -1.8e-5.
                const float tip = c + (k % 2 ? 6.0e-6f : -6.0e-6f) * static_cast<float>(1 + k % 3);
                AddContour(s, {{x - 0.02f, y0}, {x + 0.02f, y0}, {x, tip}}, LOOP_OUTER);
            }
        },
        // A hole wider than its narrow outer contour, entering half way up.
        [&](CSlice& s) {
            // The outer contour is 0.1 wide, narrower than h, and the hole is 10 wide from y 20 to
            // 30. The second outer has a narrow hole inside it and a wide one crossing it at y 25
            // to 26.
            CSliceLoop& outer = AddContour(s, Rect(10, 0, 10.1f, 50), LOOP_OUTER);
            AttachHole(outer, AddContour(s, Rect(5, 20, 15, 30), LOOP_INNER));
            CSliceLoop& other = AddContour(s, Rect(20, 0, 20.1f, 50), LOOP_OUTER);
            AttachHole(other, AddContour(s, Rect(20.02f, 10, 20.05f, 40), LOOP_INNER));
            AttachHole(other, AddContour(s, Rect(15, 25, 25, 26), LOOP_INNER));
        },
    };
    for (std::size_t i = 0; i < layers.size(); ++i) {
        CSlice slice;
        layers[i](slice);
        // Finish, not Topology, because the loop types and hole links are already set by hand.
        Finish(slice);
        ExpectSame({&slice}, h, "layer " + std::to_string(i));
    }
}

TEST(CompactLines, TwoSlicesAndLayersAlternating)
{
    // Two slices over four layers, so that the line order per slice and the orientation
    // alternation both carry across layers.
    CScriptedPlatform platform;
    CSlice a, b;
    for (int k = 1; k <= 30; ++k)
        AddContour(a, Rect(50 - 0.12f * k, 50 - 0.12f * k, 50 + 0.12f * k, 50 + 0.12f * k), LOOP_UNDECIDED);
    for (int k = 1; k <= 20; ++k)
        AddContour(b, Polygon(70, 40, 0.3f * k, 6, 0.2f), LOOP_UNDECIDED);
    Topology(a);
    Topology(b);
    ExpectSame({&a, &b}, 0.2f, "two slices, four layers", 4);
}

TEST(CompactLines, SharedCliFiles)
{
    // The test is skipped where the shared data folder is absent.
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
        int k = 0;
        // ClearLayers before each read leaves only the current layer in m_layers. A Stopped read
        // ends the file.
        while (!doc.AtEndOfLayers()) {
            doc.ClearLayers();
            if (doc.ReadNextLayer(prompt) == LayerRead::Stopped)
                break;
            // every seventh layer, to keep the test short
            if (doc.m_layers.empty() || k++ % 7)
                continue;
            std::vector<CSlice*> slices;
            for (auto& s : doc.m_layers)
                slices.push_back(s.get());
            // Only the alternating orientation is run, to keep the test short. k has already been
            // counted up, so the label is the number of non-empty layers read so far.
            ExpectSame(slices, 0.1f, entry.path().filename().string() + " layer " + std::to_string(k), 1,
                       {ORIENT_ALTERNATE});
            ++layers;
        }
    }
    // Across all files, more than 20 sampled layers are required, so a folder with no usable
    // layers cannot pass unnoticed.
    EXPECT_GT(layers, 20);
}
