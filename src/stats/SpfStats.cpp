/*
 * Computes layer statistics for a machine file by running a CSpfRecordReader into a
 * CScanStatsAccumulator. It also maps reader statuses to statistics statuses, and statuses to text
 * keys. Both ReadSpfStats overloads share one template, so a path and a stream pass the same
 * checks.
 */
#include "stats/SpfStats.h"

#include "stats/ScanStatsAccumulator.h"

namespace {
SpfStatsStatus FromRead(SpfReadStatus status)
{
    switch (status) {
    case SpfReadStatus::Ok: return SpfStatsStatus::Ok;
    case SpfReadStatus::CannotOpen: return SpfStatsStatus::CannotOpen;
    case SpfReadStatus::NotAnSpf: return SpfStatsStatus::NotAnSpf;
    case SpfReadStatus::Damaged: return SpfStatsStatus::Damaged;
    case SpfReadStatus::Cancelled: return SpfStatsStatus::Cancelled;
    }
    // Reached only for a value outside the listed enumerators, which is reported as not a machine
    // file.
    return SpfStatsStatus::NotAnSpf;
}

template <class Source>
SpfStatsResult Read(Source& source, const ScanStatsParams& params, const LayerProgress& progress)
{
    SpfStatsResult result;
    result.report.params = params;
    // Parameters are checked before the source is touched, so invalid ones never open a file. The
    // report still carries them.
    result.paramError = ValidateParams(params);
    if (result.paramError != ScanStatsParamError::None) {
        result.status = SpfStatsStatus::InvalidParameters;
        return result;
    }
    CSpfRecordReader reader;
    SpfReadStatus status = reader.Open(source);
    // The walk runs only after a readable header. Otherwise the report holds nothing but the
    // parameters.
    if (status == SpfReadStatus::Ok) {
        CScanStatsAccumulator stats(params);
        status = reader.Run(stats, progress);
        // The report is also taken after Damaged and Cancelled runs, so it keeps the layers fed
        // before the stop.
        result.report = stats.TakeReport();
        result.damagedLayers = reader.DamagedLayers();
        result.firstDamagedLayer = reader.FirstDamagedLayer();
    }
    result.status = FromRead(status);
    return result;
}
} // namespace

SpfStatsResult ReadSpfStats(const std::string& path, const ScanStatsParams& params, const LayerProgress& progress)
{
    return Read(path, params, progress);
}

SpfStatsResult ReadSpfStats(CByteStream& stream, const ScanStatsParams& params, const LayerProgress& progress)
{
    return Read(stream, params, progress);
}

LayerScanStats PlannedLayerStats(const PlannedLayer& planned, const ScanStatsParams& params)
{
    CScanStatsAccumulator stats(params);
    // No file is read here. The planned layer's records go straight into a fresh accumulator,
    // whose current row holds that one layer's figures.
    EmitPlannedLayer(planned, stats);
    return stats.CurrentRow();
}

const char* StatusTextKey(SpfStatsStatus status)
{
    switch (status) {
    case SpfStatsStatus::Ok: return "";
    case SpfStatsStatus::InvalidParameters: return "StatsInvalidParameters";
    case SpfStatsStatus::CannotOpen: return "StatsCannotOpen";
    case SpfStatsStatus::NotAnSpf: return "StatsNotAnSpf";
    case SpfStatsStatus::Damaged: return "StatsDamaged";
    case SpfStatsStatus::Cancelled: return "StatsCancelled";
    }
    // A value outside the listed enumerators reads as Ok's empty key.
    return "";
}
