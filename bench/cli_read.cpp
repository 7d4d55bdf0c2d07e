// Reading every layer of a 200 MB CLI file, with contour topology, and the
// measuring scan of a load. The file is generated once into a temporary
// directory: a plate with a 400-point outline and forty 96-point holes per
// layer, long form. Reports throughput and the process's peak resident size,
// which must stay bounded by one layer, not by the file.
#include "cli/Cli.h"
#include "cli/CliLayerIo.h"
#include "io/FileStream.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Size at which the generator stops writing layers: 200 × 2^20 = 209 715 200 bytes. The loop
// checks the size before each layer, so the file ends at the first layer that reaches or passes
// it, slightly above the target.
constexpr std::int64_t kTargetBytes = 200ll << 20;

// Appends a loop of n points evenly spaced on a circle, the first at angle 0, and sets
// m_nPointCount to n so it matches the points pushed.
void AddCircle(CSlice& layer, float cx, float cy, float r, int n, std::uint16_t type)
{
    CSliceLoop& loop = layer.AddLoop();
    loop.m_nType = type;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        loop.m_points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    loop.m_nPointCount = n;
}

// The constructor writes the whole file and the destructor deletes its directory; the process id
// in the directory name keeps concurrent runs apart.
class CBigFile {
public:
    CBigFile()
    {
        m_dir = std::filesystem::temp_directory_path() / ("vemo-bench-cli-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        m_path = (m_dir / "big.cli").string();
        CSlice layer;
        AddCircle(layer, 100, 100, 90, 400, LOOP_OUTER);
        // Forty holes of radius 5 in 8 columns of 5 rows, centres x 40..145 and y 60..140; the
        // farthest, at (145, 140), lies about 60 from the outline's centre, so with its radius it
        // stays well inside the radius-90 outline. They are written LOOP_UNDECIDED, so their type
        // must come from the topology done on reading.
        for (int i = 0; i < 40; ++i)
            AddCircle(layer, 40 + 15 * static_cast<float>(i % 8), 60 + 20 * static_cast<float>(i / 8), 5, 96,
                      LOOP_UNDECIDED);
        CCliDataDoc header;
        header.m_fUnits = 0.001f;
        header.m_nVersion = 200;
        CFileStream out;
        out.Open(m_path, CFileStream::Mode::Write);
        header.WriteHeader(out);
        int layers = 0;
        // layers counts the layers written, and each height is 0.03 times that count.
        while (out.Size() < kTargetBytes) {
            layer.m_fHeight = 0.03f * static_cast<float>(++layers);
            WriteCliLayer(layer, out, CLI_KIND_LONG, header.m_fUnits);
        }
        out.Close();
        m_bytes = static_cast<std::int64_t>(std::filesystem::file_size(m_path));
        m_layers = layers;
    }
    ~CBigFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::string& Path() const { return m_path; }
    std::int64_t Bytes() const { return m_bytes; }
    int Layers() const { return m_layers; }

private:
    std::filesystem::path m_dir;
    std::string m_path;
    std::int64_t m_bytes = 0;
    int m_layers = 0;
};

// Function-local static: the file is built on the first call, shared by both benchmarks and
// removed at program exit.
const CBigFile& BigFile()
{
    static const CBigFile file;
    return file;
}

void BM_CliReadEveryLayerWithTopology(benchmark::State& state)
{
    const CBigFile& file = BigFile();
    CCli cli;
    // The load happens once, outside the timed loop; each iteration is a full pass over the
    // layers.
    if (!cli.Load(file.Path())) {
        state.SkipWithError("load failed");
        return;
    }
    std::int64_t layers = 0;
    std::int64_t holes = 0;
    for (auto _ : state) {
        cli.m_data.OpenLayerFile();
        PromptState prompt = PROMPT_GO_ON;
        while (!cli.m_data.AtEndOfLayers()) {
            // Clearing before every read keeps one layer in memory at a time, and m_layers.back()
            // is then the layer just read.
            cli.m_data.ClearLayers();
            if (cli.m_data.ReadNextLayer(prompt) != LayerRead::Nothing) {
                ++layers;
                holes += static_cast<std::int64_t>(cli.m_data.m_layers.back()->m_innerLoops.size());
            }
        }
        cli.m_data.ClearLayers();
    }
    state.SetBytesProcessed(state.iterations() * file.Bytes());
    // layers accumulates over all iterations, so dividing by the iteration count gives layers per
    // pass; holes_per_layer is zero when no layer was read.
    state.counters["layers"] = static_cast<double>(layers) / static_cast<double>(state.iterations());
    state.counters["holes_per_layer"] = layers ? static_cast<double>(holes) / static_cast<double>(layers) : 0;
    state.counters["file_MB"] = static_cast<double>(file.Bytes()) / (1 << 20);
    state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(BM_CliReadEveryLayerWithTopology)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CliLoadMeasuringScan(benchmark::State& state)
{
    const CBigFile& file = BigFile();
    for (auto _ : state) {
        // A fresh CCli on each iteration, so the whole Load is timed every time.
        CCli cli;
        benchmark::DoNotOptimize(cli.Load(file.Path()));
    }
    state.SetBytesProcessed(state.iterations() * file.Bytes());
    state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(BM_CliLoadMeasuringScan)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
