// Scan statistics of a machine file against reading the same file.
//
//   BM_ReadFileBytes/<file>      the file read from start to end in 64 KB pieces
//   BM_SpfReadTaggedBlocks/<file> every layer's block read into records through
//                                the index (the reader of vemo-cli dump)
//   BM_SpfLoadEveryLayer/<file>  the preview's reader: LoadLayer of every layer
//                                in turn into a scan plane, cleared before the
//                                next, on one open file
//   BM_SpfStats/<file>           the statistics of every layer (ReadSpfStats)
// Figures are file bytes per second (for a part of the file, the bytes of the
// layer blocks read).
//
// Two files of 200 layers of 40 000 hatch vectors each (400 lines of 100
// vectors), made once in $VEMO_BENCH_DIR (default /tmp) and kept:
//   0  separate  every vector its own record (an export without connected
//                hatches), 112 MB. LoadLayer grows its pool by one reserve per
//                record here, which makes a layer cost seconds, so it reads
//                only the first kSlowLayers layers of this file.
//   1  connected four lines and the steps between them in each record, 64 MB
// Peak resident memory is reported as a counter; run one benchmark alone
// (--benchmark_filter=SpfStats/0) for a figure of its own.
#include "io/FileStream.h"
#include "spf/SpfDataDoc.h"
#include "spf/SpfRecords.h"
#include "spf/SpfWriter.h"
#include "stats/SpfStats.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kLayers = 200;
constexpr int kLines = 400;
constexpr int kVectorsPerLine = 100;
constexpr std::uint32_t kSlowLayers = 2;

// The layer's vectors, line by line, alternating in direction.
std::vector<C2DPoint> LinePoints(int line)
{
    std::vector<C2DPoint> points;
    const float y = 10.0f + 0.1f * static_cast<float>(line);
    for (int v = 0; v < kVectorsPerLine; ++v) {
        const int at = line % 2 ? kVectorsPerLine - 1 - v : v;
        const float x0 = 10.0f + 1.8f * static_cast<float>(at);
        const float x1 = x0 + 1.5f;
        if (line % 2)
            points.insert(points.end(), {C2DPoint(x1, y), C2DPoint(x0, y)});
        else
            points.insert(points.end(), {C2DPoint(x0, y), C2DPoint(x1, y)});
    }
    return points;
}

const std::string& File(bool connected)
{
    static std::string paths[2];
    std::string& path = paths[connected ? 1 : 0];
    if (!path.empty())
        return path;
    path = BenchDir() + (connected ? "/vemo_bench_stats_connected.spf" : "/vemo_bench_stats_separate.spf");
    if (std::filesystem::exists(path))
        return path;
    CSpfDataDoc doc;
    doc.m_taggedLayout = 1;
    doc.m_nLayerCount = kLayers;
    doc.m_thickness = 0.05f;
    CFileStream out;
    const std::string temp = path + ".part";
    if (!out.Open(temp, CFileStream::Mode::Write) || !doc.WriteHeader(out))
        std::abort();
    CSpfWriter writer(out, true, doc.m_countOffset);
    writer.BeginIndex(kLayers);
    std::vector<std::vector<C2DPoint>> lines;
    for (int line = 0; line < kLines; ++line)
        lines.push_back(LinePoints(line));
    for (int k = 0; k < kLayers; ++k) {
        writer.BeginLayer(0.05f);
        if (connected) {
            // Four lines to a record: 800 points, the steps between lines scanned.
            for (int line = 0; line < kLines; line += 4) {
                std::vector<C2DPoint> record;
                for (int l = line; l < line + 4; ++l)
                    record.insert(record.end(), lines[l].begin(), lines[l].end());
                WriteRecord(out, 301, record.data(), static_cast<std::uint32_t>(record.size()));
            }
        } else {
            for (const auto& points : lines)
                for (std::size_t i = 0; i < points.size(); i += 2)
                    WriteRecord(out, 301, points.data() + i, 2);
        }
        writer.EndLayer();
    }
    if (!writer.Finish() || !out.Close())
        std::abort();
    std::filesystem::rename(temp, path);
    return path;
}

void BM_SpfStats(benchmark::State& state)
{
    const std::string& path = File(state.range(0) == 1);
    std::uint64_t vectors = 0;
    for (auto _ : state) {
        const SpfStatsResult r = ReadSpfStats(path, ScanStatsParams());
        if (r.status != SpfStatsStatus::Ok)
            state.SkipWithError("statistics failed");
        vectors = r.report.total.vectors;
        benchmark::DoNotOptimize(r.report.total.seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    state.counters["vectors"] = static_cast<double>(vectors);
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_SpfStats)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bytes of the blocks of layers 1 to layers.
std::int64_t BlockBytes(const std::string& path, std::uint32_t layers)
{
    CSpfDataDoc doc;
    CFileStream file;
    if (!file.Open(path, CFileStream::Mode::Read) || !doc.ReadHeader(file))
        return 0;
    std::int64_t first = 0, next = 0, unused = 0;
    if (!doc.LocateLayer(file, 1, first, unused))
        return 0;
    if (layers >= doc.m_nLayerCount || !doc.LocateLayer(file, layers + 1, next, unused))
        return file.Size() - first;
    return next - first;
}

void BM_SpfLoadEveryLayer(benchmark::State& state)
{
    const bool connected = state.range(0) == 1;
    const std::string& path = File(connected);
    const std::uint32_t layers = connected ? kLayers : kSlowLayers;
    std::size_t vectors = 0;
    for (auto _ : state) {
        CSpfDataDoc doc;
        CFileStream file;
        if (!file.Open(path, CFileStream::Mode::Read) || !doc.ReadHeader(file))
            state.SkipWithError("cannot read the file");
        vectors = 0;
        for (std::uint32_t k = 1; k <= layers; ++k) {
            doc.ClearPlanes();
            if (!doc.LoadLayer(file, k))
                state.SkipWithError("cannot read a layer");
            vectors += doc.m_planes.front().m_paths.front().m_vectors.size();
        }
        benchmark::DoNotOptimize(vectors);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * BlockBytes(path, layers));
    state.counters["layers"] = layers;
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_SpfLoadEveryLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpfReadTaggedBlocks(benchmark::State& state)
{
    const std::string& path = File(state.range(0) == 1);
    std::size_t points = 0;
    for (auto _ : state) {
        CSpfDataDoc doc;
        CFileStream file;
        if (!file.Open(path, CFileStream::Mode::Read) || !doc.ReadHeader(file))
            state.SkipWithError("cannot read the file");
        points = 0;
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
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_SpfReadTaggedBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadFileBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
