// Hatching, planning and drawing speed of the scan engine on plate-like layers.
#include "PlateFixture.h"
#include "layer/Slice.h"
#include "platform/DrawSurface.h"
#include "scan/NearestOrder.h"
#include "scan/Scan.h"
#include "scan/ScanContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

std::vector<C2DPoint> Circle(float cx, float cy, float r, int n) { return BenchCircle(cx, cy, r, n); }
// Thin wrappers over the shared plate fixture.
std::unique_ptr<CSlice> Plate(float size, int holesPerSide, float radius)
{
    return BenchPlate(size, holesPerSide, radius);
}

// The square of 100 mm with three round holes.
std::unique_ptr<CSlice> SquareWithThreeHoles()
{
    // The loop types and outer–hole links are set by hand, so hatching gets a layer whose topology
    // is already decided.
    auto slice = std::make_unique<CSlice>();
    CSliceLoop& outer = slice->AddLoop();
    outer.m_points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    outer.m_nType = LOOP_OUTER;
    for (int k = 0; k < 3; ++k) {
        CSliceLoop& hole = slice->AddLoop();
        // Hole centres (25, 30), (50, 50) and (75, 70), radius 10, each a 64-gon.
        hole.m_points = Circle(25.0f + 25.0f * k, 30.0f + 20.0f * k, 10.0f, 64);
        hole.m_nType = LOOP_INNER;
        outer.m_related.push_back(&hole);
        hole.m_related.push_back(&outer);
    }
    slice->ComputeBoxes();
    return slice;
}

// Hatches the one slice and, when strategy is above 0, orders the result; strategy 0 times
// hatching alone.
void Run(benchmark::State& state, CSlice& slice, float hatch, int strategy)
{
    CScanContext ctx;
    ctx.m_hatchSpace = hatch;
    ctx.m_nFileKind = FileKind::Cli;
    ctx.m_slices = {&slice};
    std::size_t vectors = 0;
    for (auto _ : state) {
        // Planes left by the previous iteration are cleared first, so each iteration starts from
        // an empty context.
        ctx.ClearPlanes();
        CScan::HatchLayer(ctx);
        if (strategy > 0)
            CScan::OrderLayer(ctx, strategy);
        // Counts the vectors in the first path of the first plane; at() throws if hatching
        // produced none.
        vectors = ctx.m_planes.at(0).m_paths.at(0).m_vectors.size();
        benchmark::DoNotOptimize(ctx.m_planes.data());
    }
    state.counters["vectors"] = static_cast<double>(vectors);
}

void BM_Square3Holes_HatchPlan4_04mm(benchmark::State& state)
{
    auto slice = SquareWithThreeHoles();
    Run(state, *slice, 0.4f, PATH_DEPTH_EXTENT);
}
BENCHMARK(BM_Square3Holes_HatchPlan4_04mm)->Unit(benchmark::kMillisecond);

void BM_Plate400Holes_Hatch_01mm(benchmark::State& state)
{
    // 200 mm plate, 20 holes per side: pitch 10 mm, 400 holes of radius 4.
    auto slice = Plate(200.0f, 20, 4.0f);
    Run(state, *slice, 0.1f, 0);
}
BENCHMARK(BM_Plate400Holes_Hatch_01mm)->Unit(benchmark::kMillisecond);

void BM_Plate400Holes_HatchPlan4_01mm(benchmark::State& state)
{
    auto slice = Plate(200.0f, 20, 4.0f);
    Run(state, *slice, 0.1f, PATH_DEPTH_EXTENT);
}
BENCHMARK(BM_Plate400Holes_HatchPlan4_01mm)->Unit(benchmark::kMillisecond);

void BM_Plate400Holes_HatchPlan2_01mm(benchmark::State& state)
{
    auto slice = Plate(200.0f, 20, 4.0f);
    Run(state, *slice, 0.1f, PATH_EXTENT);
}
BENCHMARK(BM_Plate400Holes_HatchPlan2_01mm)->Unit(benchmark::kMillisecond);

// Strategy 1 alone on the hatch vectors of a plate with larger holes (40,000 vectors).
void BM_NearestVector_40k(benchmark::State& state)
{
    auto slice = Plate(200.0f, 20, 4.75f);
    CScanContext ctx;
    ctx.m_hatchSpace = 0.1f;
    ctx.m_nFileKind = FileKind::Cli;
    ctx.m_slices = {slice.get()};
    CScan::HatchLayer(ctx);
    // Hatched once; each timed iteration orders a copy made while timing is paused, so every run
    // starts from the same unordered vectors whatever OrderNearest does to work.
    const std::vector<C2DLine> pool = ctx.m_planes.at(0).m_paths.at(0).m_vectors;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<C2DLine> work = pool;
        std::vector<C2DLine> path;
        state.ResumeTiming();
        OrderNearest(work, path);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["vectors"] = static_cast<double>(pool.size());
}
BENCHMARK(BM_NearestVector_40k)->Unit(benchmark::kMillisecond);

// A surface that only counts: the cost of the core's drawing walk.
class CCountingSurface : public IDrawSurface {
public:
    void SelectPen(PenStyle, int, Colour) override { ++m_calls; }
    void RestorePen() override { ++m_calls; }
    // Move and line calls are folded into m_sum, giving DoNotOptimize a value that depends on
    // every call; m_calls counts only pen selections and restores.
    void MoveTo(int x, int y) override { m_sum += x + y; }
    void LineTo(int x, int y) override { m_sum += x - y; }
    long long m_calls = 0;
    long long m_sum = 0;
};

void BM_DrawPlate_40k_1600x1000(benchmark::State& state)
{
    auto slice = Plate(200.0f, 20, 4.75f);
    CScanContext ctx;
    ctx.m_hatchSpace = 0.1f;
    ctx.m_nFileKind = FileKind::Cli;
    ctx.m_slices = {slice.get()};
    CScan::HatchLayer(ctx);
    CScan::OrderLayer(ctx, PATH_DEPTH_EXTENT);
    CCountingSurface surface;
    for (auto _ : state) {
        // The two registered arguments, 0 and 1, are passed as DrawPaths' sixth argument.
        ctx.m_planes[0].DrawPaths(0, surface, 1600, 1000, 0xFF0000, static_cast<int>(state.range(0)), 1.0f, -100.0f,
                                  -100.0f);
        benchmark::DoNotOptimize(surface.m_sum);
    }
    // Pen calls per iteration, since the surface keeps counting across iterations.
    state.counters["pens"] = static_cast<double>(surface.m_calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawPlate_40k_1600x1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
