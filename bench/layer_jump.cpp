// Jumping to one layer of a 1 GB CLI file, as the desktop application's
// layer navigator does, against reading that one layer in a sequential pass.
//
//   BM_JumpToLayer/N       layer N read by its number through the index the
//                          measuring pass recorded: open, seek, read the layer
//                          with its topology.
//   BM_ReadNextLayer       one layer of a sequential pass (the preview's step),
//                          the layer file open and standing at it.
//   BM_ScanToLayer/N       layer N found the way it was found before the index:
//                          every record from the first layer on passed over.
//
// The input is the large CLI file of LargeCli.h: about 1 GB, 4200 layers of one
// 30 000-point contour, made once in $VEMO_BENCH_DIR (default /tmp) and kept.
#include "cli/Cli.h"
#include "cli/CliLayerIo.h"
#include "io/FileStream.h"

#include "BenchSupport.h"
#include "LargeCli.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kLayers = kLargeCliLayers;

// The large file, measured once (which records the layer index).
CCli* Measured()
{
    static CCli* cli = [] {
        const std::string path = LargeCliPath();
        if (path.empty())
            return static_cast<CCli*>(nullptr);
        static CCli measured;
        return measured.Load(path) && measured.m_data.m_nLayers == kLayers ? &measured : nullptr;
    }();
    return cli;
}

void Report(benchmark::State& state, const CCli& cli)
{
    std::error_code ec;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(cli.m_data.m_strPathName, ec)) / 1.0e6;
    state.counters["peak_RSS_MB"] = PeakRssMb();
}

void BM_JumpToLayer(benchmark::State& state)
{
    CCli* cli = Measured();
    if (!cli) {
        state.SkipWithError("cannot make or measure the large CLI file");
        return;
    }
    const auto n = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        CSlice layer;
        PromptState prompt = PROMPT_GO_ON;
        if (cli->m_data.ReadIndexedLayer(n, layer, prompt) == LayerRead::Nothing) {
            state.SkipWithError("the layer was not read");
            return;
        }
        benchmark::DoNotOptimize(layer.m_loops.data());
    }
    Report(state, *cli);
}
BENCHMARK(BM_JumpToLayer)->Arg(1)->Arg(2100)->Arg(kLayers)->Unit(benchmark::kMillisecond);

void BM_ReadNextLayer(benchmark::State& state)
{
    CCli* cli = Measured();
    if (!cli) {
        state.SkipWithError("cannot make or measure the large CLI file");
        return;
    }
    CCliDataDoc& doc = cli->m_data;
    // In the middle of the file, the next layers read one after another.
    if (!doc.SeekLayer(2000)) {
        state.SkipWithError("cannot stand at layer 2000");
        return;
    }
    for (auto _ : state) {
        doc.ClearLayers();
        PromptState prompt = PROMPT_GO_ON;
        if (doc.ReadNextLayer(prompt) == LayerRead::Nothing) {
            state.PauseTiming();
            (void)doc.SeekLayer(2000);   // at the end: back to the middle
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(doc.m_layers.data());
    }
    doc.ClearLayers();
    doc.CloseLayerFile();
    Report(state, *cli);
}
BENCHMARK(BM_ReadNextLayer)->Unit(benchmark::kMillisecond);

void BM_ScanToLayer(benchmark::State& state)
{
    CCli* cli = Measured();
    if (!cli) {
        state.SkipWithError("cannot make or measure the large CLI file");
        return;
    }
    CCliDataDoc& doc = cli->m_data;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (!doc.OpenLayerFile()) {   // rewinds to the first layer
            state.SkipWithError("cannot open the layer file");
            return;
        }
        doc.ClearLayers();
        int kind = 0;
        if (!doc.ReadLayerAt(n, kind)) {
            state.SkipWithError("the layer was not read");
            return;
        }
        benchmark::DoNotOptimize(doc.m_layers.data());
    }
    doc.ClearLayers();
    doc.CloseLayerFile();
    Report(state, *cli);
}
BENCHMARK(BM_ScanToLayer)->Arg(2100)->Arg(kLayers)->Unit(benchmark::kMillisecond);

} // namespace
