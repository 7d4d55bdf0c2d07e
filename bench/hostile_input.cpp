// Inputs that used to cost unbounded time or memory.
//
//   BM_NestedContoursExport/N  one layer of N nested squares (concentric,
//                              spaced 500/N mm, the outermost 1000 mm wide;
//                              10 000 of them make a 540 KB binary CLI file)
//                              exported with the tool's defaults (0.2 mm,
//                              alternate, strategy 4).
//   BM_NestedContoursInfo/N    the same file read layer by layer with clean-up,
//                              typing and nesting, as `info --layers` reads it.
//   BM_RenderSpfLayer275k      an SPF layer of 275 000 hatch vectors, each its
//                              own record, read and drawn at 1600 x 1000 onto a
//                              surface that only counts the calls, as `render`
//                              and the view do.
//
// Each iteration runs in a child process of its own, so the peak resident
// memory reported (peak_RSS_MB) is that of the one job, and the CPU time is
// the child's (child_cpu_s). Inputs are made once in $VEMO_BENCH_DIR (default
// /tmp) and kept.
#include "cli/Cli.h"
#include "io/FileStream.h"
#include "job/ExportJob.h"
#include "platform/DrawSurface.h"
#include "platform/Platform.h"
#include "spf/Spf.h"
#include "spf/SpfDataDoc.h"
#include "spf/SpfFormat.h"
#include "spf/SpfRecords.h"
#include "spf/SpfWriter.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs job in a child process; false when it failed. Sets the child's peak
// resident memory (MB) and CPU time (s).
bool InChild(const std::function<bool()>& job, double& peakMb, double& cpuSeconds)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0)
        _exit(job() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1.0e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Put(std::FILE* f, const void* p, std::size_t n) { std::fwrite(p, 1, n, f); }

// N closed squares (five points each) around (1000, 1000), binary long form.
std::string NestedContours(int n)
{
    const std::string path = BenchDir() + "/vemo_bench_nested_" + std::to_string(n) + ".cli";
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return path;
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return {};
    const char header[] = "$$HEADERSTART\n$$BINARY\n$$UNITS/1.0\n$$LAYERS/1\n$$HEADEREND";
    Put(f, header, sizeof header - 1);
    const std::uint16_t layerStart = 127;
    const float z = 0.05f;
    Put(f, &layerStart, 2);
    Put(f, &z, 4);
    const float step = 500.0f / static_cast<float>(n);
    for (int k = 1; k <= n; ++k) {
        const float r = step * static_cast<float>(k);
        const float xy[10] = {1000 - r, 1000 - r, 1000 + r, 1000 - r, 1000 + r, 1000 + r, 1000 - r, 1000 + r,
                              1000 - r, 1000 - r};
        const std::uint16_t command = 130;
        const std::int32_t head[3] = {1, 2, 5};   // id, direction (undecided), points
        Put(f, &command, 2);
        Put(f, head, sizeof head);
        Put(f, xy, sizeof xy);
    }
    const bool ok = std::fclose(f) == 0;
    std::filesystem::rename(temp, path, ec);
    return ok && !ec ? path : std::string();
}

bool ExportWithToolDefaults(const std::string& input, const std::string& output)
{
    CCli cli;
    if (!cli.Load(input))
        return false;
    cli.m_bOpen = true;
    CSpf spf;
    CExportSources sources;
    sources.cli = &cli;
    CExportJob job(spf, sources, CExportOptions{});
    job.TopologyReply() = PROMPT_GO_ON;
    return job.Run(output).Written();
}

bool ReadEveryLayerWithTopology(const std::string& input)
{
    CCli cli;
    if (!cli.Load(input))
        return false;
    CCliDataDoc& d = cli.m_data;
    if (!d.OpenLayerFile())
        return false;
    PromptState prompt = PROMPT_GO_ON;
    std::size_t contours = 0;
    while (!d.AtEndOfLayers()) {
        d.ClearLayers();
        if (d.ReadNextLayer(prompt) == LayerRead::Stopped)
            return false;
        for (const auto& layer : d.m_layers)
            contours += layer->m_outerLoops.size() + layer->m_innerLoops.size();
    }
    d.ClearLayers();
    return contours > 0;
}

void Report(benchmark::State& state, double peakMb, double cpu, int runs)
{
    state.counters["peak_RSS_MB"] = peakMb;
    state.counters["child_cpu_s"] = runs ? cpu / runs : 0.0;
}

void BM_NestedContoursExport(benchmark::State& state)
{
    const std::string input = NestedContours(static_cast<int>(state.range(0)));
    const std::string output = BenchDir() + "/vemo_bench_nested.spf";
    if (input.empty()) {
        state.SkipWithError("cannot write the nested contours");
        return;
    }
    double peak = 0, cpu = 0, total = 0;
    int runs = 0;
    for (auto _ : state) {
        if (!InChild([&] { return ExportWithToolDefaults(input, output); }, peak, cpu)) {
            state.SkipWithError("export failed");
            return;
        }
        total += cpu;
        ++runs;
    }
    Report(state, peak, total, runs);
    std::remove(output.c_str());
}
BENCHMARK(BM_NestedContoursExport)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_NestedContoursInfo(benchmark::State& state)
{
    const std::string input = NestedContours(static_cast<int>(state.range(0)));
    if (input.empty()) {
        state.SkipWithError("cannot write the nested contours");
        return;
    }
    double peak = 0, cpu = 0, total = 0;
    int runs = 0;
    for (auto _ : state) {
        if (!InChild([&] { return ReadEveryLayerWithTopology(input); }, peak, cpu)) {
            state.SkipWithError("reading failed");
            return;
        }
        total += cpu;
        ++runs;
    }
    Report(state, peak, total, runs);
}
BENCHMARK(BM_NestedContoursInfo)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// 275 000 two-point hatch records in one layer (tagged layout).
std::string LargeSpfLayer()
{
    const std::string path = BenchDir() + "/vemo_bench_layer275k.spf";
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return path;
    CSpfDataDoc doc;
    doc.m_taggedLayout = 1;
    doc.m_nLayerCount = 1;
    doc.m_thickness = 0.05f;
    doc.m_unitX = doc.m_unitY = 0.1f;
    doc.m_maxX = 400, doc.m_minX = 100, doc.m_maxY = 400, doc.m_minY = 100;
    const std::string temp = path + ".part";
    CFileStream file;
    if (!file.Open(temp, CFileStream::Mode::Write) || !doc.WriteHeader(file))
        return {};
    CSpfWriter writer(file, true, doc.m_countOffset);
    bool ok = writer.BeginIndex(1) && writer.BeginLayer(0.05f);
    for (int k = 0; ok && k < 275000; ++k) {
        // 55 columns of 5 000 lines 0.05 mm apart, alternating in direction.
        const float y = 120.0f + 0.05f * static_cast<float>(k / 55);
        const float x = 110.0f + 5.0f * static_cast<float>(k % 55);
        const C2DPoint points[2] = {{k % 2 ? x + 4.5f : x, y}, {k % 2 ? x : x + 4.5f, y}};
        ok = WriteRecord(file, SPF_RECORD_HATCH, points, 2);
    }
    ok = ok && writer.EndLayer() && writer.Finish() && file.Close();
    std::filesystem::rename(temp, path, ec);
    return ok && !ec ? path : std::string();
}

// Counts the calls; draws nothing.
class CNullSurface : public IDrawSurface {
public:
    void SelectPen(PenStyle, int, Colour) override { ++m_calls; }
    void RestorePen() override { ++m_calls; }
    void MoveTo(int, int) override { ++m_calls; }
    void LineTo(int, int) override { ++m_calls; }
    std::size_t m_calls = 0;
};

void BM_RenderSpfLayer275k(benchmark::State& state)
{
    const std::string path = LargeSpfLayer();
    if (path.empty()) {
        state.SkipWithError("cannot write the SPF layer");
        return;
    }
    double peak = 0, cpu = 0, total = 0;
    int runs = 0;
    for (auto _ : state) {
        const bool ok = InChild(
            [&] {
                CSpf spf;
                if (!spf.Open(path))
                    return false;
                CSpfDataDoc& d = spf.m_data;
                if (!d.LoadLayer(path, 1))
                    return false;
                CNullSurface surface;
                d.DrawPlanes(0, surface, 1600, 1000, 1.0f, d.m_centre.m_x, d.m_centre.m_y);
                return surface.m_calls > 2 * 275000;
            },
            peak, cpu);
        if (!ok) {
            state.SkipWithError("reading or drawing failed");
            return;
        }
        total += cpu;
        ++runs;
    }
    Report(state, peak, total, runs);
}
BENCHMARK(BM_RenderSpfLayer275k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
