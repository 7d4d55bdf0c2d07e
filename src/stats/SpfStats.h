#pragma once
#include "scan/PlannedRecords.h"
#include "stats/ScanStats.h"
#include "stats/SpfRecordReader.h"

#include <cstdint>
#include <string>

enum class SpfStatsStatus {
    Ok,
    InvalidParameters,   // see paramError
    CannotOpen,
    NotAnSpf,
    Damaged,             // the report counts what could be read; see the damaged rows
    Cancelled,           // the report holds the layers read before the stop
};

struct SpfStatsResult {
    SpfStatsStatus status = SpfStatsStatus::Ok;
    ScanStatsParamError paramError = ScanStatsParamError::None;
    std::uint32_t damagedLayers = 0;
    std::uint32_t firstDamagedLayer = 0;   // 0: none
    ScanStatsReport report;
};

// The statistics of every layer of a machine file and their totals, read
// layer by layer through the index (memory bounded by one piece of a layer,
// plus one row per layer). Nothing is read when the parameters are invalid.
[[nodiscard]] SpfStatsResult ReadSpfStats(const std::string& path, const ScanStatsParams& params,
                                          const LayerProgress& progress = {});
// The same over a stream (tests, files already in memory).
[[nodiscard]] SpfStatsResult ReadSpfStats(CByteStream& stream, const ScanStatsParams& params,
                                          const LayerProgress& progress = {});

// The statistics of one planned layer of an export: the records it would
// write, measured before the coordinate coding of the file.
LayerScanStats PlannedLayerStats(const PlannedLayer& planned, const ScanStatsParams& params);

// The key of the text that explains a status ("StatsDamaged"); empty for Ok.
// The damaged text takes the number of damaged layers and the first of them.
const char* StatusTextKey(SpfStatsStatus status);
