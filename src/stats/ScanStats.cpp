/*
 * Checks the estimate parameters, turns a layer's measured lengths and jump count into seconds,
 * sums rows into totals and formats a time as h:mm:ss. ApplyParams recomputes a finished report:
 * it replaces the parameters, zeroes the totals and then recomputes and re-adds every row. Calling
 * it twice therefore gives the same totals.
 */
#include "stats/ScanStats.h"

#include <cmath>
#include <cstdio>

namespace {
// NaN and the infinities fail because isfinite is tested first; speeds must be above zero since
// the estimate divides by them.
bool PositiveSpeed(double v) { return std::isfinite(v) && v > 0.0; }
bool NonNegative(double v) { return std::isfinite(v) && v >= 0.0; }
} // namespace

ScanStatsParamError ValidateParams(const ScanStatsParams& params)
{
    if (!PositiveSpeed(params.scanSpeed))
        return ScanStatsParamError::ScanSpeed;
    // An unset contour speed is not checked, since ContourSpeed then falls back to the scan speed
    // checked above.
    if (params.contourSpeed && !PositiveSpeed(*params.contourSpeed))
        return ScanStatsParamError::ContourSpeed;
    if (!PositiveSpeed(params.jumpSpeed))
        return ScanStatsParamError::JumpSpeed;
    if (!NonNegative(params.jumpDelayUs))
        return ScanStatsParamError::JumpDelay;
    if (!NonNegative(params.recoatSeconds))
        return ScanStatsParamError::Recoat;
    // The checks run in this order and only the first problem is reported.
    return ScanStatsParamError::None;
}

const char* ParamErrorTextKey(ScanStatsParamError error)
{
    switch (error) {
    case ScanStatsParamError::None: return "";
    case ScanStatsParamError::ScanSpeed: return "StatsBadScanSpeed";
    case ScanStatsParamError::ContourSpeed: return "StatsBadContourSpeed";
    case ScanStatsParamError::JumpSpeed: return "StatsBadJumpSpeed";
    case ScanStatsParamError::JumpDelay: return "StatsBadJumpDelay";
    case ScanStatsParamError::Recoat: return "StatsBadRecoat";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

double EstimateLayerSeconds(const LayerScanStats& layer, const ScanStatsParams& params)
{
    // Example: 500 mm hatch at 1000 mm/s, 100 mm contour at the same speed, 2500 mm of jumps at
    // 5000 mm/s, 20 jumps with 100 µs delay and 10 s recoating give 0.5 + 0.1 + 0.5 + 0.002 + 10 =
    // 11.102 s.
    return layer.hatchMm / params.scanSpeed + layer.contourMm / params.ContourSpeed() +
           layer.jumpMm / params.jumpSpeed + static_cast<double>(layer.jumps) * params.jumpDelayUs * 1.0e-6 +
           params.recoatSeconds;
}

void AddToTotals(ScanStatsTotals& total, const LayerScanStats& layer)
{
    ++total.layers;
    total.records += layer.records;
    total.vectors += layer.vectors;
    total.hatchMm += layer.hatchMm;
    total.contourMm += layer.contourMm;
    total.jumpMm += layer.jumpMm;
    total.jumps += layer.jumps;
    total.seconds += layer.seconds;
}

void ApplyParams(ScanStatsReport& report, const ScanStatsParams& params)
{
    report.params = params;
    report.total = ScanStatsTotals();
    for (LayerScanStats& layer : report.layers) {
        layer.seconds = EstimateLayerSeconds(layer, params);
        AddToTotals(report.total, layer);
    }
}

std::string FormatBuildTime(double seconds)
{
    // Beyond about 11 million years the hours no longer fit the format.
    if (!(seconds >= 0.0 && seconds < 1.0e17))
        return "--:--:--";
    // NaN fails both comparisons above and never gets here. Rounding comes before the split:
    // 97389.4 s gives 27:03:09.
    const auto whole = static_cast<unsigned long long>(std::llround(seconds));
    char text[40];
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}
