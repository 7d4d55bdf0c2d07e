// Scan strategies on the plate of the scan engine benchmarks (200 mm, 400
// round holes, hatch space 0.1 mm): rotated hatching, stripes, islands and
// contour scans, each against the classic hatching of the same layer
// measured in the same run (counter "x_classic": CPU time per layer over the
// classic's), and the peak memory over many layers.
#include "BenchSupport.h"
#include "PlateFixture.h"

#include "scan/Scan.h"
#include "scan/ScanContext.h"
#include "strategy/StrategyHatcher.h"
#include "strategy/StrategyLayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

constexpr float HATCH = 0.1f;
constexpr int PATH_STRATEGY = 2;

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

CSlice& Plate()
{
    static const std::unique_ptr<CSlice> plate = BenchPlate(200.0f, 20, 4.0f);
    return *plate;
}

// The classic hatching and ordering of the plate, in X: CPU ms of one layer.
class ClassicRun {
public:
    ClassicRun()
    {
        m_ctx.m_hatchSpace = HATCH;
        m_ctx.m_nFileKind = FileKind::Cli;
        m_ctx.m_slices = {&Plate()};
    }
    double Ms()
    {
        const double t0 = CpuMs();
        m_ctx.ClearPlanes();
        CScan::HatchLayer(m_ctx);
        CScan::OrderLayer(m_ctx, PATH_STRATEGY);
        benchmark::DoNotOptimize(m_ctx.m_planes.data());
        return CpuMs() - t0;
    }

private:
    CScanContext m_ctx;
};

// Each iteration hatches the layer with the classic hatching, with the
// strategy and (when given) with a baseline strategy, one after the other, so
// that all see the same load of a shared machine; the counters take the
// least of each over the iterations ("extra_ms": the strategy over the
// baseline).
void RunStrategy(benchmark::State& state, const CScanStrategy& strategy, const CScanStrategy* baseline = nullptr)
{
    ClassicRun classicRun;
    CStrategyHatcher hatcher(strategy, HATCH, PATH_STRATEGY, 0);
    CStrategyHatcher other(baseline ? *baseline : strategy, HATCH, PATH_STRATEGY, 0);
    CStrategyLayer layer;
    std::size_t vectors = 0, cells = 0, contours = 0;
    double best = 1e300, classic = 1e300, base = 1e300;
    for (auto _ : state) {
        classic = std::min(classic, classicRun.Ms());
        if (baseline) {
            const double t0 = CpuMs();
            benchmark::DoNotOptimize(other.HatchLayer({&Plate()}, 0, layer));
            base = std::min(base, CpuMs() - t0);
        }
        const double t0 = CpuMs();
        const bool ok = hatcher.HatchLayer({&Plate()}, 0, layer);
        best = std::min(best, CpuMs() - t0);
        benchmark::DoNotOptimize(ok);
        vectors = 0;
        for (const CScanPlane& plane : layer.m_planes)
            for (const CPlanePath& path : plane.m_paths)
                vectors += path.m_scanPath.size();
        cells = layer.m_cells.size();
        contours = layer.m_contours.size();
    }
    state.counters["classic_ms"] = classic;
    state.counters["best_ms"] = best;
    state.counters["x_classic"] = best / classic;
    state.counters["vectors"] = static_cast<double>(vectors);
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["contours"] = static_cast<double>(contours);
    if (baseline) {
        state.counters["base_ms"] = base;
        state.counters["extra_ms"] = best - base;
    }
}

void BM_Plate_Classic(benchmark::State& state)
{
    CScanContext ctx;
    ctx.m_hatchSpace = HATCH;
    ctx.m_nFileKind = FileKind::Cli;
    ctx.m_slices = {&Plate()};
    for (auto _ : state) {
        ctx.ClearPlanes();
        CScan::HatchLayer(ctx);
        CScan::OrderLayer(ctx, PATH_STRATEGY);
        benchmark::DoNotOptimize(ctx.m_planes.data());
    }
}
BENCHMARK(BM_Plate_Classic)->Unit(benchmark::kMillisecond);

