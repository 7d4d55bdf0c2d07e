// vemo-cli stats as a user runs it (in process, its output thrown away),
// against reading the same machine file, and the plan of a part against its
// export.
//
//   BM_ReadFileBytes/<file>       the file's bytes in 64 KB pieces, nothing parsed
//   BM_SpfReadTaggedBlocks/<file> every layer's block read into records through
//                                 the index (the reader of vemo-cli dump)
//   BM_ReadSpfStats/<file>        the core's statistics of every layer
//   BM_StatsCommand/<file>/<form> vemo-cli stats FILE, with --json (1) or --csv (2)
//   BM_StatsPlan                  vemo-cli stats part.cli: the export planned, no file
//   BM_Export                     vemo-cli export part.cli -o part.spf --quiet
//   BM_StatsCompare               vemo-cli stats part.cli --compare: eight plans
// File figures are file bytes per second.
//
// The part: 100 layers of a 100 mm square plate with 36 round holes
// (64-gons), hatched 0.1 mm apart with the export's defaults (alternate
// orientation, strategy mixed). Its two exports are the files:
//   0  separate   every scan vector its own record
//   1  connected  --connect: neighbouring vectors joined into runs
// All three are made once in $VEMO_BENCH_DIR (default /tmp) and kept.
#include "cli/CliDataDoc.h"
#include "cli/CliLayerIo.h"
#include "io/FileStream.h"
#include "spf/SpfDataDoc.h"
#include "spf/SpfRecords.h"
#include "stats/SpfStats.h"
#include "tool/ToolMain.h"

#include "BenchSupport.h"
#include "PlateFixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kLayers = 100;

// Runs a vemo-cli command line with its output thrown away; its exit code.
int Tool(const std::vector<std::string>& args)
{
    static std::FILE* const null = std::fopen("/dev/null", "w");
    CToolIo io;
    io.out = io.err = null;
    return RunToolCommand(args, io);
}

const std::string& Part()
{
    static const std::string path = [] {
        const std::string cli = BenchDir() + "/vemo_bench_stats_plate.cli";
        if (std::filesystem::exists(cli))
            return cli;
        CCliDataDoc doc;
        doc.m_fUnits = 0.001f;
        doc.m_nLayers = kLayers;
        const std::string temp = cli + ".part";
        CFileStream out;
        if (!out.Open(temp, CFileStream::Mode::Write) || !doc.WriteHeader(out))
            std::abort();
        const auto plate = BenchPlate(100.0f, 6, 5.0f);
        for (int k = 1; k <= kLayers; ++k) {
            plate->m_fHeight = 0.05f * static_cast<float>(k);
            if (!WriteCliLayer(*plate, out, CLI_KIND_LONG, 0.001f))
                std::abort();
        }
        if (!out.Close())
            std::abort();
        std::filesystem::rename(temp, cli);
        return cli;
    }();
    return path;
}

const std::string& File(bool connected)
{
    static std::string paths[2];
    std::string& path = paths[connected ? 1 : 0];
    if (!path.empty())
        return path;
    path = BenchDir() + (connected ? "/vemo_bench_stats_plate_connected.spf" : "/vemo_bench_stats_plate.spf");
    if (std::filesystem::exists(path))
        return path;
    std::vector<std::string> args = {
        "export", Part(), "-o", path, "--hatch-space", "0.1", "--quiet", "--on-topology-error", "continue"};
    if (connected)
        args.push_back("--connect");
    if (Tool(args) != 0)
        std::abort();
    return path;
}

void SetFileBytes(benchmark::State& state, const std::string& path)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1.0e6;
}

void BM_ReadFileBytes(benchmark::State& state)
{
    const std::string& path = File(state.range(0) == 1);
    std::vector<unsigned char> piece(1 << 16);
    for (auto _ : state) {
        CFileStream file;
        if (!file.Open(path, CFileStream::Mode::Read))
            state.SkipWithError("cannot read the file");
        std::uint64_t sum = 0;
        while (std::size_t got = file.Read(piece.data(), piece.size()))
            sum += piece[got - 1];
        benchmark::DoNotOptimize(sum);
    }
    SetFileBytes(state, path);
}
BENCHMARK(BM_ReadFileBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpfReadTaggedBlocks(benchmark::State& state)
{
    const std::string& path = File(state.range(0) == 1);
    for (auto _ : state) {
        CSpfDataDoc doc;
        CFileStream file;
        if (!file.Open(path, CFileStream::Mode::Read) || !doc.ReadHeader(file))
            state.SkipWithError("cannot read the file");
        std::size_t points = 0;
        std::vector<SpfRecord> records;
        for (std::uint32_t k = 1; k <= doc.m_nLayerCount; ++k) {
            std::int64_t offset = 0, unused = 0;
            records.clear();
            if (!doc.LocateLayer(file, k, offset, unused) ||
                ReadTaggedBlock(file, offset, records) != SpfBlockStatus::Complete)
                state.SkipWithError("cannot read a layer");
            for (const SpfRecord& r : records)
                points += r.points.size();
        }
        benchmark::DoNotOptimize(points);
    }
    SetFileBytes(state, path);
}
BENCHMARK(BM_SpfReadTaggedBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadSpfStats(benchmark::State& state)
{
    const std::string& path = File(state.range(0) == 1);
    for (auto _ : state) {
        const SpfStatsResult r = ReadSpfStats(path, ScanStatsParams());
        if (r.status != SpfStatsStatus::Ok)
            state.SkipWithError("statistics failed");
        benchmark::DoNotOptimize(r.report.total.seconds);
    }
    SetFileBytes(state, path);
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_ReadSpfStats)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StatsCommand(benchmark::State& state)
{
    const std::string& path = File(state.range(0) == 1);
    std::vector<std::string> args = {"stats", path};
    if (state.range(1) == 1)
        args.push_back("--json");
    else if (state.range(1) == 2)
        args.push_back("--csv");
    for (auto _ : state)
        if (Tool(args) != 0)
            state.SkipWithError("stats failed");
    SetFileBytes(state, path);
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_StatsCommand)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StatsPlan(benchmark::State& state)
{
    const std::vector<std::string> args = {"stats", Part(), "--hatch-space", "0.1"};
    for (auto _ : state)
        if (Tool(args) != 0)
            state.SkipWithError("stats failed");
    state.counters["layers_per_second"] =
        benchmark::Counter(static_cast<double>(kLayers * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StatsPlan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Export(benchmark::State& state)
{
    const std::string out = BenchDir() + "/vemo_bench_stats_export.spf";
    const std::vector<std::string> args = {"export", Part(), "-o", out, "--hatch-space", "0.1", "--quiet"};
    for (auto _ : state)
        if (Tool(args) != 0)
            state.SkipWithError("export failed");
    state.counters["layers_per_second"] =
        benchmark::Counter(static_cast<double>(kLayers * state.iterations()), benchmark::Counter::kIsRate);
    std::remove(out.c_str());
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StatsCompare(benchmark::State& state)
{
    const std::vector<std::string> args = {"stats", Part(), "--hatch-space", "0.1", "--compare"};
    for (auto _ : state)
        if (Tool(args) != 0)
            state.SkipWithError("stats failed");
}
BENCHMARK(BM_StatsCompare)->Unit(benchmark::kMillisecond)->UseRealTime();

}   // namespace
