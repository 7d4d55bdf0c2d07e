#pragma once
// The large CLI file of the export and layer-jump benchmarks: about 1 GB,
// 4200 layers of one 30 000-point outline (long form) turning slowly from
// layer to layer, so no two layers are alike. Made once in BenchDir() and
// kept, since writing it takes longer than the benchmarks that read it.
#include "cli/CliDataDoc.h"
#include "cli/CliLayerIo.h"
#include "io/FileStream.h"
#include "layer/Slice.h"

#include "BenchSupport.h"

#include <cmath>
#include <filesystem>
#include <string>

inline constexpr int kLargeCliLayers = 4200;

inline bool WriteLargeCli(const std::string& path)
{
    constexpr int kPoints = 30000;
    constexpr float kPi = 3.14159265f;
    CCliDataDoc doc;
    doc.m_fUnits = 1.0f;
    doc.m_nLayers = kLargeCliLayers;
    const std::string temp = path + ".tmp";
    CFileStream out;
    if (!out.Open(temp, CFileStream::Mode::Write) || !doc.WriteHeader(out))
        return false;
    CSlice layer;
    CSliceLoop& loop = layer.AddLoop();
    loop.m_nType = LOOP_UNDECIDED;
    loop.m_points.resize(kPoints);
    loop.m_nPointCount = kPoints;
    for (int i = 0; i < kLargeCliLayers; ++i) {
        layer.m_fHeight = 0.05f * static_cast<float>(i + 1);
        const float turn = 0.001f * static_cast<float>(i);
        for (int p = 0; p < kPoints; ++p) {
            const float a = 2 * kPi * static_cast<float>(p) / kPoints + turn;
            loop.m_points[static_cast<std::size_t>(p)].SetPoint(100 + 40 * std::cos(a), 100 + 30 * std::sin(a));
        }
        if (!WriteCliLayer(layer, out, CLI_KIND_LONG, 1.0f))
            return false;
    }
    if (!out.Close())
        return false;
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

// The file's path, the file written first when it is not there; empty when
// it cannot be written.
inline std::string LargeCliPath()
{
    const std::string path = BenchDir() + "/vemo_bench_large.cli";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !WriteLargeCli(path))
        return {};
    return path;
}