// The classic hatching of the plate turned by 67 degrees about its centre:
// what the sweep and the planner themselves cost on the turned geometry.
void BM_Plate_ClassicOnTurnedPlate(benchmark::State& state)
{
    CSlice turned;
    const double a = -67.0 * M_PI / 180.0;
    for (const auto& loop : Plate().m_loops) {
        CSliceLoop& l = turned.AddLoop();
        l.m_nType = loop->m_nType;
        for (const C2DPoint& p : loop->m_points) {
            const double x = p.m_x - 100.0, y = p.m_y - 100.0;
            l.m_points.push_back({static_cast<float>(x * std::cos(a) - y * std::sin(a)),
                                  static_cast<float>(x * std::sin(a) + y * std::cos(a))});
        }
    }
    CSliceLoop* outer = turned.m_loops[0].get();
    for (std::size_t k = 1; k < turned.m_loops.size(); ++k) {
        outer->m_related.push_back(turned.m_loops[k].get());
        turned.m_loops[k]->m_related.push_back(outer);
    }
    turned.ComputeBoxes();
    CScanContext ctx;
    ctx.m_hatchSpace = HATCH;
    ctx.m_nFileKind = FileKind::Cli;
    ctx.m_slices = {&turned};
    std::size_t vectors = 0;
    for (auto _ : state) {
        ctx.ClearPlanes();
        CScan::HatchLayer(ctx);
        CScan::OrderLayer(ctx, PATH_STRATEGY);
        vectors = ctx.m_planes.at(0).m_paths.at(0).m_scanPath.size();
    }
    state.counters["vectors"] = static_cast<double>(vectors);
}
BENCHMARK(BM_Plate_ClassicOnTurnedPlate)->Unit(benchmark::kMillisecond);

void BM_Plate_Rotated67(benchmark::State& state)
{
    CScanStrategy s;
    s.m_hatchAngle = 67;
    RunStrategy(state, s);
}
BENCHMARK(BM_Plate_Rotated67)->Unit(benchmark::kMillisecond);

void BM_Plate_Stripes5(benchmark::State& state)
{
    CScanStrategy s;
    s.m_hatchAngle = 67;
    s.m_stripeWidth = 5;
    RunStrategy(state, s);
}
BENCHMARK(BM_Plate_Stripes5)->Unit(benchmark::kMillisecond);

void BM_Plate_Islands5(benchmark::State& state)
{
    CScanStrategy s;
    s.m_hatchAngle = 67;
    s.m_islandSize = 5;
    RunStrategy(state, s);
}
BENCHMARK(BM_Plate_Islands5)->Unit(benchmark::kMillisecond);

// Two contour scans (0.05 and 0.15 mm inside the boundary, the hatches
// inside the second): the cost over the same rotated hatching without them.
void BM_Plate_Rotated67_TwoContourPasses(benchmark::State& state)
{
    CScanStrategy plain;
    plain.m_hatchAngle = 67;
    CScanStrategy s = plain;
    s.m_contourPasses = 2;
    s.m_contourOffset = 0.05f;
    RunStrategy(state, s, &plain);
}
BENCHMARK(BM_Plate_Rotated67_TwoContourPasses)->Unit(benchmark::kMillisecond);

// Layer after layer with islands, contour scans and rotation, the result
// of each layer replacing the one before as in an export: the peak resident
// memory stays that of one layer whatever the number of layers.
void BM_Plate_IslandsPassesLayers(benchmark::State& state)
{
    CScanStrategy s;
    s.m_rotate = 67;
    s.m_islandSize = 5;
    s.m_islandShift = 1.3f;
    s.m_contourPasses = 2;
    s.m_contourOffset = 0.05f;
    CStrategyHatcher hatcher(s, HATCH, PATH_STRATEGY, 1);
    CStrategyLayer layer;
    const std::uint32_t layers = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state)
        for (std::uint32_t k = 0; k < layers; ++k)
            benchmark::DoNotOptimize(hatcher.HatchLayer({&Plate()}, k, layer));
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_Plate_IslandsPassesLayers)->Arg(1)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
